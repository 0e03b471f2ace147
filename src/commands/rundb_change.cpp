// Record commands that change or count: APPEND, REPLACE, DELETE, RECALL, PACK,
// COUNT and SUM.
#include <cstdio>

#include "commands/rundb.h"
#include "core/error.h"
#include "core/options.h"
#include "core/result.h"
#include "db/db.h"
#include "support/misc.h"
#include "vm/opcodes.h"
#include "vm/values.h"

int OpAddRec(int sp, Stack& stk) {
  bool carry = N_Trunc(stk[sp - 1]) == 1;
  if (DbChk()) {
    int rc = dbAppend(-1);
    if (rc == RC_FULL) {
      SetErr("TOO MANY RECORDS", "");
    } else if (rc == 0) {
      // The new record enters every open index at once, with the key of its blank
      // or carried values; with CARRY it takes the previous record's fields, but a
      // new record is never marked deleted.
      std::string image;
      if (carry && g_opt[OPT_CARRY] && dbRECNO(-1) > 1) {
        int r = dbRECNO(-1);
        dbSkipTo(-1, r - 1);
        image = dbRow(-1);
        dbSkipTo(-1, r);
        image[0] = ' ';
      }
      dbRepl0(-1);
      if (!image.empty()) dbSetRow(-1, image);
      dbReplace(-1);
    }
  }
  return PopOperands(sp, stk, 1);
}

int OpUpdRec0(int, Stack&) {
  if (DbChk()) dbRepl0(-1);
  return 0;
}

int OpSetFld(int sp, Stack& stk) {
  if (DbChk()) {
    const std::string& name = stk[sp - 1];
    const std::string& value = stk[sp - 2];
    int f = dbFno(-1, name);
    if (f < 0) {
      // The error stops the command, which puts the record back as it was.
      SetErr("FIELD CANNOT BE FOUND", name);
    } else {
      char typ;
      int len, dec;
      GetTyp(value, typ, len, dec);
      if (typ == 'L')
        dbSetVal(-1, f, L_FmVTLD(value) ? "T" : "F");
      else if (typ == 'N' && dbTyp(-1, f) == 'C')
        dbSetVal(-1, f, s2qs(fmtExpr(value)));
      else
        dbSetVal(-1, f, value);
    }
  }
  return PopOperands(sp, stk, 2);
}

int OpUpdRec2(int, Stack&) {
  if (!DbChk()) return 0;
  if (dbEOF(-1)) {
    // At end of file no record is current: the buffer still holds the last record
    // visited (or none at all in an empty table), and writing the new values would
    // change a record the command never reached. REPLACE changes nothing there.
    dbAbandon();
    return 0;
  }
  dbReplace(-1);
  return 0;
}

int OpRemove(int, Stack&) {
  dbRemove(-1);
  return 0;
}

// DELETE and RECALL: mark or clear the records of the scope, counting the changes.
static int markWalk(int sp, Stack& stk, bool del) {
  if (DbChk()) {
    int n = 0, start = N_Trunc(stk[sp - 3]);
    // A start of -2 is the current record (no scope, NEXT). At end of file there is
    // none: the record number still names the last record visited, which such a
    // scope must not change, as after a LOCATE that found nothing. RECORD n names
    // its record and goes there in every case.
    bool none = start == -2 && dbEOF(-1);
    if (start == -2) start = dbRECNO(-1);
    int r = none ? 0 : ScopedWalk(stk[sp - 1], start, N_Trunc(stk[sp - 2]), [&] {
      if (dbDELETED(-1) != (del ? 1 : 0)) ++n;
      if (del)
        dbDelete(-1);
      else
        dbRecall(-1);
    });
    if (r == 0 && Talk()) std::printf(del ? "%05d DELETION(S)\n" : "%05d RECALL(S)\n", n);
  }
  return PopOperands(sp, stk, 3);
}

int OpDel1(int sp, Stack& stk) { return markWalk(sp, stk, true); }
int OpRecall1(int sp, Stack& stk) { return markWalk(sp, stk, false); }

int OpPack(int, Stack&) {
  if (!DbChk()) return 0;
  dbPack(-1, Talk());
  return 0;
}

int OpCount1(int sp, Stack& stk) {
  if (DbChk()) {
    std::string var = stk[sp - 1];
    int n = 0;
    int r = ScopedWalk(stk[sp - 2], N_Trunc(stk[sp - 4]), N_Trunc(stk[sp - 3]), [&] { ++n; });
    if (r == 0 && errnum == 0) {
      if (Talk()) std::printf("COUNT = %05d\n", n);
      if (var != "-") PutV(strUpper(var), 0, 0, std::to_string(n));
    }
  }
  return PopOperands(sp, stk, 4);
}

int OpSum1(int sp, Stack& stk) {
  int m = N_Trunc(stk[sp - 1]);
  if (m < 0 || m + 5 > sp) return -sp - 1;
  int k = N_Trunc(stk[sp - 5 - m]);
  if (k < 0 || m + k + 5 > sp) return -sp - 1;
  const int delta = m + k + 5;
  if (!DbChk()) return PopOperands(sp, stk, delta);
  if (k > 6) {
    SetErr("MORE THAN 6 FIELDS TO SUM", "");
    return PopOperands(sp, stk, delta);
  }
  if (k < 1) {
    SetErr("NO EXPRESSION TO SUM", "");
    return PopOperands(sp, stk, delta);
  }
  const std::string& forText = stk[sp - 2 - m];
  int count = N_Trunc(stk[sp - 3 - m]);
  int start = N_Trunc(stk[sp - 4 - m]);
  std::vector<RecExpr> exprs;
  for (int i = 0; i < k; ++i) {
    exprs.push_back(CompileRecExpr(stk[sp - 5 - m - k + i]));
    if (!exprs.back().ok) return PopOperands(sp, stk, delta);
  }
  double total[6] = {};
  int r = ScopedWalk(forText, start, count, [&] {
    if (g_opt[OPT_DELETED] && dbDELETED(-1)) return;
    for (int i = 0; i < k && errnum == 0; ++i) {
      double x;
      if (RunRecNumber(exprs[static_cast<size_t>(i)], x)) total[i] += x;
    }
  });
  if (r == 0 && errnum == 0) {
    if (Talk()) {
      for (int i = 0; i < k; ++i) std::printf("%s ", fixedText(total[i], 0, 6).c_str());
      std::printf("\n");
    }
    for (int i = 0; i < k && i < m; ++i) {
      std::string name = stk[sp - 1 - m + i];
      PutV(strUpper(name), 0, 0, strFmt("%f", total[i]));
    }
  }
  return PopOperands(sp, stk, delta);
}
