// Fuzz target: an arbitrary short program written to PROG.CMD and run as
// "xq7 PROG" runs it, with standard input at its end, in a folder that holds only
// a small table PEOPLE.dbf (NAME C 10, AGE N 3, OK L 1; five records, one marked
// deleted) with its index PN.ndx on NAME. Each input may execute a bounded number
// of instructions, so that a loop without end is no hang.
#include <map>

#include "db/ndx.h"
#include "fuzz_common.h"

// The fixture's files, made once with the table and index layers.
static const std::map<std::string, std::string>& fixture() {
  static std::map<std::string, std::string> files;
  if (!files.empty()) return files;
  DbfTable t;
  if (dbfCreate(t, "PEOPLE") != 0) std::abort();
  dbfFld(t, 1, "NAME", 'C', 10, 0);
  dbfFld(t, 2, "AGE", 'N', 3, 0);
  dbfFld(t, 3, "OK", 'L', 1, 0);
  dbfFld(t, 0, "", ' ', 0, 0);
  static const char* const rows[] = {" SMITH      42T", " JONES       7F", "*BROWN      19T",
                                     " ADAMS       0F", " SMITH       8T"};
  for (const char* row : rows) {
    dbfAppend(t);
    t.row = row;
    dbfReplace(t);
  }
  dbfClose(t);
  NdxFile h;
  if (_ndxMake("PN", "NAME", 'C', 10) != 0 || ndxOpen(h, "PN") != 0) std::abort();
  int r = 0;
  for (const char* row : rows) ndxAdd(h, ++r, std::string(row + 1, 10));
  ndxClose(h);
  for (const char* name : {"PEOPLE.dbf", "PN.ndx"}) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) std::abort();
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    files[name] = bytes;
  }
  return files;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  if (size > 4096) return 0;
  const auto& files = fixture();
  fuzz::CleanFolder();
  for (const auto& [name, bytes] : files)
    fuzz::WriteFile(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  fuzz::WriteFile("prog.cmd", data, size);
  g_runBudget = 20000;
  RunXq7Prog("prog");
  g_runBudget = -1;
  fuzz::ResetState();
  return 0;
}
