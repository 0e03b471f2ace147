/*
 * Compiles single expressions with doEval and compares the stack code as one joined string. The
 * tables fix operator order, the code of each kind of factor and the results for text that is not
 * wholly an expression. Two further tests cover the token limit and the time taken by deep
 * nesting.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "compiler/compile.h"
#include "shell/shell.h"

// The instructions of an expression before its END, joined by "|".
static std::string Eval(const std::string& text, int* rc = nullptr) {
  Steps steps;
  int r = doEval(text, 100, steps);
  if (rc) *rc = r;
  std::string s;
  // Writing i + 1 < size() leaves out the last step and also works for an empty list, where size()
  // - 1 would wrap around.
  for (size_t i = 0; i + 1 < steps.size(); ++i) s += (i ? "|" : "") + steps[i];
  if (r == 0 && !steps.empty()) {
    EXPECT_EQ(steps.back(), "END") << text;
  }
  return s;
}

struct Case {
  const char* text;
  const char* code;
};

// "^" groups from the right: 2 ^ 3 ^ 2 is 2 ^ 9. Unary minus binds tighter, so -2 ^ 2 gives 4.
// .NOT. applies before a comparison, and .OR. and .AND. share one level from left to right, so T
// .OR. F .AND. F is false.
TEST(Expr, PrecedenceAndAssociativity) {
  const Case cases[] = {
      {"1 + 2 * 3", "PUSH 1|S2N|PUSH 2|S2N|PUSH 3|S2N|MUL|ADD"},
      {"(1 + 2) * 3", "PUSH 1|S2N|PUSH 2|S2N|ADD|PUSH 3|S2N|MUL"},
      {"2 ^ 3 ^ 2", "PUSH 2|S2N|PUSH 3|S2N|PUSH 2|S2N|POW|POW"},
      {"10 - 4 - 3", "PUSH 10|S2N|PUSH 4|S2N|SUB|PUSH 3|S2N|SUB"},
      {"8 / 4 / 2", "PUSH 8|S2N|PUSH 4|S2N|DIV|PUSH 2|S2N|DIV"},
      {"-2 ^ 2", "PUSH 2|S2N|NEG|PUSH 2|S2N|POW"},
      {"2*-3", "PUSH 2|S2N|PUSH 3|S2N|NEG|MUL"},
      {"+X", "PUSH X|PUSH 1|GETV"},
      {".NOT. A = B", "PUSH A|PUSH 1|GETV|NOT|PUSH B|PUSH 1|GETV|CMP EQ"},
      {"T .OR. F .AND. F", "PUSH -1,L,1,0|PUSH 0,L,1,0|OR|PUSH 0,L,1,0|AND"},
      {"A+1 > B*2 .and. C", "PUSH A|PUSH 1|GETV|PUSH 1|S2N|ADD|PUSH B|PUSH 1|GETV|PUSH 2|S2N|MUL|CMP GT|PUSH C|PUSH 1|GETV|AND"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.code) << c.text;
}

// The tokenizer gives "<" and "=" separately, so a blank between them makes no difference.
TEST(Expr, Comparisons) {
  const Case cases[] = {
      {"1<=2", "PUSH 1|S2N|PUSH 2|S2N|CMP LE"}, {"1 < = 2", "PUSH 1|S2N|PUSH 2|S2N|CMP LE"},
      {"1>=2", "PUSH 1|S2N|PUSH 2|S2N|CMP GE"}, {"1<>2", "PUSH 1|S2N|PUSH 2|S2N|CMP NE"},
      {"1<2", "PUSH 1|S2N|PUSH 2|S2N|CMP LT"},  {"1>2", "PUSH 1|S2N|PUSH 2|S2N|CMP GT"},
      {"1=2", "PUSH 1|S2N|PUSH 2|S2N|CMP EQ"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.code) << c.text;
}

// The number before a call is its argument count. Named functions build it by addition: three
// arguments to MID give 2 + 1, while "$" pushes 3 directly. GETV takes the subscript count plus
// one, so X[2,3] pushes 3. "@" swaps its arguments for INSTR. DATE without parentheses is a
// variable, but EOF is a function either way.
TEST(Expr, Factors) {
  const Case cases[] = {
      {"\"a\"\"b\"", "PUSH \"a\"\"b\""},
      {"LEN(\"ab\")", "PUSH \"ab\"|PUSH 0|PUSH 1|ADD|=LEN"},
      {"mid(s, 1, 2)", "PUSH s|PUSH 1|GETV|PUSH 1|S2N|PUSH 2|S2N|PUSH 2|PUSH 1|ADD|=MID"},
      {"trim(name)", "PUSH name|PUSH 1|GETV|PUSH 0|PUSH 1|ADD|=TRIM"},
      {"$(\"abc\", 2, 3)", "PUSH \"abc\"|PUSH 2|S2N|PUSH 3|S2N|PUSH 3|=MID"},
      {"@(\"b\", \"abc\")", "PUSH \"abc\"|PUSH \"b\"|PUSH 2|=INSTR"},
      {"!(n)", "PUSH n|PUSH 1|GETV|PUSH 1|=UCASE"},
      {"*", "PUSH 0|=DELETED()"},
      {"#", "PUSH 0|=RECNO()"},
      {"t", "PUSH -1,L,1,0"},
      {"F", "PUSH 0,L,1,0"},
      {"DATE()", "PUSH 0|=DATE"},
      {"date", "PUSH DATE|PUSH 1|GETV"},
      {"EOF", "PUSH 0|=EOF"},
      {"eof()", "PUSH 0|=EOF"},
      {"&M", "PUSH M|PUSH 1|GETV|=EVAL()"},
      {"X[2,3]", "PUSH X|PUSH 2|S2N|PUSH 3|S2N|PUSH 3|GETV"},
      {"X[I]", "PUSH X|PUSH I|PUSH 1|GETV|PUSH 2|GETV"},
      {"B.NAME", "PUSH B.NAME|PUSH 1|GETV"},
      {"sgn(1)", "PUSH 1|S2N|PUSH 0|PUSH 1|ADD|=SGN"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.code) << c.text;
}

// Result 1 means that no expression starts the text; -1 means that one was read and tokens remain.
TEST(Expr, NotExpressionsAndLeftovers) {
  struct Bad {
    const char* text;
    int rc;
  } cases[] = {
      {"FOR", 1}, {"--1", 1}, {"(1", 1}, {")", 1},
      // The longest start that is an expression is taken; the rest is left over.
      {"LEN(1,)", -1}, {"X[1", -1}, {"1 +", -1}, {"1 < 2 < 3", -1}, {"1 2", -1},
  };
  for (const Bad& c : cases) {
    int rc = 0;
    Eval(c.text, &rc);
    EXPECT_EQ(rc, c.rc) << c.text;
  }
  EXPECT_EQ(errnum, 0);  // not reported: the callers decide
}

TEST(Expr, TooManyTokensIsRefused) {
  std::string text = "1";
  for (int i = 0; i < 50; ++i) text += "+1";  // 101 tokens
  int rc = 0;
  Eval(text, &rc);
  EXPECT_EQ(rc, 1);
}

// Forty-nine pairs around one digit make 99 tokens, deep nesting that still stays under a hundred.
TEST(Expr, DeepParenthesesParseQuickly) {
  // Every level is tried as the left side of "^" and again alone; without
  // remembering results this takes 2^49 steps.
  std::string text = std::string(49, '(') + "1" + std::string(49, ')');
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Eval(text), "PUSH 1|S2N");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
