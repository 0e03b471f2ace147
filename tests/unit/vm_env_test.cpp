/*
 * Tests the opcodes that act on the surroundings of a program: options, help, files, nested
 * command files, directory listings and the ways a run can end. Exec clears the error and stop
 * state, runs the program with END appended and returns the final stack depth, the error text and
 * the captured output. Typed supplies keys by pointing standard input at a file. The state is
 * global and is not cleared after a run, so a test can inspect g_stopCause, errnum or g_quit once
 * Exec has returned.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "shell/shell.h"
#include "support/stack.h"
#include "testutil.h"
#include "vm/env.h"
#include "vm/run.h"

namespace {

struct Result {
  int sp;
  std::string msg, out;
};

Result Exec(std::vector<std::string> prog) {
  prog.push_back("END");
  Stack stk = NewStack(30);
  // Both resets must come before the run: a stop cause or message left by an earlier program would
  // otherwise be taken for this one's.
  ErrClear();
  g_stopCause = STOP_NONE;
  CaptureStdout cap;
  int sp = doRun1(prog, 0, stk);
  // Braced initializers are evaluated from left to right, so the message is copied before the
  // capture is taken.
  return {sp, errmsg.value_or(""), cap.Take()};
}

// Standard input read from a file for the keys and lines a test types.
void Typed(const std::string& keys) {
  // The file goes into the current folder, so a TempDir has to exist before this is called.
  WriteFile("stdin.txt", keys);
  ASSERT_NE(std::freopen("stdin.txt", "r", stdin), nullptr);
}

}  // namespace

TEST(Env, SetOptions) {
  g_opt[OPT_TALK] = 1;
  // Option names match in any letter case. A last operand of 0 or 1 sets the flag, and a depth of
  // 0 shows that both operands were removed.
  EXPECT_EQ(Exec({"PUSH talk", "PUSH 0", "OPT"}).sp, 0);
  EXPECT_EQ(g_opt[OPT_TALK], 0);
  Exec({"PUSH Talk", "PUSH 1", "OPT"});
  EXPECT_EQ(g_opt[OPT_TALK], 1);
  // A last operand of 2 marks a text setting, which goes into g_optval instead of being taken as
  // an on or off flag.
  Exec({"PUSH ALTERNATE", "PUSH \"log.txt\"", "PUSH 2", "OPT"});
  EXPECT_EQ(g_optval[OPT_ALTERNATE].value_or("?"), "log.txt");
  Exec({"PUSH DEFAULT", "PUSH B:", "PUSH 2", "OPT"});
  EXPECT_EQ(g_optval[OPT_DEFAULT].value_or("?"), "B:");
  // FORMAT treats two words specially: PRINT sets its flag to 1 and SCREEN sets it to 0, while
  // other text, such as entry.fmt, is kept as a value.
  Exec({"PUSH FORMAT", "PUSH print", "PUSH 2", "OPT"});
  EXPECT_EQ(g_opt[OPT_FORMAT], 1);
  Exec({"PUSH FORMAT", "PUSH SCREEN", "PUSH 2", "OPT"});
  EXPECT_EQ(g_opt[OPT_FORMAT], 0);
  Exec({"PUSH FORMAT", "PUSH entry.fmt", "PUSH 2", "OPT"});
  EXPECT_EQ(g_optval[OPT_FORMAT].value_or("?"), "entry.fmt");
  Result r = Exec({"PUSH FOO", "PUSH 1", "OPT"});
  EXPECT_EQ(r.msg, "*** SYNTAX ERROR *** ");
  EXPECT_EQ(r.sp, 0);
  // Checks that a name's position in g_optname is also its index in g_opt. The flag is switched
  // off again so that one option does not affect the runs for the next.
  for (int i = 0; i < kOptNames; ++i) {
    Exec({std::string("PUSH ") + g_optname[i], "PUSH 1", "OPT"});
    EXPECT_EQ(g_opt[i], 1) << g_optname[i];
    Exec({std::string("PUSH ") + g_optname[i], "PUSH 0", "OPT"});
  }
}

TEST(Env, HelpTopicsAndPaging) {
  TempDir tmp;
  // A line starting with # opens a topic and one starting with W pauses before its text is shown.
  // The first character of a line is not printed, and trailing blanks and the carriage return are
  // dropped.
  std::string file = "#MAIN\n First\nWSecond\n \n#OTHER\n Other\n#LONG\n";
  for (int i = 1; i <= 30; ++i) file += " L" + std::to_string(i) + "   \r\n";
  WriteFile("xq7help.txt", file);
  // Keys for the pauses that MAIN and LONG reach below.
  Typed("xxx");
  Result r = Exec({"PUSH main", "HELP"});
  EXPECT_EQ(r.out, "First\n\nWAITING\n\nSecond\n\n");
  EXPECT_EQ(r.sp, 0);
  r = Exec({"PUSH \"nosuch\"", "HELP"});
  EXPECT_EQ(r.out, "NO HELP MESSAGES FOUND\n");
  r = Exec({"PUSH LONG", "HELP"});
  std::string want;
  // A long topic pauses by itself after 21 lines, so the 30 lines come out as 21 and then 9.
  for (int i = 1; i <= 21; ++i) want += "L" + std::to_string(i) + "\n";
  want += "\nWAITING\n\n";
  for (int i = 22; i <= 30; ++i) want += "L" + std::to_string(i) + "\n";
  EXPECT_EQ(r.out, want);
  // ESC at the pause ends the topic; so does the end of input.
  Typed("\x1b");
  r = Exec({"PUSH MAIN", "HELP"});
  // The blank line that follows WAITING when the topic goes on is absent here.
  EXPECT_EQ(r.out, "First\n\nWAITING\n");
  std::filesystem::remove("xq7help.txt");
}

TEST(Env, DeleteAndRename) {
  TempDir tmp;
  WriteFile("a.txt", "A");
  WriteFile("b.txt", "B");
  // Renaming onto an existing name must fail and leave both files with their contents.
  Result r = Exec({"PUSH \"a.txt\"", "PUSH \"b.txt\"", "REN"});
  EXPECT_EQ(r.msg, "RENAME FAILED ");
  EXPECT_EQ(ReadFile("b.txt"), "B");
  EXPECT_EQ(ReadFile("a.txt"), "A");
  r = Exec({"PUSH \"a.txt\"", "PUSH \"c.txt\"", "REN"});
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.sp, 0);
  EXPECT_EQ(ReadFile("c.txt"), "A");
  EXPECT_FALSE(std::filesystem::exists("a.txt"));
  EXPECT_EQ(Exec({"PUSH \"nosuch\"", "PUSH \"d.txt\"", "REN"}).msg, "RENAME FAILED ");
  EXPECT_EQ(Exec({"PUSH c.txt", "DEL"}).msg, "");
  EXPECT_FALSE(std::filesystem::exists("c.txt"));
  EXPECT_EQ(Exec({"PUSH c.txt", "DEL"}).msg, "DELETE FILE FAILED ");
  // Files only: an empty folder stays.
  std::filesystem::create_directory("sub");
  EXPECT_EQ(Exec({"PUSH sub", "DEL"}).msg, "DELETE FILE FAILED ");
  EXPECT_TRUE(std::filesystem::is_directory("sub"));
}

TEST(Env, ProgramControl) {
  g_opt[OPT_TALK] = 1;
  // The PUSH after CANCEL does not run, hence the depth of 0; the message appears just when TALK
  // is on.
  Result r = Exec({"CANCEL", "PUSH 1"});
  EXPECT_EQ(r.out, "DO CANCELLED\n");
  EXPECT_EQ(g_stopCause, STOP_CANCEL);  // stops every run, and is no error
  EXPECT_EQ(errnum, 0);
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.sp, 0);
  g_opt[OPT_TALK] = 0;
  EXPECT_EQ(Exec({"CANCEL"}).out, "");
  r = Exec({"RETURN", "PUSH 1"});
  EXPECT_EQ(g_stopCause, STOP_NONE);  // the run it ended clears it
  EXPECT_EQ(errnum, 0);
  EXPECT_EQ(r.sp, 0);
  // g_quit outlives a run, so it is cleared before the check and again after it.
  g_quit = 0;
  r = Exec({"QUIT", "PUSH 1"});
  EXPECT_EQ(g_quit, 1);
  // QUIT merely raises the flag: the depth of 1 shows that the following PUSH still ran.
  EXPECT_EQ(r.sp, 1);
  g_quit = 0;
  EXPECT_EQ(Exec({"PUSH *", "RESET"}).sp, 0);
}

TEST(Env, DoFiles) {
  TempDir tmp;
  // Lines starting with * or NOTE and blank lines are skipped, so the file runs without output or
  // error.
  WriteFile("quiet.cmd", "* nothing but comments\n\n   \nNOTE and notes\n");
  Result r = Exec({"PUSH quiet", "DOCMD"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.sp, 0);
  r = Exec({"PUSH missing", "DOCMD"});
  EXPECT_EQ(r.msg, "COMMAND FILE CANNOT BE FOUND\n DO CANCELLED");
  EXPECT_EQ(DoFile("missing.cmd"), -1);
}

TEST(Env, RunawayRecursionStopsBeforeTheStackEnds) {
  TempDir tmp;
  // Far fewer runs than the limit fit on a 2 MB stack: the room left stops it.
  WriteFile("self.cmd", "DO self\n");
  Result r;
  OS_RunWithStack(2u << 20, [&] { r = Exec({"PUSH self", "DOCMD"}); });
  EXPECT_EQ(r.msg, "NESTING LIMIT VIOLATION EXCEEDED ");
}

TEST(Env, Listing) {
  TempDir tmp;
  // x.txt is there to be left out, and the upper-case pattern must still find the lower-case
  // names.
  for (const char* n : {"a.dbf", "b.dbf", "c.dbf", "d.dbf", "e.dbf", "x.txt"}) WriteFile(n, "");
  Result r = Exec({"PUSH *.DBF", "DSPFN"});
  // A name is padded to 18 characters and followed by a blank, so a cell takes 19 columns; the
  // fifth name starts a new row after four.
  auto col = [](const char* n) { return std::string(n) + std::string(18 - std::strlen(n), ' ') + " "; };
  EXPECT_EQ(r.out, "\n" + col("a.dbf") + col("b.dbf") + col("c.dbf") + col("d.dbf") + "\n" + col("e.dbf") + "\n\n");
  EXPECT_EQ(r.sp, 0);
}

TEST(Env, EvaluatorsNeedOneValue) {
  std::string out = "x";
  EXPECT_EQ(EvalExpr("   ", 201, out), -1);
  EXPECT_EQ(out, "");
  // Two values left on the stack are refused like none at all, and the output text is emptied.
  Steps two{"PUSH 1", "PUSH 2", "END"};
  EXPECT_EQ(RunExpr(two, out), -1);
  EXPECT_EQ(out, "");
  Steps one{"PUSH 1", "S2N", "PUSH 2", "S2N", "ADD", "END"};
  EXPECT_EQ(RunExpr(one, out), 0);
  EXPECT_EQ(out, " 3.000000000000000e+00,N,1,0");
  EXPECT_EQ(RunExpr(one, out), 0);  // the program is kept for the next record
}
