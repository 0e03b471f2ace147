// CREATE file: the field-definition dialog.
#include "commands/xq7create.h"

#include <cstdio>
#include <cstdlib>

#include "commands/xq7copy.h"
#include "core/error.h"
#include "core/result.h"
#include "db/dbf.h"
#include "support/misc.h"
#include "support/terminal.h"
#include "vm/opcodes.h"

int CheckFieldDef(const std::vector<std::string>& parts, std::string& name, int& type, int& width, int& dec) {
  const size_t k = parts.size();
  std::string given = k > 0 ? parts[0] : "";
  name = given.substr(0, 10);
  strUpper(name);
  type = ' ';
  if (k >= 2) type = parts[1].empty() ? 0 : (static_cast<unsigned char>(parts[1][0]) & ~0x20);
  width = k >= 3 ? std::atoi(parts[2].c_str()) : 0;
  dec = k >= 4 ? std::atoi(parts[3].c_str()) : 0;
  // A name of blanks only would give a field that nothing can name.
  if (k < 2 || isBlank(given) || given.size() > 254) {
    std::printf("BAD NAME FIELD\n");
    return -1;
  }
  if (type != 'C' && type != 'N' && type != 'L') {
    std::printf("BAD TYPE FIELD\n");
    return -2;
  }
  if (type == 'L') width = 1;
  if (type == 'C') dec = 0;
  if (width < 1 || width > 254) {
    std::printf("BAD WIDTH FIELD\n");
    return -3;
  }
  return 0;
}

int Xq7Create(const std::string& file) {
  std::printf("ENTER RECORD STRUCTURE AS FOLLOWS:\n");
  std::printf(" FIELD   NAME,TYPE,WIDTH,DECIMAL PLACES\n");
  DbfTable t;
  // When the file cannot be made, the dialog still reads its lines (so that they are
  // not taken for commands) and the failure is reported at its end.
  const std::string target = FnExtDflt(file, ".dbf");
  WholeFile w;
  const bool begun = BeginTarget(w, target) == 0;
  const bool made = begun && dbfCreate(t, w.path) == 0;
  int k = 0;
  std::string line;
  while (k < kDbfMaxFields) {
    std::printf(" %03d     ", k + 1);
    std::fflush(stdout);
    if (!OS_ReadLine(line)) break;
    rm_nl(line);
    if (isBlank(line)) break;
    std::string name;
    int type, width, dec;
    if (CheckFieldDef(split(line, ","), name, type, width, dec) == 0) {
      ++k;
      if (made) dbfFld(t, k, name, type, width, dec);
    }
  }
  if (!made) {
    SetErr("CANNOT CREATE FILE", target);  // refused while in use: already recorded
    return -1;
  }
  dbfFld(t, 0, "", ' ', 0, 0);
  if (dbfClose(t) == RC_WRITE_FAILED) {
    SetErr("CANNOT WRITE FILE", target);
    return -1;
  }
  return EndTarget(w, target);
}

int OpCreate(int sp, Stack& stk) {
  Xq7Create(qs2s(stk[sp - 1]));
  return PopOperands(sp, stk, 1);
}
