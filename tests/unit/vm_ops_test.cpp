/*
 * Runs short programs of VM steps and checks what each operation leaves behind: the stack depth,
 * the top value as text, the error message and the printed output. Bin turns two operands and an
 * operation into steps; Exec adds END, runs the steps on a new stack and gathers the outcome.
 * Typed values are strings such as "7,N,1,0" or "-1,L,1,0", so most checks compare text. Options
 * and variables are global and outlive a run, so the variable test sets the talk option and clears
 * the variables itself.
 */
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "testutil.h"
#include "vm/run.h"
#include "vm/values.h"
#include "vm/vars.h"

namespace {

struct Result {
  int sp;
  std::string top, msg, out;
};

Result Exec(std::vector<std::string> prog) {
  prog.push_back("END");
  g_opt[OPT_CONSOLE] = 1;
  Stack stk = NewStack(30);
  // The error state is global: without this reset, a message from an earlier run would be returned
  // as this one's.
  errnum = 0;
  errmsg.reset();
  CaptureStdout cap;
  int sp = doRun1(prog, 0, stk);
  // An empty stack has no top entry to read, so top is then an empty text.
  Result r{sp, sp > 0 ? stk[sp - 1] : "", errmsg.value_or(""), cap.Take()};
  return r;
}

// Code for a binary operation on two literals (each typed by S2N unless quoted).
std::vector<std::string> Bin(const std::string& a, const std::string& b, const std::string& op) {
  // For 1, "2" and ADD the steps are PUSH 1, S2N, PUSH "2", ADD; the quotes stay in the pushed
  // value and mark it as text.
  std::vector<std::string> p{"PUSH " + a};
  if (a[0] != '"') p.push_back("S2N");
  p.push_back("PUSH " + b);
  if (b[0] != '"') p.push_back("S2N");
  p.push_back(op);
  return p;
}

}  // namespace

TEST(Ops, ArithmeticDisplay) {
  struct Case {
    const char *a, *b, *op, *shown;
  } cases[] = {
      {"1.5", "10", "ADD", " 11.5"},     {"2.5", "1.25", "MUL", "  3.125"}, {"10", "3", "DIV", " 3"},
      {"10", "8", "DIV", " 1"},         {"2", "3", "POW", "  8"},          {"1.5", "2", "POW", " 2.25"},
      {"2", "0.5", "POW", "  1"},       {"2", "10", "POW", "  1024"},      {"1.25", "3", "POW", " 1.953125"},
      {"10", "4", "SUB", " 6"},        {"1", "\"2\"", "ADD", " 3"},       {"99", "1", "ADD", " 100"},
      {"0", "-1", "MUL", "  0"},
  };
  for (const Case& c : cases) {
    Result r = Exec(Bin(c.a, c.b, c.op));
    EXPECT_EQ(r.sp, 1) << c.a << c.op << c.b;
    // Leading blanks are part of the expected display. The decimals shown depend on the operation:
    // 2.5 times 1.25 shows three (1 + 2), while 10 / 3 shows none.
    EXPECT_EQ(fmtExpr(r.top), c.shown) << c.a << c.op << c.b << " -> " << r.top;
    EXPECT_EQ(r.msg, "");
  }
  // 10 / 8 keeps its value: times 8 displays 10.
  Result r = Exec({"PUSH 10", "S2N", "PUSH 8", "S2N", "DIV", "PUSH 8", "S2N", "MUL"});
  // The quotient is 1.25 although it displays as 1; had it been cut to 1, this would show 8.
  EXPECT_EQ(fmtExpr(r.top), " 10");
  r = Exec({"PUSH 5", "S2N", "NEG"});
  EXPECT_EQ(fmtExpr(r.top), "-5");
}

TEST(Ops, StringsAndComparison) {
  EXPECT_EQ(Exec(Bin("\"AB\"", "\"CD\"", "ADD")).top, "\"ABCD\"");
  // A text on the left takes in the number's whole stored form, with its type, length and
  // decimals.
  EXPECT_EQ(Exec(Bin("\"AB\"", "1", "ADD")).top, "\"AB1,N,1,0\"");
  // Quotes inside a text, and what follows a text's closing quote, come out as
  // unquoting and quoting again make them.
  EXPECT_EQ(Exec(Bin("\"A\"\"B\"", "\"C\"\"\"", "ADD")).top, "\"A\"\"BC\"\"\"");
  EXPECT_EQ(Exec(Bin("\"AB\"CD\"", "\"EF\"", "ADD")).top, "\"ABEF\"");
  EXPECT_EQ(Exec(Bin("\"\"", "\"\"", "ADD")).top, "\"\"");
  struct Case {
    const char *a, *b, *rel;
    bool holds;
  } cases[] = {
      {"\"ABC\"", "\"ABD\"", "LT", true}, {"\"AB\"", "\"ABC\"", "LT", true}, {"\"AB\"", "\"AB \"", "EQ", false},
      {"\"AB\"", "\"AB \"", "GT", true},  {"5", "\"5\"", "EQ", true},       {"\"5\"", "5", "EQ", false},
      {"1", "2", "LE", true},             {"2", "2", "GE", true},           {"2", "3", "NE", true},
      {"3", "2", "GT", true},
  };
  // Operand order matters when types are mixed: 5 EQ "5" holds, but "5" EQ 5 does not. A trailing
  // blank counts too, so "AB" and "AB " differ.
  for (const Case& c : cases) {
    std::vector<std::string> p = Bin(c.a, c.b, std::string("CMP ") + c.rel);
    EXPECT_EQ(Exec(p).top, c.holds ? "-1,L,1,0" : "0,L,1,0") << c.a << c.rel << c.b;
  }
  // Every relation on a smaller, an equal and a greater value, as numbers and as texts.
  const char* const rels[] = {"LE", "GE", "NE", "EQ", "LT", "GT"};
  for (int d = -1; d <= 1; ++d)
    for (int k = 0; k < 6; ++k) {
      // Must keep the order of rels, since k indexes both. The left operand is 4, 5 or 6 against
      // 5; single digits sort alike as numbers and as texts.
      const bool holds[] = {d <= 0, d >= 0, d != 0, d == 0, d < 0, d > 0};
      const std::string x = std::to_string(5 + d), q = "\"" + x + "\"";
      for (bool text : {false, true}) {
        std::vector<std::string> p = Bin(text ? q : x, text ? "\"5\"" : "5", std::string("CMP ") + rels[k]);
        EXPECT_EQ(Exec(p).top, holds[k] ? "-1,L,1,0" : "0,L,1,0") << x << rels[k] << text;
      }
    }
  // 0.1 + 0.2 = 0.3 through the text form of the sum.
  EXPECT_EQ(Exec({"PUSH 0.1", "S2N", "PUSH 0.2", "S2N", "ADD", "PUSH 0.3", "S2N", "CMP EQ"}).top, "-1,L,1,0");
  // T < F: logicals compare as -1 and 0.
  EXPECT_EQ(Exec({"PUSH -1,L,1,0", "PUSH 0,L,1,0", "CMP LT"}).top, "-1,L,1,0");
  EXPECT_EQ(Exec({"PUSH nan", "PUSH 1", "CMP EQ"}).top, "0,L,1,0");
  EXPECT_EQ(Exec({"PUSH nan", "PUSH 1", "CMP NE"}).top, "-1,L,1,0");
  // An unknown relation leaves false on the stack as well as the message. PC is 2 because the
  // pushes are steps 0 and 1.
  Result r = Exec({"PUSH 1", "PUSH 2", "CMP XX"});
  EXPECT_EQ(r.top, "0,L,1,0");
  EXPECT_EQ(r.msg, "INTERNAL ERROR PC=00002 STEP=[CMP XX] 2");
}

TEST(Ops, Logic) {
  EXPECT_EQ(Exec({"PUSH -1,L,1,0", "PUSH 0,L,1,0", "OR", "PUSH 0,L,1,0", "AND"}).top, "0,L,1,0");
  // A text counts as false here, so NOT makes it true.
  EXPECT_EQ(Exec({"PUSH \"X\"", "NOT"}).top, "-1,L,1,0");
  EXPECT_EQ(Exec({"PUSH 2", "S2N", "PUSH y", "AND"}).top, "-1,L,1,0");
}

TEST(Ops, Errors) {
  Result r = Exec(Bin("1", "0", "DIV"));
  EXPECT_EQ(r.msg, "*** ZERO DIVIDE ");
  // The failed divide leaves the depth at two, where a completed one leaves one.
  EXPECT_EQ(r.sp, 2);
  EXPECT_EQ(Exec({"PUSH 1", "ADD"}).msg, "INTERNAL ERROR PC=00001 STEP=[ADD] 1");
  EXPECT_EQ(Exec({"NEG"}).msg, "INTERNAL ERROR PC=00000 STEP=[NEG] 1");
  // The count on top includes the name itself, so 4 asks for more values than the single X below
  // it.
  EXPECT_EQ(Exec({"PUSH X", "PUSH 4", "GETV"}).msg, "INTERNAL ERROR PC=00002 STEP=[GETV] 2");
  EXPECT_EQ(Exec(Bin("\"A\"", "2", "POW")).msg, "*** SYNTAX ERROR *** ");
}

TEST(Ops, NamesAndStore) {
  VarClear();
  g_opt[OPT_TALK] = 1;
  // STORE takes the value, the name and the count, and leaves nothing. The name x is found as X
  // afterwards.
  Result r = Exec({"PUSH 5", "S2N", "PUSH x", "PUSH 1", "STORE"});
  EXPECT_EQ(r.out, " 5\n");
  EXPECT_EQ(r.sp, 0);
  EXPECT_EQ(VarGetProp(VarNum("X"), VP_LEN), 10);
  g_opt[OPT_TALK] = 0;
  r = Exec({"PUSH 6", "S2N", "PUSH X", "PUSH 1", "STORE"});
  EXPECT_EQ(r.out, "");
  r = Exec({"PUSH \"v\"", "PUSH y", "PUSH 1", "PUTV", "PUSH Y", "PUSH 1", "GETV"});
  EXPECT_EQ(r.top, "\"v\"");
  EXPECT_EQ(r.sp, 1);
  // Subscripts: X[i] is element (0, i), X[i, j] element (i, j).
  VarDim("ARR", 2, 3);
  // Count 3 means a name with two subscripts, count 2 a name with one. "E" goes to (1, 2) and "F"
  // to (0, 2), because 2.7 is cut to 2; rounded to 3, the later read of ARR[2] would miss it.
  r = Exec({"PUSH \"E\"", "PUSH ARR", "PUSH 1", "PUSH 2", "PUSH 3", "PUTV", "PUSH \"F\"", "PUSH arr", "PUSH 2.7",
           "PUSH 2", "PUTV", "PUSH ARR", "PUSH 1", "PUSH 2", "PUSH 3", "GETV", "PUSH ARR", "PUSH 2", "PUSH 2",
           "GETV", "ADD"});
  EXPECT_EQ(r.top, "\"EF\"");
  EXPECT_EQ(r.msg, "");
  // The echo comes also when the store fails.
  g_opt[OPT_TALK] = 1;
  r = Exec({"PUSH 1", "S2N", "PUSH ARR", "PUSH 9", "PUSH 9", "PUSH 3", "STORE"});
  EXPECT_EQ(r.out, " 1\n");
  EXPECT_EQ(r.msg, "OUT OF BOUNDS ");
  r = Exec({"PUSH NOPE", "PUSH 1", "GETV"});
  EXPECT_EQ(r.msg, "VARIABLE CANNOT BE FOUND NOPE");
  VarClear();
}

TEST(Ops, LiteralsAndCounters) {
  // The fields are value, type, length and decimals: 12.50 has five characters, two of them after
  // the point.
  EXPECT_EQ(Exec({"PUSH 12.50", "S2N"}).top, "12.50,N,5,2");
  EXPECT_EQ(Exec({"PUSH 7", "S2N"}).top, "7,N,1,0");
  EXPECT_EQ(Exec({"PUSH 2", "INC"}).top, "3");
  // The fraction is dropped: 2.9 gives 3, just as 2 does, where rounding first would give 4.
  EXPECT_EQ(Exec({"PUSH 2.9", "INC"}).top, "3");
  EXPECT_EQ(Exec({"PUSH 0", "DEC"}).top, "-1");
}
