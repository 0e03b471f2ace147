// Opcode handlers of the full-screen statements.
#include "screen/runscr.h"

#include <algorithm>
#include <cstdio>

#include "core/error.h"
#include "core/options.h"
#include "core/result.h"
#include "db/db.h"
#include "screen/scr.h"
#include "screen/xq7browse.h"
#include "screen/program_editor.h"
#include "screen/record_form.h"
#include "screen/xq7read.h"
#include "support/misc.h"
#include "vm/env.h"
#include "vm/opcodes.h"
#include "vm/values.h"
#include "vm/vars.h"

int OpCls(int, Stack&) {
  AtClear();
  ScrClear();
  return 0;
}

int OpClGets(int, Stack&) {
  AtClear();
  return 0;
}

// CLEAR ALL: the memory variables, the pending GETs and every work area.
int OpClAll(int, Stack&) {
  VarClear();
  AtClear();
  dbReset();
  return 0;
}

int OpClEol(int sp, Stack& stk) {
  ScrClrEol(N_Trunc(stk[sp - 2]), N_Trunc(stk[sp - 1]));
  return PopOperands(sp, stk, 2);
}

// Row and column stay on the stack for the GET of the same statement.
int OpSay(int sp, Stack& stk) {
  const std::string& value = stk[sp - 1];
  AtSay(N_Trunc(stk[sp - 3]), N_Trunc(stk[sp - 2]), value.empty() ? std::string() : fmtExpr(value));
  return PopOperands(sp, stk, 1);
}

int OpGet(int sp, Stack& stk) {
  std::string& name = stk[sp - 2];
  strUpper(name);
  int row = std::clamp(N_Trunc(stk[sp - 4]), 0, 23);
  int col = std::clamp(N_Trunc(stk[sp - 3]), 0, 79);
  AtGet(row, col, name, qs2s(stk[sp - 1]));
  return PopOperands(sp, stk, 2);
}

std::string FormatFile() {
  const std::optional<std::string>& f = g_optval[OPT_FORMAT];
  if (!f || f->empty()) return "";
  return FnExtDflt(*f, ".fmt");
}

int OpRead(int, Stack&) {
  // A READ inside the format file itself edits what is registered so far; it
  // does not run the format file again (that would never end).
  static bool inFormat = false;
  std::string fmt = FormatFile();
  if (!fmt.empty() && !inFormat) {
    inFormat = true;
    int rc = DoFile(fmt);
    inFormat = false;
    if (rc == RC_FAIL) SetErr("FORMAT FILE CANNOT BE OPENED", fmt);
  }
  Xq7Read();
  return 0;
}

int OpEdit(int, Stack&) {
  if (DbChk()) Xq7Edit();
  return 0;
}

int OpBrowse(int sp, Stack& stk) {
  int n = N_Trunc(stk[sp - 1]);
  if (n < 0 || n + 1 > sp) {
    IntErr("1");
    return 0;
  }
  Xq7Browse();
  return PopOperands(sp, stk, n + 1);
}

int OpMdComm(int sp, Stack& stk) {
  std::string name = FnExtDflt(qs2s(stk[sp - 1]), ".cmd");
  for (int i = 0; i < 25; ++i) std::fputc('\n', stdout);
  Xq7Ed(name);
  return PopOperands(sp, stk, 1);
}
