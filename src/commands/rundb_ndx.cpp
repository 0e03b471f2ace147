// The index commands: FIND, INDEX ON and REINDEX.
#include <cstdio>
#include <string>

#include "core/error.h"
#include "core/options.h"
#include "db/db.h"
#include "support/misc.h"
#include "vm/inuse.h"
#include "vm/opcodes.h"

// FIND compares the leading characters of the key with the text. Under SET EXACT
// the whole key must match: the text is padded with blanks, so that FIND "SMITH"
// finds SMITH but not SMITHSON in a wider key.
int OpFind(int sp, Stack& stk) {
  if (DbChk()) {
    if (!dbINDEXED(-1)) {
      SetErr("DATABASE IN USE IS NOT INDEXED", "");
    } else {
      std::string key = qs2s(stk[sp - 1]);
      int len = static_cast<int>(key.size());
      if (g_opt[OPT_EXACT]) {
        len = 100;
        if (key.size() < 100) key.resize(100, ' ');
      }
      if (dbFind(-1, len, key) < 1 && Talk()) std::printf("NO FIND\n");
    }
  }
  return PopOperands(sp, stk, 1);
}

int OpNdx(int sp, Stack& stk) {
  if (DbChk()) {
    std::string fn = qs2s(stk[sp - 1]);
    // The target may be an index open over this table (it is rebuilt and reopened),
    // not a file in use in any other way (a table would be emptied).
    if (!TargetInUse(FnExtDflt(fn, ".ndx"), InUseAllow::TableIndexes) && dbIndexOnTo(stk[sp - 2], fn, Talk()) != 0)
      SetErr("INDEX FILE CANNOT BE CREATED", fn);
  }
  return PopOperands(sp, stk, 2);
}

int OpReindex(int, Stack&) {
  if (DbChk()) dbReindex(Talk());
  return 0;
}
