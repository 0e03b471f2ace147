// Record commands that show: DISPLAY, LIST, DISPLAY STRUCTURE, DISPLAY STATUS and
// the list of table files.
#include <cstdio>
#include <ctime>

#include "commands/rundb.h"
#include "core/error.h"
#include "core/options.h"
#include "db/db.h"
#include "db/dbf.h"
#include "support/codepage.h"
#include "support/files.h"
#include "support/misc.h"
#include "vm/opcodes.h"
#include "vm/values.h"
#include "vm/vars.h"

// Prints records and status to the console. The record commands read their operands downward from
// the top of the stack, act only when DbChk passes, and pop the operands whether or not anything
// was shown. DISPLAY gets values already worked out and prints one line, while LIST gets
// expression texts, compiles them once and runs them on each record ScopedWalk reaches. The status
// and file listings take no operands and also work with no table open.
static bool onRecord() { return dbRECNO(-1) >= 1 && dbRECNO(-1) <= dbRMAX(-1); }

int OpDsp(int sp, Stack& stk) {
  int k = N_Trunc(stk[sp - 1]);
  if (k < 0 || k + 1 > sp) return -sp - 1;
  if (DbChk() && onRecord()) {
    std::vector<std::string> values;
    // The values lie just under their count: with sp 5 and k 2 they are stk[2] and stk[3], and
    // stk[4] is the count. With k 0 the list stays empty and RecordLine prints every field.
    for (int i = sp - 1 - k; i < sp - 1; ++i) values.push_back(stk[static_cast<size_t>(i)]);
    RecordLine(&values);
  }
  return PopOperands(sp, stk, k + 1);
}

int OpList(int sp, Stack& stk) {
  int k = N_Trunc(stk[sp - 4]);
  if (k < 0 || k + 4 > sp) return -sp - 1;
  if (DbChk()) {
    const std::string& forText = stk[sp - 1];
    int count = N_Trunc(stk[sp - 2]);
    int start = N_Trunc(stk[sp - 3]);
    std::vector<RecExpr> exprs;
    bool ok = true;
    for (int i = 0; i < k && ok; ++i) {
      // All texts are compiled before the walk, so a bad one stops LIST before any record is
      // printed. With sp 6 and k 2 they are stk[0] and stk[1], in display order.
      exprs.push_back(CompileRecExpr(stk[sp - 4 - k + i]));
      ok = exprs.back().ok;
    }
    if (ok) {
      std::vector<std::string> values(static_cast<size_t>(k));
      ScopedWalk(forText, start, count, [&] {
        if (!onRecord()) return;
        for (int i = 0; i < k; ++i) {
          // The slots are reused from record to record, so one without a value is overwritten with
          // a pair of quotes. An error leaves the line unprinted, and ScopedWalk then stops on the
          // same errnum.
          if (!RunRecExpr(exprs[static_cast<size_t>(i)], values[static_cast<size_t>(i)])) values[static_cast<size_t>(i)] = "\"\"";
          if (errnum) return;
        }
        RecordLine(&values);
      });
    }
  }
  return PopOperands(sp, stk, k + 4);
}

int OpDspStr(int, Stack&) {
  if (DbChk()) dbDispStruc(-1);
  return 0;
}

static std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // Day comes first. tm_mon counts from 0 and tm_year from 1900, so 2025 is held as 125 and prints
  // as 25.
  return strFmt("%02d/%02d/%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
}

static bool setText(int opt) { return g_optval[opt] && !g_optval[opt]->empty(); }

int OpDspStat(int, Stack&) {
  static const char* const useName[] = {"PRIMARY USE", "SECONDARY USE", "AREA C", "AREA D"};
  int sel = dbSelect(-1);
  bool any = false;
  std::printf("\n");
  if (dbOPEN(sel)) {
    std::printf("DATABASE SELECTED - %s\n", dbFn(sel).c_str());
    std::printf("%s DATABASE\n\n", useName[sel]);
    any = true;
  }
  for (int a = 0; a < kAreas; ++a) {
    if (a == sel || !dbOPEN(a)) continue;
    std::printf("AREA %c DATABASE   - %s\n", 'A' + a, dbFn(a).c_str());
    any = true;
  }
  std::printf("\n");
  if (dbNdxs(sel) > 0) {
    std::printf("INDEXES:          KEY EXPRESSION:\n");
    for (int i = 0; i < dbNdxs(sel); ++i)
      std::printf(" %-14s   %s\n", dbNdxFn(sel, i).c_str(), dbNdxExpr(sel, i).c_str());
  }
  std::printf("\n");
  // The pause comes only when some table was listed; Escape (27) leaves out the settings below.
  if (any && AskWait() == 27) return 0;
  std::printf("\n");
  std::printf("TODAYS DATE        - %s\n", today().c_str());
  std::string page = CP_Name();
  std::printf("CODE PAGE          - %s\n", strUpper(page).c_str());
  if (setText(OPT_DEFAULT)) std::printf("DEFAULT DISK DRIVE - %s\n", g_optval[OPT_DEFAULT]->c_str());
  if (setText(OPT_ALTERNATE)) std::printf("ALTERNATE FILE     - %s\n", g_optval[OPT_ALTERNATE]->c_str());
  // The limits a user runs into, with the variables' count against theirs.
  std::printf("MEMORY VARIABLES   - %03d OF %d\n", VarCount(), kMaxVars);
  std::printf("TABLE LIMITS       - %d RECORDS, %d FIELDS, %d INDEXES\n", kDbfMaxRecords, kDbfMaxFields, kNdxSlots);
  static const struct {
    const char* label;
    int opt;
  } opts[] = {
      {"ALTERNATE", OPT_ALTERNATE}, {"BELL", OPT_BELL},       {"CARRY", OPT_CARRY},
      {"COLON", OPT_COLON},         {"CONFIRM", OPT_CONFIRM}, {"CONSOLE", OPT_CONSOLE},
      {"DEBUG", OPT_DEBUG},         {"DELETE", OPT_DELETED},  {"ECHO", OPT_ECHO},
      {"EJECT", OPT_EJECT},         {"ESCAPE", OPT_ESCAPE},   {"EXACT", OPT_EXACT},
      {"INTENSITY", OPT_INTENSITY}, {"LINKAGE", OPT_LINKAGE}, {"PRINT", OPT_PRINT},
      {"RAW", OPT_RAW},             {"STEP", OPT_STEP},       {"TALK", OPT_TALK},
  };
  int i = 0;
  for (const auto& o : opts) {
    std::printf("%-9s - %-3s", o.label, g_opt[o.opt] ? "ON" : "OFF");
    // Even positions end in blanks and odd ones in a newline, giving two settings a row; the 18
    // entries fill nine rows.
    std::printf(i++ % 2 == 0 ? "    " : "\n");
  }
  std::printf("\n");
  return 0;
}

int OpDspDbf(int, Stack&) {
  std::printf("\nDATABASE FILES   # RCDS    LAST UPDATE\n");
  for (const std::string& fn : OS_GetFileList("*.DBF")) {
    int count = 0;
    std::string date;
    // A file whose details cannot be read is left out without an error.
    if (dbFileInfo(fn, count, date) == 0) std::printf("%-16s %05d     %s\n", fn.c_str(), count, date.c_str());
  }
  std::printf("\n\n");
  return 0;
}
