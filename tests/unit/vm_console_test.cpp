/*
 * Runs short opcode programs through the interpreter and compares the bytes that reach standard
 * output, the alternate file and the printer file. A test first builds an Opts, which leaves the
 * console as the sole destination, then hands its program to RunOut, which appends END, runs it on
 * a fresh stack and returns the captured text. Options, errors and the column counter outcol are
 * globals, so they carry over from one run to the next.
 */
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "testutil.h"
#include "vm/console.h"
#include "vm/run.h"
#include "vm/values.h"

namespace {

struct Opts {
  Opts() {
    for (int i = 0; i < OPT_COUNT; ++i) {
      g_opt[i] = 0;
      g_optval[i].reset();
    }
    g_opt[OPT_CONSOLE] = 1;
    errnum = 0;
    errmsg.reset();
  }
  // Drops the alternate file name; the flags a test changed stay as they are until another Opts
  // clears them.
  ~Opts() { g_optval[OPT_ALTERNATE].reset(); }
};

std::string RunOut(std::vector<std::string> prog) {
  prog.push_back("END");
  Stack stk = NewStack(30);
  CaptureStdout cap;
  doRun1(prog, 0, stk);
  return cap.Take();
}

}  // namespace

TEST(Console, PrintStatementForms) {
  Opts o;
  // ? 5 and ?? 5: a blank, the value in its own length, a blank.
  EXPECT_EQ(RunOut({"PUSH 5", "S2N", "PR", "PRLN"}), "  5 \n");
  EXPECT_EQ(RunOut({"PUSH 5", "S2N", "PR"}), "  5 ");
  EXPECT_EQ(RunOut({"PUSH \"A\"", "PR", "PUSH \"B\"", "PR", "PRLN"}), " A  B \n");
  EXPECT_EQ(RunOut({"PRLN"}), "\n");
}

TEST(Console, EightyColumnCut) {
  Opts o;
  std::string out;
  {
    CaptureStdout cap;
    // The counter is global, so a column left by earlier output would shift the sums below.
    outcol = 0;
    SayTxt(75, "0123456789");
    // 75 + 10 = 85: the counter runs past the edge although just five characters, columns 75 to
    // 79, are printed.
    EXPECT_EQ(outcol, 85);
    // Column -1 continues at the current position, so the counter reaches 89 and nothing is
    // printed.
    SayTxt(-1, "more");
    EXPECT_EQ(outcol, 89);
    out = cap.Take();
  }
  EXPECT_EQ(out, std::string(75, ' ') + "01234");
  // A value too long for the line is cut at column 80; PR then ends the line.
  std::string s(100, 'x');
  out = RunOut({"PUSH \"" + s + "\"", "PR", "PRLN"});
  // The leading blank takes one of the 80 columns, which leaves 79 for the text; the second
  // newline comes from PRLN.
  EXPECT_EQ(out, " " + std::string(79, 'x') + "\n\n");
}

TEST(Console, RoutingToFiles) {
  TempDir tmp;
  Opts o;
  g_opt[OPT_CONSOLE] = 0;
  g_opt[OPT_ALTERNATE] = 1;
  g_optval[OPT_ALTERNATE] = "LOG";
  EXPECT_EQ(RunOut({"PUSH 1", "S2N", "PR", "PRLN", "PUSH 2", "S2N", "PR", "PRLN"}), "");
  EXPECT_EQ(ReadFile("LOG"), "  1 \n  2 \n");
  g_opt[OPT_CONSOLE] = 1;
  g_opt[OPT_ALTERNATE] = 0;
  g_opt[OPT_PRINT] = 1;
  EXPECT_EQ(RunOut({"PUSH \"P\"", "PR", "PRLN"}), " P \n");
  EXPECT_EQ(ReadFile("LPT1.PRN"), " P \n");
  EXPECT_EQ(ReadFile("LOG"), "  1 \n  2 \n");
  // An alternate file that cannot be opened is skipped.
  g_opt[OPT_ALTERNATE] = 1;
  g_optval[OPT_ALTERNATE] = "no/such/dir/LOG";
  EXPECT_EQ(RunOut({"PUSH \"Q\"", "PR", "PRLN"}), " Q \n");
  EXPECT_EQ(errnum, 0);
}

TEST(Console, CursorPosition) {
  Opts o;
  // Row 0 is raised to 1 and column 2000 is lowered to 999; outcol counts from 0 and so holds 998.
  EXPECT_EQ(RunOut({"PUSH 0", "PUSH 2000", "PRAT"}), "\x1b[1;999H");
  EXPECT_EQ(outcol, 998);
  EXPECT_EQ(RunOut({"PUSH 5", "PUSH 10", "PRAT", "PUSH \"X\"", "PR"}), "\x1b[5;10H X ");
}
