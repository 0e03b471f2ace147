#include <gtest/gtest.h>

#include "compiler/compile.h"
#include "core/error.h"
#include "core/options.h"
#include "vm/run.h"

namespace {

void Fresh() {
  ErrClear();
  g_stopCause = STOP_NONE;
}

int RunSteps(std::initializer_list<const char*> prog) {
  Steps steps(prog.begin(), prog.end());
  Stack stk = NewStack(10);
  return doRun1(steps, 0, stk);
}

}  // namespace

TEST(Error, FirstErrorWinsAndStoppingRunsRecordNothing) {
  Fresh();
  EXPECT_EQ(SetErr("ONE", "a"), 0);
  EXPECT_EQ(SetErr("TWO", "b"), -1);
  EXPECT_EQ(errmsg.value_or(""), "ONE a");
  for (StopCause c : {STOP_END, STOP_CANCEL, STOP_ESCAPE, STOP_INTERRUPT}) {
    Fresh();
    g_stopCause = c;
    unsigned mark = ErrMark();
    EXPECT_EQ(SetErr("LATE", ""), -1) << c;
    EXPECT_EQ(errnum, 0) << c;
    EXPECT_FALSE(ErrSince(mark)) << c;  // nor does it stop the caller once the stop is over
  }
  Fresh();
}

// A nested run or compile leaves the caller's pending error as it was, and still
// stops at its own first error.
TEST(Error, NestedRunsKeepTheCallersError) {
  Fresh();
  SetErr("FIRST", "");
  EXPECT_EQ(RunSteps({"PUSH 1", "PUSH 2", "POP 1", "END"}), 1);  // runs to its end
  EXPECT_EQ(errnum, 1);
  Steps code;
  EXPECT_EQ(doEval("1+1", 100, code), 0);
  EXPECT_NE(doEval("1+", 100, code), 0);
  EXPECT_EQ(RunSteps({"POP 1", "PUSH 2", "END"}), -1);  // stops at its underflow
  EXPECT_EQ(errnum, 1);
  EXPECT_EQ(errmsg.value_or(""), "FIRST ");
  Fresh();
}

TEST(Error, ScopeKeepsItsErrorsInside) {
  Fresh();
  {
    ErrScope inside;
    SynErr("x");
    EXPECT_TRUE(inside.failed());
    EXPECT_EQ(errnum, 1);
  }
  EXPECT_EQ(errnum, 0);
  EXPECT_FALSE(errmsg.has_value());
  SetErr("OUTSIDE", "");
  unsigned mark = ErrMark();
  {
    ErrScope inside;
    EXPECT_FALSE(inside.failed());
    ArgErr("LEN(str)");  // refused, but counted: the scope's runs stop on it
    EXPECT_TRUE(inside.failed());
  }
  EXPECT_FALSE(ErrSince(mark));
  EXPECT_EQ(errmsg.value_or(""), "OUTSIDE ");
  Fresh();
}

TEST(Options, NamesFindTheirNumbers) {
  struct Case {
    const char* name;
    int opt;
  } cases[] = {{"C0", OPT_C0}, {"alternate", OPT_ALTERNATE}, {"Talk", OPT_TALK}, {"FORMAT", OPT_FORMAT},
               {"TAL", -1},    {"INSERT", -1},                {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(OptFind(c.name), c.opt) << c.name;
}
