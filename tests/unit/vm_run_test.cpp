/*
 * Checks how doRun1 steps through a program: stack limits, jumps, calls, tracing, word lookup and
 * the messages for steps that cannot run. A step's index in the program is its address, used both
 * by jump operands and by the PC in messages. RunProg resets the global error state, runs the
 * steps and returns the depth, the stack and the message; some tests call doRun1 directly to build
 * steps at run time. The last test runs each program twice, uncounted and counted, and expects the
 * same outcome. Options and the run budget are global, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "testutil.h"
#include "vm/run.h"
#include "vm/vars.h"

namespace {

struct Result {
  int sp;
  Stack stk;
  std::string msg;
};

// Callers write END themselves. Only entries below sp are results, so tests check the depth before
// reading the stack; cap sets how many values the stack can hold.
Result RunProg(std::initializer_list<const char*> prog, int cap = 30) {
  Steps steps(prog.begin(), prog.end());
  Result r{0, NewStack(cap), ""};
  errmsg.reset();
  errnum = 0;
  r.sp = doRun1(steps, 0, r.stk);
  if (errmsg) r.msg = *errmsg;
  return r;
}

}  // namespace

TEST(Run, PushAndPop) {
  Result r = RunProg({"PUSH 1", "PUSH 2", "POP 2", "END"});
  EXPECT_EQ(r.sp, 0);
  EXPECT_EQ(errnum, 0);
  r = RunProg({"PUSH 1", "PUSH 2", "POP 3", "END"});
  EXPECT_EQ(r.msg, "INTERNAL ERROR PC=00002 STEP=[POP 3] STACK UNDERFLOW");
  EXPECT_EQ(errnum, 1);
}

TEST(Run, PushOperandForms) {
  // A bare PUSH gives an empty text. Blanks before the word and between word and operand are
  // skipped, but those inside the operand are kept.
  Result r = RunProg({"PUSH", "PUSH   x y", "  PUSH\t\"a b\"", "END"});
  ASSERT_EQ(r.sp, 3);
  EXPECT_EQ(r.stk[0], "");
  EXPECT_EQ(r.stk[1], "x y");
  EXPECT_EQ(r.stk[2], "\"a b\"");
}

TEST(Run, JpfPopsAndJumpsOnFalse) {
  struct Case {
    const char* value;
    int depth;  // 1 when it fell through (pushed "A"), 0 when it jumped
  } cases[] = {{"0,L,1,0", 0},  {"-1,L,1,0", 1}, {"\"x\"", 0},   {"T", 0}, {"3", 1},
               {" 5.000000000000000e-01,N,3,1", 0}, {"0.5", 0}, {"-2.5", 1}};
  // The whole part decides for numbers: 0.5 counts as false and -2.5 as true. The quoted text and
  // the bare T count as false. A jump to 3 lands on END and skips PUSH A.
  for (const Case& c : cases) {
    Steps steps{"PUSH", "JPF 3", "PUSH A", "END"};
    steps[0] = std::string("PUSH ") + c.value;
    Stack stk = NewStack(10);
    errnum = 0;
    EXPECT_EQ(doRun1(steps, 0, stk), c.depth) << c.value;
  }
  Result r = RunProg({"JPF 0", "END"});
  EXPECT_EQ(r.msg, "INTERNAL ERROR PC=00000 STEP=[JPF 0] STACK UNDERFLOW");
}

TEST(Run, JumpsAndEnd) {
  Result r = RunProg({"JP 2", "PUSH skipped", "PUSH here", "STOP", "PUSH never", "END"});
  ASSERT_EQ(r.sp, 1);
  EXPECT_EQ(r.stk[0], "here");
  EXPECT_EQ(errnum, 0);  // the normal stop is cleared at the end of the run
}

TEST(Run, DupCopiesOnlyWithinDepth) {
  // DUP n copies the nth value from the top. DUP 2 on a single value adds nothing and the run goes
  // on, so only DUP 1 raises the depth here.
  Result r = RunProg({"PUSH a", "DUP 2", "DUP 1", "END"});
  ASSERT_EQ(r.sp, 2);
  EXPECT_EQ(r.stk[1], "a");
  r = RunProg({"PUSH a", "PUSH b", "DUP 2", "END"});
  ASSERT_EQ(r.sp, 3);
  EXPECT_EQ(r.stk[2], "a");
}

TEST(Run, ComputedJump) {
  // addresses 5 and 6, count 2, index 2 -> jump to 6
  Result r = RunProg({"PUSH 5", "PUSH 6", "PUSH 2", "PUSH 1.6", "JPX", "PUSH five", "PUSH six", "END"});
  ASSERT_EQ(r.sp, 1);
  EXPECT_EQ(r.stk[0], "six");
  // Index 3 is beyond the count of 2, so the run goes on with the next step, the operands still
  // removed.
  r = RunProg({"PUSH 5", "PUSH 6", "PUSH 2", "PUSH 3", "JPX", "PUSH next", "END"});
  ASSERT_EQ(r.sp, 1);
  EXPECT_EQ(r.stk[0], "next");
}

TEST(Run, CallAndReturn) {
  // CALL 3 runs steps 3 and 4, and RET resumes at step 1. The return address does not show up
  // among the values on the stack.
  Result r = RunProg({"CALL 3", "PUSH back", "END", "PUSH sub", "RET"});
  ASSERT_EQ(r.sp, 2);
  EXPECT_EQ(r.stk[0], "sub");
  EXPECT_EQ(r.stk[1], "back");
  r = RunProg({"RET", "END"});
  EXPECT_EQ(r.msg, "INTERNAL ERROR PC=00000 STEP=[RET] RET WITHOUT CALL");
}

TEST(Run, CallDepthIsLimitedTo49) {
  // Instruction 0 calls itself: the fiftieth call is refused.
  Result r = RunProg({"CALL 0", "END"});
  EXPECT_EQ(r.msg, "NESTING LIMIT VIOLATION EXCEEDED ");
  EXPECT_EQ(errnum, 1);
}

TEST(Run, UnknownWordsAndCase) {
  // PUSH is matched by exact case, so the lower-case form gets the same message as a word that
  // does not exist.
  Result r = RunProg({"push 1", "END"});
  EXPECT_EQ(r.msg, "INTERNAL ERROR PC=00000 STEP=[push 1] doRunX 1");
  r = RunProg({"NOSUCHWORD", "END"});
  EXPECT_EQ(r.msg, "INTERNAL ERROR PC=00000 STEP=[NOSUCHWORD] doRunX 1");
}

TEST(Run, StackCapacityIsChecked) {
  // The third push is refused at depth 2 and the two stored values stay counted.
  Result r = RunProg({"PUSH 1", "PUSH 2", "PUSH 3", "END"}, 2);
  EXPECT_EQ(r.msg, "INTERNAL ERROR PC=00002 STEP=[PUSH 3] STACK OVERFLOW");
  EXPECT_EQ(r.sp, 2);
}

TEST(Run, TraceListsInstructionsAndTop) {
  g_opt[OPT_R1] = 1;
  CaptureStdout cap;
  RunProg({"PUSH 1", "END"});
  std::string out = cap.Take();
  // Left on, the option would add trace lines to the output that later tests capture.
  g_opt[OPT_R1] = 0;
  EXPECT_EQ(out, "00000: PUSH 1\n       stk[0]=1\n00001: END\n       stk[0]=1\n");
}

TEST(Run, EchoWritesSourceMarkers) {
  g_opt[OPT_ECHO] = 1;
  CaptureStdout cap;
  RunProg({": ? X", "END"});
  std::string out = cap.Take();
  g_opt[OPT_ECHO] = 0;
  EXPECT_EQ(out, "? X\n");
}

TEST(Run, LabelsShowOnlyLNumbers) {
  CaptureStdout cap;
  RunProg({"LBL L12", "LBL B0001", "END"});
  EXPECT_EQ(cap.Take(), "[0012]\n");
}

TEST(Run, GetWordDStopsAtParenAndHighBytes) {
  std::string w;
  // The result is the position where the word ended: "=RECNO" has six characters and the "(" is
  // not taken.
  EXPECT_EQ(GetWordD("=RECNO()", 10, w), 6);
  EXPECT_EQ(w, "=RECNO");
  GetWordD("CMP EQ", 10, w);
  EXPECT_EQ(w, "CMP");
  GetWordD("A$B\xc3x", 10, w);
  EXPECT_EQ(w, "A$B");
}

TEST(Run, DispatchIgnoresCaseAndOperands) {
  // Opcode words are found whatever their case, and a "(" ends the word.
  for (const char* add : {"ADD", "add", "Add"}) {
    Steps steps{"PUSH 2", "S2N", "PUSH 3", "S2N", add, "END"};
    Stack stk = NewStack(10);
    errnum = 0;
    ASSERT_EQ(doRun1(steps, 0, stk), 1) << add;
    // atof reads the leading number and stops at the comma, so a type and lengths after the value
    // do not matter.
    EXPECT_EQ(std::atof(stk[0].c_str()), 5) << add;
  }
  for (const char* len : {"=LEN", "=LEN()", "=len"}) {
    // A function call takes its arguments and then their count, here one.
    Steps steps{"PUSH \"abcd\"", "PUSH 1", len, "END"};
    Stack stk = NewStack(10);
    errnum = 0;
    ASSERT_EQ(doRun1(steps, 0, stk), 1) << len;
    EXPECT_EQ(std::atof(stk[0].c_str()), 4) << len;
  }
}

// A literal and its S2N (with the CMP after it), a name with its count and GETV or STORE, a CMP and the
// JPF after it, and a source marker with the step after it may run as one step;
// counting the steps runs them one by one. Both give the same stack, variables
// and messages, with the step of the message.
TEST(Run, StepGroupsRunAsTheirStepsDo) {
  // The programs mix groups that succeed, fail partway and jump. In the one starting with PUSH 40
  // the test holds and 5 and 6 are pushed; with 20 the jump to step 8 leaves only 6.
  const std::vector<std::vector<std::string>> progs = {
      {"PUSH 12.5", "S2N", "PUSH n", "PUSH 1", "STORE", "PUSH N", "PUSH 1", "GETV", "PUSH 2", "S2N", "MUL"},
      {"PUSH nosuch", "PUSH 1", "GETV"},
      {"PUSH 1,Q", "PUSH X", "PUSH 1", "STORE"},
      {"PUSH A.B", "PUSH 1", "STORE"},
      {"PUSH 1", "PUSH 1", "STORE"},
      {"PUSH 1", "S2N", "PUSH 2", "S2N", "PUSH 3", "S2N"},
      {"PUSH 1", "S2N", "PUSH 2", "S2N", "PUSH 3", "S2N", "PUSH 4", "S2N"},
      {"PUSH 1", "PUSH 2", "PUSH N", "PUSH 1", "GETV"},
      {": A", "PUSH 1", "S2N", "PUSH 2", "S2N", "CMP GT", "JPF 9", "PUSH 5", "S2N", ": B", "PUSH 6", "S2N"},
      {"PUSH \"A\"", "PUSH \"A\"", "CMP EQ", "JPF 5", "PUSH 7", ": C", "PUSH 8"},
      {"PUSH 1", "PUSH 2", "CMP XX", "JPF 5", "PUSH 7"},
      {": D", ": E", "PUSH nosuch", "PUSH 1", "GETV"},
      {"PUSH 40", "S2N", "PUSH 30", "S2N", "CMP GT", "JPF 8", "PUSH 5", "S2N", "PUSH 6"},
      {"PUSH 20", "S2N", "PUSH 30", "S2N", "CMP GT", "JPF 8", "PUSH 5", "S2N", "PUSH 6"},
      {"PUSH \"AB\"", "PUSH 30", "S2N", "CMP LT", "PUSH \"30\"", "PUSH 30", "S2N", "CMP EQ"},
      {"PUSH 7", "PUSH 30", "S2N", "CMP XX", "JPF 6", "PUSH 5"},
      {"PUSH 30", "S2N", "CMP GT"},
      {"PUSH 1", "PUSH 2", "PUSH 3", "PUSH 30", "S2N", "CMP GT"},
  };
  for (const std::vector<std::string>& p : progs) {
    std::string seen[2];
    for (int counted = 0; counted < 2; ++counted) {
      // Without this, an N stored by the uncounted run would still be there for the counted one
      // and could hide a difference.
      VarClear();
      // A budget of -1 means no counting. 1000 is far more than these programs need, so the budget
      // itself never ends a run.
      g_runBudget = counted ? 1000 : -1;
      Steps steps(p.begin(), p.end());
      steps.push_back("END");
      // Room for three values makes the limit part of the test: with 1, 2 and 3 pushed, PUSH 30
      // must overflow even if it could run as one step with the S2N and CMP after it.
      Stack stk = NewStack(3);
      errmsg.reset();
      errnum = 0;
      int sp = doRun1(steps, 0, stk);
      // Depth, message, N and the stack entries are joined into one text, so a single comparison
      // covers them all.
      seen[counted] = std::to_string(sp) + "|" + errmsg.value_or("") + "|" + VarGet("N");
      for (int i = 0; i < sp; ++i) seen[counted] += "|" + stk[static_cast<size_t>(i)];
    }
    g_runBudget = -1;
    EXPECT_EQ(seen[0], seen[1]) << p[0];
  }
}
