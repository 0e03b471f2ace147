/*
 * Checks the interpreter's built-in functions by running small step programs through doRun1
 * instead of calling the functions from C++. Call builds such a program from a function name and
 * its arguments, then hands back the final stack depth, the top entry and the recorded message.
 * Str strips the quoting from that top entry and Shown formats it as a number for display, so
 * tables can hold plain expected texts. The error number, the message and the variables outlive a
 * run, which is why they are reset between checks.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "shell/shell.h"
#include "support/misc.h"
#include "testutil.h"
#include "vm/run.h"
#include "vm/values.h"
#include "vm/vars.h"

namespace {

// The depth sp tells success from refusal: 1 when the result has replaced the arguments, more when
// they were left in place.
struct Result {
  int sp;
  std::string top, msg;
};

// Calls =fn with the arguments as they would stand on the stack.
Result Call(const std::string& fn, std::vector<std::string> args) {
  Steps prog;
  for (const std::string& a : args) prog.push_back("PUSH " + a);
  // The count goes on top of the arguments, even when it is 0. MID with three arguments thus
  // starts from a stack of four entries.
  prog.push_back("PUSH " + std::to_string(args.size()));
  prog.push_back("=" + fn);
  prog.push_back("END");
  Stack stk = NewStack(30);
  // Without this reset, a message from an earlier call would be reported as this one's.
  errnum = 0;
  errmsg.reset();
  int sp = doRun1(prog, 0, stk);
  // An empty stack has no top entry, so the guard keeps index -1 from being read.
  return {sp, sp > 0 ? stk[sp - 1] : "", errmsg.value_or("")};
}

// Quotes inside the text survive: LEN of Q(a"b) is 3. In the hand-written "ABC"DE" the second
// quote ends the text, so its length is 3 as well.
std::string Q(const std::string& s) { return s2qs(s); }
std::string Str(const std::string& fn, std::vector<std::string> args) { return qs2s(Call(fn, args).top); }
std::string Shown(const std::string& fn, std::vector<std::string> args) { return fmtExpr(Call(fn, args).top); }

}  // namespace

// CHR wraps at 256, so 321 gives A (321 - 256 = 65). STR drops the minus sign when the digits
// shown are all zero: -0.4 without decimals gives 0, but -0.5 with one decimal keeps its sign.
TEST(Funcs, Substrings) {
  struct Case {
    const char* fn;
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {"MID", {Q("ABCDE"), "2", "3"}, "BCD"}, {"MID", {Q("ABCDE"), "0", "2"}, "AB"},
      {"MID", {Q("ABCDE"), "9", "2"}, ""},    {"MID", {Q("ABCDE"), "4", "9"}, "DE"},
      {"MID", {Q("ABCDE"), "2", "-1"}, ""},   {"LEFT", {Q("ABC"), "5"}, "ABC"},
      {"LEFT", {Q("ABC"), "-1"}, ""},         {"RIGHT", {Q("ABC"), "2"}, "BC"},
      {"RIGHT", {Q("ABC"), "0"}, ""},         {"RIGHT", {Q("ABC"), "7"}, "ABC"},
      {"TRIM", {Q(" \t A B \r\n")}, "A B"},  {"UCASE", {Q("abZ1")}, "ABZ1"},
      {"LCASE", {Q("ABz1")}, "abz1"},         {"CHR", {"65,N,2,0"}, "A"},
      {"CHR", {"321"}, "A"},                  {"CHR", {"0"}, ""},
      {"CHR", {"34"}, "\""},                  {"STR", {"3.14159,N,7,5", "8", "2"}, "    3.14"},
      {"STR", {"5"}, "     5"},               {"STR", {Q("42"), "3"}, " 42"},
      {"STR", {"5", "-4"}, "5   "},           {"STR", {"123456", "3"}, "123456"},
      {"STR", {"-0.4"}, "     0"},            {"STR", {"-0.004", "5", "2"}, " 0.00"},
      {"STR", {"-0.5", "3", "1"}, "-0.5"},    {"STR", {"1.5", "4", "-1"}, "1.500000"},
      {"COLOR", {"-1"}, "\x1b[0m"},           {"COLOR", {"300"}, "\x1b[47;1m\x1b[37;1m"},
      {"COLOR", {"30"}, "\x1b[41m\x1b[36;1m"},
      // Quotes inside, text after the closing quote, no quotes at all.
      {"MID", {Q("A\"BC\"D"), "2", "3"}, "\"BC"}, {"MID", {"\"ABC\"DE\"", "2", "5"}, "BC"},
      {"MID", {"ABCDE", "2", "2"}, "BC"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.fn, c.args), c.want) << c.fn << " " << c.args[0];
  // Only a width above 128 is too wide: a negative one left-justifies at any
  // width, and the decimals are written in full.
  EXPECT_EQ(Str("STR", {"5", "-129"}), "5" + std::string(128, ' '));
  // The limit is on the width argument, not on the length of the result: width 3 with 129 decimals
  // gives 131 characters.
  EXPECT_EQ(Str("STR", {"2", "3", "129"}), "2." + std::string(129, '0'));
  // The largest left-justified width accepted; the Errors test has -1000001 refused.
  EXPECT_EQ(Str("STR", {"5", "-1000000"}).size(), 1000000u);
  // The result replaces the arguments and the count.
  Result r = Call("MID", {Q("ABCDE"), "2", "3"});
  EXPECT_EQ(r.sp, 1);
  EXPECT_EQ(r.top, "\"BCD\"");
}

TEST(Funcs, Numbers) {
  struct Case {
    const char* fn;
    std::vector<std::string> args;
    // Leading blanks count, since they show the width of the result's type: SQR of 2.00 fills 11
    // characters, with the argument's two decimals.
    const char* shown;
  } cases[] = {
      {"LEN", {Q("")}, "  0"},
      {"LEN", {Q("a\"b")}, "  3"},
      {"LEN", {"\"ABC\"DE\""}, "  3"},
      {"LEN", {"5,N,1,0"}, "  7"},
      {"ASC", {Q("A")}, " 65"},
      {"ASC", {Q("\xe9x")}, " 233"},
      {"ASC", {Q("")}, "  0"},
      {"INSTR", {Q("HELLO"), Q("L")}, "  3"},
      {"INSTR", {Q("HELLO"), Q("Z")}, "  0"},
      {"INSTR", {Q("HELLO"), Q("")}, "  1"},
      {"INT", {"-2.7,N,4,1"}, " -2"},
      {"INT", {"-0.5,N,4,1"}, " 0"},
      {"INT", {"7.9,N,3,1"}, "  7"},
      {"ABS", {"-3.25,N,5,2"}, " 3.25"},
      {"SQR", {"16,N,2,0"}, "          4"},
      {"SQR", {"2.00,N,4,2"}, "       1.41"},
      {"VAL", {Q("  42  ")}, " 42"},
      {"VAL", {Q("12.50")}, " 12.50"},
      {"VAL", {Q("ABC")}, "  0"},
      {"VAL", {Q("Y")}, " 0"},
  };
  for (const Case& c : cases) {
    Result r = Call(c.fn, c.args);
    EXPECT_EQ(fmtExpr(r.top), c.shown) << c.fn << " " << c.args[0] << " -> " << r.top;
    EXPECT_EQ(r.msg, "") << c.fn;
  }
  // The value is random, so its range and its type are checked instead of a fixed text.
  Result r = Call("RND", {});
  int len, dec;
  double x = N_FmVTLD(r.top, len, dec);
  EXPECT_GE(x, 0);
  EXPECT_LE(x, 1);
  EXPECT_EQ(len, 8);
  EXPECT_EQ(dec, 6);
  EXPECT_EQ(Call("RND", {"5"}).msg, "");
}

TEST(Funcs, Errors) {
  struct Case {
    const char* fn;
    std::vector<std::string> args;
    const char* msg;
  } cases[] = {
      {"LEN", {}, "ARG ERROR LEN(str)"},
      {"DATE", {"1"}, "ARG ERROR DATE()"},
      {"MID", {Q("A"), "1"}, "ARG ERROR MID(str,start,len)"},
      {"TYPE3", {}, "ARG ERROR TEST3(str)"},
      {"STR", {"5", "200"}, "ARG ERROR STR() too wide"},
      {"STR", {"5", "129"}, "ARG ERROR STR() too wide"},
      {"STR", {"5", "-1000001"}, "ARG ERROR STR() too wide"},
      {"STR", {"5", "5", "1000001"}, "ARG ERROR STR() too wide"},
      {"SQR", {"-4"}, "SQR() OUT OF BOUNDS"},
      {"ABS", {Q("x")}, "*** SYNTAX ERROR *** "},
  };
  for (const Case& c : cases) {
    Result r = Call(c.fn, c.args);
    EXPECT_EQ(r.msg, c.msg) << c.fn;
    // A refused call leaves its arguments and the count on the stack: STR with two arguments ends
    // at depth 3. ABS fails with a syntax error instead, and its depth is not checked.
    if (std::string(c.fn) != "ABS") {
      EXPECT_EQ(r.sp, static_cast<int>(c.args.size()) + 1) << c.fn;
    }
  }
}

TEST(Funcs, Date) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char want[40];
  // tm_mon counts from 0 and tm_year from 1900, so a tm_year of 126 prints as 26.
  std::snprintf(want, sizeof want, "%02d/%02d/%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
  EXPECT_EQ(Str("DATE", {}), want);
}

TEST(Funcs, Listings) {
  TempDir tmp;
  // Made before a.dbf, yet expected after it: the listing does not follow the order of creation.
  WriteFile("b.dbf", "");
  WriteFile("a.dbf", "");
  WriteFile("c.txt", "");
  // A folder whose name fits the pattern *.dbf, to show that DIR passes over folders and SDIR
  // finds them.
  std::filesystem::create_directory("sub.dbf");
  EXPECT_EQ(Str("DIR", {Q("*.dbf")}), "a.dbf");
  // Every Call has a new stack, so the place in the listing is kept outside it. These calls depend
  // on their order: each goes on from the one before, and asking again past the end still gives
  // nothing.
  EXPECT_EQ(Str("DIR", {Q("")}), "b.dbf");
  EXPECT_EQ(Str("DIR", {Q("")}), "");
  EXPECT_EQ(Str("DIR", {Q("")}), "");
  EXPECT_EQ(Str("SDIR", {Q("*")}), "sub.dbf");
  EXPECT_EQ(Str("SDIR", {Q("")}), "");
}

TEST(Funcs, RunProgram) {
  EXPECT_EQ(Shown("RUN", {Q("true"), Q("")}), "     0");
  // The quoted part must reach sh as one argument. Split at the blank and stripped of its quotes,
  // it would run a bare exit, and the status would be 0 instead of 3.
  EXPECT_EQ(Shown("RUN", {Q("sh"), Q("-c \"exit 3\""), "0"}), "     3");
  // A program that cannot be started gives -1 as the result.
  EXPECT_EQ(Shown("RUN", {Q("no-such-program-xq7"), Q("")}), "    -1");
}

TEST(Funcs, EvalAndType3) {
  VarClear();
  PutV("X", 0, 0, "\"1+2\"");
  // &X: the variable's text evaluated as an expression.
  Steps prog{"PUSH X", "PUSH 1", "GETV", "=EVAL()", "END"};
  Stack stk = NewStack(30);
  errnum = 0;
  errmsg.reset();
  int sp = doRun1(prog, 0, stk);
  ASSERT_EQ(sp, 1);
  EXPECT_EQ(fmtExpr(stk[0]), " 3");
  // The whole value comes back, however long, its closing quote included.
  PutV("S", 0, 0, Q(std::string(300, 'A') + "\""));
  // X now holds the name S, so evaluating X's text fetches S: 300 letters and a quote, 301
  // characters.
  PutV("X", 0, 0, Q("S"));
  sp = doRun1(prog, 0, stk);
  ASSERT_EQ(sp, 1);
  EXPECT_EQ(qs2s(stk[0]), std::string(300, 'A') + "\"");
  stk[0].clear();

  PutV("X", 0, 0, "\"1+\"");
  errmsg.reset();
  doRun1(prog, 0, stk);
  EXPECT_EQ(errmsg.value_or(""), "*** SYNTAX ERROR *** 1+");

  EXPECT_EQ(Str("TYPE3", {Q("1+1")}), "N");
  EXPECT_EQ(Str("TYPE3", {Q("\"A\"")}), "C");
  EXPECT_EQ(Str("TYPE3", {Q("1 = 1")}), "L");
  Result r = Call("TYPE3", {Q("1+")});
  EXPECT_EQ(qs2s(r.top), "U");
  // TYPE3 answers U for a text that fails to evaluate and must leave no error behind. Call resets
  // errnum only before the run, so this sees what TYPE3 left.
  EXPECT_EQ(errnum, 0);
  r = Call("TYPE3", {Q("NOSUCH")});
  EXPECT_EQ(qs2s(r.top), "U");
  EXPECT_EQ(errnum, 0);
  VarClear();
}
