/*
 * Exercises the routines that cut a delimited text line into pieces. One measures a quoted string,
 * one the run of characters before a delimiter, and getCSV splits a whole line up to a maximum
 * number of pieces. Tables of inputs and expected results drive most checks, and the splitting
 * tests go through Split, which also compares the returned count with the vector.
 */
#include <gtest/gtest.h>

#include "db/sdf.h"

using Pieces = std::vector<std::string>;

static Pieces Split(std::string_view line, std::string_view delim = ",", int max = 32) {
  // The vector starts with an old entry, so a getCSV that appended instead of replacing would
  // return a piece too many.
  Pieces out{"left over"};
  int n = getCSV(line, delim, max, out);
  EXPECT_EQ(n, static_cast<int>(out.size()));
  return out;
}

// The length includes both outer quotes, and a doubled quote inside counts as two characters. Zero
// means that the text does not start with a quote or that the string is never closed.
TEST(Sdf, QuotedStringLength) {
  struct Case {
    const char* text;
    int len;
  } cases[] = {
      {"\"abc\"", 5},          {"\"abc\",x", 5},     {"\"a\"\"b\"", 6},
      {"\"\"", 2},             {"\"\"\"\"", 4},      {"\"abc", 0},
      {"\"a\"\"", 0},          {"abc\"", 0},         {"", 0},
      {" \"a\"", 0},           {"\"x,y\"z", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(is_string(c.text), c.len) << c.text;
}

TEST(Sdf, NotDelim) {
  EXPECT_EQ(is_notDelim("ab,c", ","), 2);
  EXPECT_EQ(is_notDelim("abc", ","), 3);
  EXPECT_EQ(is_notDelim(",a", ","), 0);
  // A lone semicolon is ordinary text when the delimiter is two of them, so the count runs on to
  // 3.
  EXPECT_EQ(is_notDelim("a;b;;c", ";;"), 3);
  EXPECT_EQ(is_notDelim("", ","), 0);
}

TEST(Sdf, SplitsLines) {
  struct Case {
    const char* line;
    const char* delim;
    Pieces want;
  } cases[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {"a,b,", ",", {"a", "b"}},
      {",a", ",", {"", "a"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"  a  ,\tb", ",", {"a  ", "b"}},
      {"\"x,y\",2", ",", {"\"x,y\"", "2"}},
      {"\"say \"\"hi\"\"\" , 3", ",", {"\"say \"\"hi\"\"\"", "3"}},
      {"1,\"ab\"cd,e", ",", {"1", "\"ab\""}},
      {"\"open,b", ",", {"\"open", "b"}},
      {"", ",", {}},
      {"   ", ",", {""}},
      {"a;;b;c;;d", ";;", {"a", "b;c", "d"}},
      {"Smith; 12.50", ";", {"Smith", "12.50"}},
      // A blank or a tab as the delimiter is never passed over as a blank.
      {"a\tb\tc", "\t", {"a", "b", "c"}},
      {"AB   \t  12.50\tT", "\t", {"AB   ", "12.50", "T"}},
      {" \t1", "\t", {"", "1"}},
      {"a b", " ", {"a", "b"}},
      {"a  b", " ", {"a", "", "b"}},
      {"a \t b", " \t ", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.line, c.delim), c.want) << c.line;
}

TEST(Sdf, StopsAtTheMaximum) {
  std::string line;
  for (int i = 0; i < 40; ++i) line += (i ? "," : "") + std::to_string(i);
  Pieces got = Split(line, ",", 32);
  ASSERT_EQ(got.size(), 32u);
  EXPECT_EQ(got.front(), "0");
  EXPECT_EQ(got.back(), "31");
  // A maximum of 0 gives no pieces, yet the old content must still be emptied.
  EXPECT_EQ(Split("a,b", ",", 0), Pieces{});
}
