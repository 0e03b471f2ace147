/*
 * Checks the global table of memory variables: its limit, name patterns, release and listing. Make
 * refills the table, RunOut runs instructions on it and returns their output, and Names reads the
 * names back in table order. Each test that fills the table clears it first, since its contents
 * outlive a test.
 */
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "testutil.h"
#include "vm/run.h"
#include "vm/values.h"
#include "vm/vars.h"

namespace {

std::string RunOut(std::initializer_list<const char*> prog) {
  Steps steps(prog.begin(), prog.end());
  Stack stk = NewStack(30);
  errnum = 0;
  errmsg.reset();
  g_opt[OPT_CONSOLE] = 1;
  CaptureStdout cap;
  doRun1(steps, 0, stk);
  return cap.Take();
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (int i = 0; i < VarCount(); ++i) out.push_back(*VarName(i));
  return out;
}

void Make(std::initializer_list<const char*> names) {
  VarClear();
  for (const char* n : names) VarPut(n, "x");
}

}  // namespace

TEST(Vars, HundredVariablesThenFull) {
  VarClear();
  errnum = 0;
  errmsg.reset();
  // A full table refuses a new name, but V42 can still change. VarDim fails with -1 here even for
  // the existing V1, and with -4 for a dotted name.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(PutV("V" + std::to_string(i), 0, 0, "1"), 0) << i;
  EXPECT_EQ(PutV("ONEMORE", 0, 0, "1"), -1);
  EXPECT_EQ(errmsg.value_or(""), "TOO MANY MEMORY VARIABLES ");
  EXPECT_EQ(VarNum("ONEMORE"), -1);
  errnum = 0;
  EXPECT_EQ(PutV("V42", 0, 0, "\"changed\""), 0);
  EXPECT_EQ(VarGet("V42"), "changed");
  EXPECT_EQ(VarDim("V1", 1, 1), -1);
  EXPECT_EQ(VarDim("A.B", 1, 1), -4);
  VarClear();
  EXPECT_EQ(VarCount(), 0);
}

TEST(Vars, Patterns) {
  // A ? at the end matches one character or none: AB? takes AB and ABC but not ABCD. Case counts.
  struct Case {
    const char* name;
    const char* pattern;
    int like;
  } cases[] = {{"AB", "AB?", 1},  {"ABC", "AB?", 1}, {"ABCD", "AB?", 0}, {"A", "A*", 1},
               {"AXYZ", "A*", 1}, {"BA", "A*", 0},   {"A1", "A?", 1},    {"a1", "A?", 0},
               {"X", "*", 1},     {"XY", "X", 0},    {"X", "XY", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsLike(c.name, c.pattern), c.like) << c.name << " " << c.pattern;
}

TEST(Vars, ReleaseKeepsOrder) {
  Make({"A", "AB", "ABC", "A1", "B", "XA"});
  // RELEASE ALL LIKE a? (the pattern is upper-cased)
  RunOut({"PUSH a?", "PUSH -1", "PUSH 0", "INC", "RELEASE", "END"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"ABC", "B", "XA"}));

  Make({"X1", "A", "XB", "C"});
  // 0 after the pattern, in place of -1, keeps the matching names and releases the others.
  RunOut({"PUSH X*", "PUSH 0", "PUSH 0", "INC", "RELEASE", "END"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"X1", "XB"}));

  Make({"A", "B", "C"});
  // Each name has its own -1, and 1 plus INC gives the count of 2. NOSUCH is passed over without
  // an error.
  RunOut({"PUSH B", "PUSH -1", "PUSH NOSUCH", "PUSH -1", "PUSH 1", "INC", "RELEASE", "END"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(errnum, 0);
}

TEST(Vars, DisplayMemory) {
  VarClear();
  PutV("N", 0, 0, "5,N,1,0");
  PutV("S", 0, 0, "\"HI\"");
  PutV("L", 0, 0, "-1,L,1,0");
  PutV("ABCDEFGHIJKL", 0, 0, "\"\"");
  std::string out = RunOut({"DSPMEM", "END"});
  // Names are cut to ten characters. The bytes are 10 for the number, 2 for HI, 1 for the logical
  // and 0 for the empty string: 13.
  EXPECT_EQ(out,
            "N           (N)           5\n"
            "S           (C)  HI\n"
            "L           (L)  .T.\n"
            "ABCDEFGHIJ  (C)  \n"
            "** TOTAL **     04 VARIABLES USED  00013 BYTES USED\n");
  RunOut({"CLMEM", "END"});
  EXPECT_EQ(VarCount(), 0);
}
