/*
 * Checks how text is cut into typed tokens and how the matchers then consume them. txt2tkn and
 * prog2tkn append to a Tokens object within a budget and flag what did not fit. The matchers walk
 * that object through a shared position and hand back the matched text.
 */
#include <gtest/gtest.h>

#include "compiler/tokenizer.h"
#include "compiler/token_match.h"

// "type:text" for every token, joined by " | ".
static std::string Show(const Tokens& t) {
  std::string s;
  for (size_t i = 0; i < t.typ.size(); ++i) s += (i ? " | " : "") + std::to_string(t.typ[i]) + ":" + t.txt[i];
  return s;
}

static std::string Lex(const std::string& text) {
  Tokens t;
  prog2tkn(text, 100, t);
  EXPECT_FALSE(t.overflow) << text;
  return Show(t);
}

// Types seen here are 0 for symbols, 1 strings, 2 numbers, 3 identifiers, 4 keywords and 9 for a
// newline. Dots belong to names, so A.AND.B is one identifier unless blanks set the operator
// apart. An exponent needs digits: 2e splits into 2 and e. An unclosed quote becomes a lone
// symbol.
TEST(Tokenizer, TokenShapes) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"x = 1.5E+3", "3:x | 0:= | 2:1.5E+3"},
      {"A.AND.B", "3:A.AND.B"},
      {"A .and. B", "3:A | 0:.and. | 3:B"},
      {".Or. .NOT.x", "0:.Or. | 0:.NOT. | 3:x"},
      {"<=", "0:< | 0:="},
      {"trim(name)", "4:TRIM | 0:( | 3:name | 0:)"},
      {"TRI Len", "3:TRI | 4:LEN"},
      {"\"ab\"\"c\"x", "1:\"ab\"\"c\" | 3:x"},
      {"\"never closed", "0:\" | 3:never | 3:closed"},
      {".5 -5", "0:. | 2:5 | 0:- | 2:5"},
      {"12 3.25 7. 2e 1e-2", "2:12 | 2:3.25 | 2:7. | 2:2 | 3:e | 2:1e-2"},
      {"B:NAME.DBF _a1 X[1]", "3:B:NAME.DBF | 3:_a1 | 3:X | 0:[ | 2:1 | 0:]"},
      {" \t? 1\r", "0:? | 2:1"},
      {"a\nb", "3:a | 9:\n | 3:b"},
      {"\xC3\xA9", "0:\xC3 | 0:\xA9"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Lex(c.text), c.tokens) << c.text;
}

// txt2tkn keeps keywords as plain identifiers in their own case; prog2tkn marks them and turns
// them to upper case.
TEST(Tokenizer, OnlyProgTokensMarkKeywords) {
  Tokens t;
  txt2tkn("trim for", 100, t);
  EXPECT_EQ(Show(t), "3:trim | 3:for");
  EXPECT_EQ(is_kw("type3"), 1);
  EXPECT_EQ(is_kw("EVAL"), 0);
  for (const char* kw : {"ABS", "DATE", "INT", "RND", "SGN", "SIN", "SQR", "LEN", "MID", "INSTR", "UCASE", "LCASE",
                         "CHR", "COLOR", "INKEY", "ASC", "LEFT", "RIGHT", "VAL", "STR", "FREEFILE", "EOF", "RUN",
                         "DIR", "SDIR", "RECNO", "DELETED", "TEST", "TRIM", "TYPE3", "NEXT", "ALL", "RECORD", "FOR",
                         "TO"})
    EXPECT_EQ(is_kw(kw), 1) << kw;
}

TEST(Tokenizer, BudgetStopsAndFlagsLeftoverTokens) {
  Tokens t;
  EXPECT_EQ(txt2tkn(std::string(120, '+'), 100, t), 100);
  EXPECT_EQ(t.typ.size(), 100u);
  EXPECT_TRUE(t.overflow);

  // Blanks after the last token that fits are not leftovers, so the flag stays clear.
  Tokens exact;
  EXPECT_EQ(txt2tkn(std::string(100, '+') + "   ", 100, exact), 100);
  EXPECT_FALSE(exact.overflow);

  // Tokens are appended after those already held (continued lines).
  Tokens more;
  txt2tkn("a b", 100, more);
  // The budget and the result count only the tokens added by this call, not the two already held.
  EXPECT_EQ(prog2tkn("len c", 1, more), 1);
  EXPECT_EQ(Show(more), "3:a | 3:b | 4:LEN");
  EXPECT_TRUE(more.overflow);
}

// A pattern longer than four letters also matches any beginning of at least four: ENDD fits ENDDO,
// but DIS does not fit DISPLAY. Shorter patterns must match in full, and case is ignored.
TEST(Matchers, FourLetterRule) {
  struct Case {
    const char* token;
    const char* pattern;
    int match;
  } cases[] = {
      {"DISP", "DISPLAY", 1}, {"disp", "DISPLAY", 1}, {"Display", "DISPLAY", 1}, {"DIS", "DISPLAY", 0},
      {"DISPLAYS", "DISPLAY", 0}, {"DISX", "DISPLAY", 0}, {"ENDD", "ENDDO", 1}, {"ON", "ON", 1},
      {"O", "ON", 0}, {"GOTO", "GO", 0}, {"T", "T", 1}, {"t", "T", 1}, {"TO", "T", 0}, {"?", "?", 1},
      {".and.", ".AND.", 1}, {"", "ON", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Match4(c.token, c.pattern), c.match) << c.token << " / " << c.pattern;
}

// A successful matcher returns 1, stores the text and moves the position by one token. A failed
// one leaves both untouched, so alternatives can be tried in turn from the same place.
TEST(Matchers, LiteralAndTypedMatchers) {
  Tokens t;
  prog2tkn("Displ name len FOR 5 \"s\"", 100, t);
  int pos = 0;
  std::string r = "untouched";
  EXPECT_EQ(isMatch("LIST", pos, t, r), 0);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(r, "untouched");
  EXPECT_EQ(isMatch("DISPLAY", pos, t, r), 1);
  EXPECT_EQ(r, "Displ");  // the text as written, not the pattern
  EXPECT_EQ(pos, 1);

  EXPECT_EQ(getKW(pos, t, r), 0);  // an identifier is not a keyword
  EXPECT_EQ(getID(pos, t, r), 1);
  EXPECT_EQ(r, "name");
  EXPECT_EQ(getID(pos, t, r), 0);  // nor a keyword an identifier
  EXPECT_EQ(getKWName(pos, t, r), 1);
  EXPECT_EQ(r, "LEN");
  EXPECT_EQ(getKWName(pos, t, r), 0);  // clause words are never names
  // FOR, just refused as a name, is still accepted as a keyword.
  EXPECT_EQ(getKW(pos, t, r), 1);
  EXPECT_EQ(getSTR(pos, t, r), 0);
  EXPECT_EQ(getNUM(pos, t, r), 1);
  EXPECT_EQ(getSTR(pos, t, r), 1);
  EXPECT_EQ(r, "\"s\"");
  EXPECT_EQ(pos, 6);
  // The end matches nothing.
  EXPECT_EQ(getID(pos, t, r) + getKW(pos, t, r) + getNUM(pos, t, r) + getSTR(pos, t, r) + isMatch("X", pos, t, r), 0);
  EXPECT_EQ(pos, 6);
}
