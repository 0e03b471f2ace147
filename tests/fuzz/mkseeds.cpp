// Writes the binary seed inputs of the fuzz targets into a folder:
//   mkseeds DIR   makes DIR/dbf, DIR/ndx and DIR/memfile
// Tables with every field type and deleted records, indexes of both key types
// deep enough to have inner pages, and memory files with every variable type.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "db/dbf.h"
#include "db/ndx.h"
#include "vm/memfile.h"
#include "vm/vars.h"

namespace fs = std::filesystem;

static void table(const std::string& name, int records) {
  DbfTable t;
  if (dbfCreate(t, name) != 0) return;
  dbfFld(t, 1, "NAME", 'C', 12, 0);
  dbfFld(t, 2, "AMOUNT", 'N', 9, 2);
  dbfFld(t, 3, "OK", 'L', 1, 0);
  dbfFld(t, 0, "", 0, 0, 0);
  for (int r = 1; r <= records; ++r) {
    dbfAppend(t);
    fldput(t, 0, "N" + std::to_string(r));
    fldput(t, 1, std::to_string(r * 1.25));
    fldput(t, 2, r % 2 ? "T" : "F");
    dbfReplace(t);
    if (r % 3 == 0) dbfDelete(t);
  }
  dbfClose(t);
}

static void index(const std::string& name, char type, int width, int entries) {
  if (ndxMakeFile(name, type == 'N' ? "AMOUNT" : "NAME", type, width) != 0) return;
  NdxFile h;
  if (ndxOpen(h, name) != 0) return;
  for (int i = 1; i <= entries; ++i)
    ndxAdd(h, i, type == 'N' ? std::to_string((i * 37) % 101) : "K" + std::to_string((i * 37) % 1009));
  ndxClose(h);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkseeds DIR\n");
    return 2;
  }
  fs::path dir = fs::absolute(argv[1]);
  for (const char* sub : {"dbf", "ndx", "memfile"}) fs::create_directories(dir / sub);

  if (chdir((dir / "dbf").c_str()) != 0) return 1;
  table("empty.dbf", 0);
  table("few.dbf", 5);

  if (chdir((dir / "ndx").c_str()) != 0) return 1;
  index("empty.ndx", 'C', 10, 0);
  index("chars.ndx", 'C', 10, 200);
  index("numbers.ndx", 'N', 6, 200);

  if (chdir((dir / "memfile").c_str()) != 0) return 1;
  VarPut("NAME", "SMITH");
  VarPut("EMPTY", "");
  Xq7SaveMem("chars.mem", "*", 1);
  VarClear();
  VarPut("N", " 1.250000000000000e+00");
  VarSetProp(VarNum("N"), VP_TYPE, 'N');
  VarSetProp(VarNum("N"), VP_LEN, 10);
  VarSetProp(VarNum("N"), VP_DEC, 2);
  VarPut("L", "T");
  VarSetProp(VarNum("L"), VP_TYPE, 'L');
  Xq7SaveMem("mixed.mem", "*", 1);
  return 0;
}
