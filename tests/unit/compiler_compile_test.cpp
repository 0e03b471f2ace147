/*
 * Drives the compiler from source lines to a linked list of text instructions and checks the
 * product at several stages. doCompile gets whole programs, while Pass1 and Pass2 also run by hand
 * on short lists to show how labels turn into addresses. doEval compiles single expressions, whose
 * steps PureExpr then judges. errnum, errmsg and the label table outlive a call, so tests reset
 * them before a check or after provoking an error.
 */
#include <gtest/gtest.h>

#include "compiler/addrtbl.h"
#include "compiler/compile.h"
#include "shell/shell.h"
#include "testutil.h"

static Steps S(std::initializer_list<const char*> l) { return Steps(l.begin(), l.end()); }

TEST(Compile, BlankAndCommentLinesGiveEnd) {
  std::vector<std::string> lines{"", "   ", "* a comment", "\tnote this", "NOTE too", " \t"};
  // The old entry must be gone afterwards: doCompile replaces the contents of steps and does not
  // append to them.
  Steps steps{"stale"};
  EXPECT_EQ(doCompile(1, static_cast<int>(lines.size()), lines, 100, steps), 0);
  EXPECT_EQ(steps, S({"END"}));
  EXPECT_EQ(errnum, 0);
}

// The two delimiter lines become empty instead of being removed, so the line count stays the same.
// Quotes inside the text are doubled to keep the generated string literal whole.
TEST(Compile, TextBlockIsRewrittenInPlace) {
  std::vector<std::string> lines{"text", "He said \"hi\"", "  two", "ENDTEXT"};
  Steps steps;
  doCompile(0, 4, lines, 100, steps);
  EXPECT_EQ(lines, (std::vector<std::string>{"", "? \"He said \"\"hi\"\"\"", "? \"  two\"", ""}));
}

// Result -2 means that more lines are needed. It sets no error, and the body line is not rewritten
// while the block is still open.
TEST(Compile, OpenTextBlockIsIncomplete) {
  std::vector<std::string> lines{"TEXT", "a line"};
  Steps steps;
  errnum = 0;
  EXPECT_EQ(doCompile(0, 2, lines, 100, steps), -2);
  EXPECT_EQ(errnum, 0);
  EXPECT_EQ(lines[1], "a line");
}

TEST(Compile, UnparsableLineReportsSyntaxError) {
  std::vector<std::string> lines{"* first", "", "FOO BAR"};
  Steps steps;
  errmsg.reset();
  EXPECT_EQ(doCompile(0, 3, lines, 100, steps), 1);
  EXPECT_EQ(errnum, 1);
  EXPECT_EQ(*errmsg, "*** SYNTAX ERROR *** \nLINE 3: FOO BAR");
}

TEST(Compile, LongSourceLineIsReportedWhole) {
  std::vector<std::string> lines{"FOO " + std::string(400, 'x')};
  Steps steps;
  errmsg.reset();
  doCompile(0, 1, lines, 100, steps);
  EXPECT_EQ(*errmsg, "*** SYNTAX ERROR *** \nLINE 1: " + lines[0]);
}

// Pass1 drops the LBL steps and gives each label the address of the next step kept. B00010 follows
// two steps and becomes 2; B00011 and B00012 both stand after four and become 4. Seven steps
// remain.
TEST(Link, LabelsBecomeAddresses) {
  errnum = 0;
  Steps steps = S({"PUSH X", "JPF B00011", "LBL B00010", "PUSH 1", "JP B00012", "LBL B00011", "LBL B00012",
                   "CALL B00010", "PUSHA B00011", "END"});
  EXPECT_EQ(Pass1(steps), 7);
  // Each call resolves one instruction. The blank in "JP " keeps it from matching "JPF ", and the
  // PUSHA call also changes the instruction name to PUSH.
  Pass2("JP ", "JP ", steps);
  Pass2("JPF ", "JPF ", steps);
  Pass2("CALL ", "CALL ", steps);
  Pass2("PUSHA ", "PUSH ", steps);
  EXPECT_EQ(steps, S({"PUSH X", "JPF 4", "PUSH 1", "JP 4", "CALL 2", "PUSH 4", "END"}));
  EXPECT_EQ(errnum, 0);
}

// The JP pass stops at the first unknown label, so the following "JP B1" keeps its name although
// B1 is defined. The separate JPF pass still resolves B1 to 2.
TEST(Link, MissingLabelIsReportedAndLaterPassesStillRun) {
  errnum = 0;
  Steps steps = S({"JP NOWHERE", "JP B1", "LBL B1", "JPF B1", "END"});
  Pass1(steps);
  CaptureStdout cap;
  Pass2("JP ", "JP ", steps);
  Pass2("JPF ", "JPF ", steps);
  EXPECT_EQ(cap.Take(), "  PASS2 ERROR: missing ELSE / ENDIF\n");
  EXPECT_EQ(errnum, 1);
  EXPECT_EQ(steps, S({"JP NOWHERE", "JP B1", "JPF 2", "END"}));
  errnum = 0;
}

// Adding a known label reports success but keeps the first address. A full table answers -1, as
// does looking up an unknown name.
TEST(Link, FirstDefinitionWinsAndTableIsBounded) {
  ATClear();
  EXPECT_EQ(ATAdd("A", 1), 0);
  EXPECT_EQ(ATAdd("A", 2), 0);
  EXPECT_EQ(ATLookup("A"), 1);
  EXPECT_EQ(ATLookup("B"), -1);
  ATClear();
  for (int i = 0; i < kMaxLabels; ++i) ASSERT_EQ(ATAdd("L" + std::to_string(i), i), 0);
  EXPECT_EQ(ATAdd("ONE MORE", 0), -1);
  ATClear();
}

TEST(Link, TooManyLabelsIsAnError) {
  Steps steps;
  // The loop bound is inclusive, which gives one label more than the table holds.
  for (int i = 0; i <= kMaxLabels; ++i) steps.push_back("LBL L" + std::to_string(i));
  steps.push_back("END");
  errnum = 0;
  errmsg.reset();
  Pass1(steps);
  EXPECT_EQ(errnum, 1);
  EXPECT_EQ(*errmsg, "TOO MANY LABELS ");
  errnum = 0;
  ATClear();
}

// Addresses in the listing count from zero, as jump targets do, and an empty line closes it.
TEST(Listing, SayStepsFormat) {
  CaptureStdout cap;
  saySteps(S({"PUSH 1", "END"}));
  EXPECT_EQ(cap.Take(), "00000: PUSH 1\n00001: END\n\n");
}

// A blank expression succeeds with no steps at all, not even the END that a blank program gets.
TEST(Eval, BlankTextGivesEmptyProgram) {
  Steps steps{"old"};
  EXPECT_EQ(doEval("   ", 50, steps), 0);
  EXPECT_TRUE(steps.empty());
}

// ---- driver cases that need the grammar ----

static Steps Compile(std::vector<std::string> lines, int* rc, int markers = 0, int max = 10000) {
  Steps steps;
  // Clearing errmsg first ensures that a message found afterwards comes from this compile.
  errmsg.reset();
  *rc = doCompile(markers, static_cast<int>(lines.size()), lines, max, steps);
  return steps;
}

TEST(Compile, ContinuedLineIsOneStatement) {
  int rc = 9;
  EXPECT_EQ(Compile({"? 1 +;", "2"}, &rc), S({"PUSH 1", "S2N", "PUSH 2", "S2N", "ADD", "PR", "PRLN", "END"}));
  EXPECT_EQ(rc, 0);
}

TEST(Compile, SourceMarkersOnAndOff) {
  int rc = 9;
  // With markers on, a step holding ": " and the source line precedes its code. These steps take
  // up addresses, so jump targets differ between the two modes.
  EXPECT_EQ(Compile({"? X"}, &rc, 1), S({": ? X", "PUSH X", "PUSH 1", "GETV", "PR", "PRLN", "END"}));
  EXPECT_EQ(Compile({"? X"}, &rc, 0), S({"PUSH X", "PUSH 1", "GETV", "PR", "PRLN", "END"}));
  // Every statement of a line carries the line; END and STOP carry none.
  EXPECT_EQ(Compile({"  ? 1 : STOP"}, &rc, 1), S({":   ? 1 : STOP", "PUSH 1", "S2N", "PR", "PRLN", "STOP", "END"}));
  EXPECT_EQ(Compile({"IF A", "ENDIF"}, &rc, 1),
            S({": IF A", "PUSH A", "PUSH 1", "GETV", "JPF 5", ": ENDIF", "END"}));
}

TEST(Compile, InstructionLimit) {
  int rc = 9;
  // Each statement needs four steps, so two of them and END would take nine. The list stops at the
  // limit of six. One statement with its END needs exactly five.
  Steps steps = Compile({"? 1", "? 2"}, &rc, 0, 6);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(*errmsg, "OUT OF MEMORY ");
  EXPECT_EQ(steps.size(), 6u);
  // Room for the program and its END.
  Compile({"? 1"}, &rc, 0, 5);
  EXPECT_EQ(rc, 0);
}

// An apostrophe starts a comment that is ignored, whereas a second number is a leftover token and
// gives -1.
TEST(Compile, LeftoverTokens) {
  int rc = 9;
  EXPECT_EQ(Compile({"? 1 ' a comment"}, &rc), S({"PUSH 1", "S2N", "PR", "PRLN", "END"}));
  EXPECT_EQ(rc, 0);
  Compile({"? 1 2"}, &rc);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(*errmsg, "*** SYNTAX ERROR *** \nLINE 1: ? 1 2");
}

TEST(Compile, OpenBlockIsIncomplete) {
  int rc = 9;
  Compile({"IF X", "? 1"}, &rc);
  EXPECT_EQ(rc, -2);
  EXPECT_EQ(errnum, 0);
  EXPECT_FALSE(errmsg.has_value());
}

TEST(Compile, MoreThanHundredTokensIsRefused) {
  std::string line = "? 1";
  for (int i = 0; i < 49; ++i) line += " + 1";  // exactly 100 tokens
  int rc = 9;
  Compile({line}, &rc);
  EXPECT_EQ(rc, 0);
  Compile({line + " + 1"}, &rc);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(*errmsg, "*** SYNTAX ERROR *** \nLINE 1: " + line + " + 1");
  // The budget spans the lines of a continued statement.
  std::string first = "? 1";
  for (int i = 0; i < 48; ++i) first += " + 1";
  Compile({first + " +;", "1 + 1"}, &rc);
  EXPECT_EQ(rc, 1);
}

// The first argument of doCompile decides here: the same open line gives -2 with markers off and
// is dropped with markers on.
TEST(Compile, ContinuationAtTheEndOfTheSource) {
  int rc = 9;
  // At the prompt the statement waits for its next line.
  Compile({"? 1", "? 2 +;"}, &rc, 0);
  EXPECT_EQ(rc, -2);
  // A command file has no next line: the unfinished statement is dropped, the rest runs.
  EXPECT_EQ(Compile({"? 1", "? 2 +;"}, &rc, 1), S({": ? 1", "PUSH 1", "S2N", "PR", "PRLN", "END"}));
  EXPECT_EQ(rc, 0);
}

TEST(Compile, TooManyLabelsStopsBeforeResolvingJumps) {
  std::vector<std::string> lines;
  // An IF with its ENDIF defines two labels, so this loop asks for 1200.
  for (int i = 0; i < 600; ++i) {
    lines.push_back("IF T");
    lines.push_back("ENDIF");
  }
  int rc = 9;
  CaptureStdout cap;
  Compile(lines, &rc);
  std::string out = cap.Take();
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(*errmsg, "TOO MANY LABELS ");
  EXPECT_EQ(out, "");  // no second report of the same fault from the jump pass
  errnum = 0;
}

// Key expressions read from files must only compute: the code of each text is
// tested, so a spelling or nesting that hides an effect is still seen.
TEST(Eval, PureExprAcceptsComputingAndRefusesEffects) {
  struct Case {
    const char* text;
    bool pure;
  };
  const Case cases[] = {
      {"NAME", true},
      {"UCASE(LEFT(NAME,3))+STR(AGE,5,1)+TRIM(CITY)", true},
      {"-AGE*2^3/4-1", true},
      {"MID(NAME,2,3)+CHR(65)+DATE()", true},
      {"A[2,1]+X", true},
      {"VAL(NAME)>3 .AND. .NOT. DELETED() .OR. EOF", true},
      {"@(\"B\",NAME)+#+ABS(INT(SQR(4)))+LEN(NAME)", true},
      {"LEFT(STR(RUN(\"touch\",\"X\"),1),0)+NAME", false},
      {"run(\"sh\",\"-c x\")", false},
      {"&K", false},
      {"NAME+INKEY()", false},
      {"TYPE3(\"NAME\")+NAME", false},
      {"DIR(\"*\")+NAME", false},
      {"SDIR(\"*\")", false},
  };
  for (const Case& c : cases) {
    Steps steps;
    ASSERT_EQ(doEval(c.text, 100, steps), 0) << c.text;
    EXPECT_EQ(PureExpr(steps), c.pure) << c.text;
  }
  // These steps are written by hand: a jump and a DOCMD must be refused even though the expression
  // cases above do not produce them.
  EXPECT_FALSE(PureExpr(S({"PUSH 1", "JP 0", "END"})));
  EXPECT_FALSE(PureExpr(S({"PUSH \"X\"", "PUSH 1", "GETV", "DOCMD", "END"})));
}
