// Helpers of the full-screen unit tests: keys on standard input, SET flags for
// one test, statements compiled and run, small tables.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "compiler/compile.h"
#include "db/db.h"
#include "shell/shell.h"
#include "support/terminal.h"
#include "testutil.h"
#include "vm/run.h"
#include "vm/vars.h"

namespace scrtest {

// The keys of a test, as a terminal sends them, on a closed pipe as stdin.
struct Keys {
  int saved;
  explicit Keys(const std::string& bytes) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fds[1]);
    saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    OS_ResetInput();
  }
  ~Keys() {
    dup2(saved, 0);
    close(saved);
    OS_ResetInput();
  }
};

// SET flags for one test; every flag, the option texts, the memory variables, the
// GET list and the work areas are given back or emptied at its end.
struct Env {
  int saved[OPT_COUNT];
  std::optional<std::string> savedVal[OPT_COUNT];
  explicit Env(int colon = 0, int intensity = 0, int confirm = 0) {
    for (int i = 0; i < OPT_COUNT; ++i) {
      saved[i] = g_opt[i];
      savedVal[i] = g_optval[i];
    }
    g_opt[OPT_SCREEN] = 1;
    g_opt[OPT_COLON] = colon;
    g_opt[OPT_INTENSITY] = intensity;
    g_opt[OPT_CONFIRM] = confirm;
    g_opt[OPT_INSERT] = 0;
    g_opt[OPT_TALK] = 0;
    errnum = 0;
    errmsg.reset();
    dbInit();
    VarClear();
  }
  ~Env() {
    Stack stk = NewStack(4);
    doRun1({"CLALL", "END"}, 0, stk);
    for (int i = 0; i < OPT_COUNT; ++i) {
      g_opt[i] = saved[i];
      g_optval[i] = savedVal[i];
    }
    errnum = 0;
    errmsg.reset();
  }
};

// Compiles and runs statements as a command file would; returns what they wrote.
// The pending error message, if any, is left in errmsg.
inline std::string Exec(std::vector<std::string> lines) {
  errnum = 0;
  errmsg.reset();
  CaptureStdout cap;
  Steps steps;
  if (doCompile(0, static_cast<int>(lines.size()), lines, 10000, steps) == 0) {
    Stack stk = NewStack(100);
    doRun(steps, stk);
  }
  return cap.Take();
}

struct Field {
  const char* name;
  char type;
  int len, dec;
};

// A table file with the fields given and one record per entry of rows (the values
// of its fields in order, stored as the table layer stores them).
inline void MakeTable(const std::string& fn, std::vector<Field> fields,
                      std::vector<std::vector<std::string>> rows) {
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, fn), 0);
  for (size_t i = 0; i < fields.size(); ++i)
    dbfFld(t, static_cast<int>(i) + 1, fields[i].name, fields[i].type, fields[i].len, fields[i].dec);
  dbfFld(t, 0, "", ' ', 0, 0);
  for (const auto& r : rows) {
    dbfAppend(t);
    for (size_t i = 0; i < r.size(); ++i) fldput(t, static_cast<int>(i), r[i]);
    dbfReplace(t);
  }
  dbfClose(t);
}

// The stored values of every record of a table file, fields cut out by width,
// the deletion flag first.
inline std::vector<std::vector<std::string>> ReadTable(const std::string& fn) {
  DbfTable t;
  std::vector<std::vector<std::string>> out;
  if (dbfOpen(t, fn) != 0) return out;
  for (int r = 1; r <= t.rmax; ++r) {
    dbfSkipTo(t, r);
    std::vector<std::string> rec{t.row.substr(0, 1)};
    for (int f = 0; f < t.cols; ++f) rec.push_back(fldget(t, f));
    out.push_back(rec);
  }
  dbfClose(t);
  return out;
}

const std::string E = "\x1b";
const std::string kUp = E + "[A", kDown = E + "[B", kRight = E + "[C", kLeft = E + "[D";
const std::string kIns = E + "[2~", kDel = E + "[3~", kBs = "\x7f", kEnter = "\r";
const std::string kCtrlQ = "\x11", kCtrlU = "\x15", kCtrlW = "\x17", kTab = "\t";

}  // namespace scrtest
