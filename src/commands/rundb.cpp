// Record commands: the record functions, opening and selecting tables, moving
// through them (GO, SKIP, LOCATE, CONTINUE) and the scoped walk they share.
#include "commands/rundb.h"

#include <algorithm>
#include <cstdio>

#include "compiler/compile.h"
#include "core/error.h"
#include "core/options.h"
#include "core/result.h"
#include "db/db.h"
#include "support/misc.h"
#include "vm/console.h"
#include "vm/env.h"
#include "vm/opcodes.h"
#include "vm/values.h"

// The condition of the last LOCATE, for CONTINUE.
static std::optional<std::string> lastLocate;

RecExpr CompileRecExpr(const std::string& text) {
  RecExpr e;
  e.ok = doEval(text, 50, e.code) == 0 && !e.code.empty();
  if (!e.ok) SynErr(text);
  e.always = e.ok && text == kNoCondition;
  return e;
}

bool RunRecExpr(const RecExpr& e, std::string& value) {
  return e.ok && RunExpr(e.code, value) == 0;
}

bool RunRecNumber(const RecExpr& e, double& x) { return e.ok && RunExprNumber(e.code, x); }

RecExpr CompileFor(const std::string& text) { return CompileRecExpr(isBlank(text) ? kNoCondition : text); }

bool CondHolds(const RecExpr& cond) {
  if (cond.always) return errnum == 0;
  return cond.ok && RunExprTrue(cond.code);
}

int ScopedWalk(const std::string& forText, int start, int count, const std::function<void()>& act) {
  return ScopedWalk(CompileFor(forText), start, count, act);
}

int ScopedWalk(const RecExpr& cond, int start, int count, const std::function<void()>& act) {
  if (!cond.ok) return -1;
  // A scope from the current record (NEXT, the default of DELETE and RECALL) is
  // empty when there is none, as after a FIND that found nothing (RECNO() 0): a
  // start of 0 would otherwise be taken for the first record.
  if (start == 0 && dbRECNO(-1) == 0) return 0;
  dbSkipTo(-1, start);
  for (int i = 0; i < count && !dbEOF(-1);) {
    bool holds = CondHolds(cond);
    if (errnum) break;
    if (holds) {
      act();
      if (errnum) break;
    }
    ++i;
    if (i < count) dbSkip(-1, 1);
  }
  return 0;
}

// "%05d %c": the record number and the deletion mark.
static std::string recordHead() {
  int r = dbRECNO(-1);
  std::string head;
  if (r >= 0 && r <= 99999) {
    head = "00000  ";
    for (int i = 4; r > 0; --i, r /= 10) head[static_cast<size_t>(i)] = static_cast<char>('0' + r % 10);
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05d  ", r);
    head = buf;
  }
  if (dbDELETED(-1)) head.back() = '*';
  return head;
}

void RecordLine(const std::vector<std::string>* values) {
  std::string line = recordHead();
  if (values && !values->empty()) {
    SayTxt(0, line);
    for (const std::string& v : *values) {
      SayVal(-1, v);
      SayTxt(-1, " ");
    }
  } else {
    // The fields' texts go out as one piece: the same cut at 80 columns.
    for (int f = 0; f < dbCOLS(-1); ++f) {
      // Every field at its full width; a zero byte (written by another program)
      // shows as a blank.
      std::string v = dbRaw(-1, f);
      std::replace(v.begin(), v.end(), '\0', ' ');
      line += v;
      line += ' ';
    }
    SayTxt(0, line);
  }
  SayNL();
}

// The record functions take one argument that must be 0.
static bool argIsZero(int sp, Stack& stk, const char* usage) {
  if (N_Trunc(stk[sp - 1]) != 0) {
    ArgErr(usage);
    return false;
  }
  return true;
}

static int replaceTop(int sp, Stack& stk, const std::string& v) {
  stk[sp - 1] = v;
  return 0;
}

int OpFnEof(int sp, Stack& stk) {
  if (!argIsZero(sp, stk, "EOF()") || !DbChk()) return 0;
  return replaceTop(sp, stk, dbEOF(-1) ? "-1" : "0");
}

int OpFnDeleted(int sp, Stack& stk) {
  if (!argIsZero(sp, stk, "DELETED()") || !DbChk()) return 0;
  return replaceTop(sp, stk, dbDELETED(-1) ? "-1" : "0");
}

int OpFnRecno(int sp, Stack& stk) {
  if (!DbChk() || !argIsZero(sp, stk, "RECNO()")) return 0;
  return replaceTop(sp, stk, std::to_string(dbRECNO(-1)));
}

int OpUse(int sp, Stack& stk) {
  std::string name = stk[sp - 1];
  if (dbOPEN(-1)) dbClose(-1);
  if (name != "-") {
    int r = dbOpen(-1, qs2s(name) + ".dbf");
    if (r == RC_FAIL || r == RC_NO_TABLE || r == RC_NOT_TABLE) {
      std::printf("%s\n", r == RC_FAIL ? "FILE DOES NOT EXIST" : "NOT A XQ7 DATABASE");
      SetErrShown();
    }
  }
  return PopOperands(sp, stk, 1);
}

// The word, or a prefix of it of at least four letters.
static bool abbrev(const std::string& s, const std::string& word) {
  if (s.size() > word.size() || word.compare(0, s.size(), s) != 0) return false;
  return s.size() == word.size() || s.size() >= 4;
}

int OpSelect(int sp, Stack& stk) {
  std::string name = stk[sp - 1];
  strUpper(name);
  static const char* const words[] = {"A", "B", "C", "D", "PRIMARY", "SECONDARY"};
  static const int areas[] = {0, 1, 2, 3, 0, 1};
  int k = 0;
  while (k < 6 && !abbrev(name, words[k])) ++k;
  if (k < 6)
    dbSelect(areas[k]);
  else
    ArgErr("SELECT {PRIMARY|SECONDARY|A-D}");
  return PopOperands(sp, stk, 1);
}

int OpSetNdx(int sp, Stack& stk) {
  int n = N_Trunc(stk[sp - 1]);
  if (n < 0 || n + 1 > sp) return -sp - 1;
  dbClrIndex(-1);
  // Index files open into the slots from 0 upward, the first name controlling.
  if (DbChk()) {
    for (int i = 0; i < n; ++i) {
      std::string fn = qs2s(stk[sp - 1 - n + i]);
      if (int rc = dbSetIndex(-1, i, fn); rc != 0) {
        // A file refused for its key expression is named; it exists and is readable.
        SetErr("INDEX FILE CANNOT BE OPENED", rc == RC_KEY_NOT_PURE ? FnExtDflt(fn, ".ndx") : "");
        break;
      }
    }
  }
  return PopOperands(sp, stk, n + 1);
}

int OpDGoto(int sp, Stack& stk) {
  if (DbChk() && dbSkipTo(-1, N_Trunc(stk[sp - 1])) == RC_NOT_IN_INDEX) SetErr("RECORD NOT IN INDEX", "");
  return PopOperands(sp, stk, 1);
}

static void sayRecord() {
  if (Talk()) std::printf("RECORD: %05d\n", dbRECNO(-1));
}

int OpSkip(int sp, Stack& stk) {
  if (DbChk()) {
    dbSkip(-1, N_Trunc(stk[sp - 1]));
    sayRecord();
  }
  return PopOperands(sp, stk, 1);
}

// Searches on from the current record to the first one where the condition holds.
static void searchOn(const RecExpr& cond) {
  while (!dbEOF(-1)) {
    bool holds = CondHolds(cond);
    if (errnum) return;
    if (holds) break;
    dbSkip(-1, 1);
  }
  if (!Talk()) return;
  if (dbEOF(-1))
    std::printf("END OF FILE ENCOUNTERED\n");
  else
    sayRecord();
}

int OpLocate(int sp, Stack& stk) {
  if (DbChk()) {
    lastLocate = stk[sp - 1];
    RecExpr cond = CompileRecExpr(*lastLocate);
    if (cond.ok) {
      if (N_Trunc(stk[sp - 2]) != 0)
        dbSkip(-1, 1);
      else
        dbTop(-1);
      searchOn(cond);
    }
  }
  return PopOperands(sp, stk, 2);
}

int OpContinue(int, Stack&) {
  if (!lastLocate) {
    if (Talk()) std::printf("RECORD: %05d\n", 1);
    return 0;
  }
  if (!DbChk()) return 0;
  RecExpr cond;
  cond.ok = doEval(*lastLocate, 50, cond.code) == 0 && !cond.code.empty();
  if (!cond.ok) {
    SetErr("CAN'T CONTINUE", "");
    return 0;
  }
  dbSkip(-1, 1);
  searchOn(cond);
  return 0;
}
