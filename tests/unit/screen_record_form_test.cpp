/*
 * Tests how the record form checks, shows and stores edited values, and what its commands do
 * without a table or when the keys run out. The value tests call the helpers directly on a small
 * table opened in the work area, while the command tests run EDIT and BROWSE as statements with
 * keys on standard input.
 */
#include <gtest/gtest.h>

#include "screen/record_form.h"
#include "screen_util.h"

using namespace scrtest;

// The sign takes one of the n positions: -9.5 fits in 2, but -10 needs 3. Decimals do not count,
// so 99.5 fits in 2 as well.
TEST(Edit, InRangeCountsTheMinusSign) {
  struct Case {
    int n;
    double x;
    bool fits;
  } cases[] = {
      {2, 99.5, true}, {2, 100, false}, {2, 123, false}, {2, -9.5, true},
      {2, -10, false}, {1, 0, true},    {0, 0.5, true},
  };
  for (const Case& c : cases) EXPECT_EQ(inRange(c.n, c.x), c.fits) << c.n << " " << c.x;
}

// A number has len - dec - 1 integer positions, the 1 being the point: AMT has 5 - 2 - 1 = 2, P
// has 1, and Q has -1, so Q gives -1 and its text stays as typed.
TEST(Edit, ShowValReformatsNumbersOnly) {
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"AMT", 'N', 5, 2}, {"NAME", 'C', 5, 0}, {"P", 'N', 4, 2}, {"Q", 'N', 2, 2}}, {{}});
  ASSERT_EQ(dbOpen(-1, "T.dbf"), 0);
  struct Case {
    const char* typed;
    int field;
    const char* shown;
    int rc;
  } cases[] = {
      {"123  ", 0, "*****", 0},  // 123 needs 3 integer positions, the field has 2
      {"-9.5 ", 0, "-9.50", 0},
      {"-10  ", 0, "*****", 0},
      {"99.5 ", 0, "99.50", 0},
      {"abc  ", 0, " 0.00", 0},
      {"9.996", 2, "****", 0},   // rounds to 10.00, wider than the field
      {"-0  ", 2, "0.00", 0},    // a zero has no sign, so it fits
      {"ab c ", 1, "ab c ", 0},  // other types unchanged
      {".5", 3, ".5", -1},       // no integer position at all
  };
  for (const Case& c : cases) {
    std::string text = c.typed;
    CaptureStdout cap;
    EXPECT_EQ(showVal(1, 10, text, c.field), c.rc) << c.typed;
    cap.Take();
    EXPECT_EQ(text, c.shown) << c.typed;
  }
}

TEST(Edit, PutValKeepsTextAsTypedAndOverflowAsStars) {
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"NAME", 'C', 6, 0}, {"P", 'N', 4, 2}, {"OK", 'L', 1, 0}}, {{"x", "1", "T"}});
  ASSERT_EQ(dbOpen(-1, "T.dbf"), 0);
  // The edPutVal calls stand between dbRepl0 and dbReplace, and the values are read back only
  // after dbReplace.
  dbRepl0(-1);
  edPutVal(0, "\"a\"b");
  edPutVal(1, "****");
  edPutVal(2, "y");
  dbReplace(-1);
  EXPECT_EQ(dbVal(-1, 0), "\"a\"b  ");
  EXPECT_EQ(dbVal(-1, 1), "****");
  EXPECT_EQ(dbVal(-1, 2), "y");
  dbRepl0(-1);
  edPutVal(1, "3.5 ");
  dbReplace(-1);
  EXPECT_EQ(dbVal(-1, 1), "3.50");
}

TEST(Edit, WithoutATableNothingIsShown) {
  TempDir tmp;
  Env env;
  Keys k("");
  EXPECT_EQ(Exec({"EDIT"}), "");
  EXPECT_EQ(errmsg.value_or(""), "NO DATABASE FILE IN USE ");
  // Exec clears errmsg before it runs, so this second message must come from BROWSE itself.
  EXPECT_EQ(Exec({"BROWSE"}), "");
  EXPECT_EQ(errmsg.value_or(""), "NO DATABASE FILE IN USE ");
}

TEST(Edit, EndOfInputLeavesTheRecordUnchanged) {
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"NAME", 'C', 6, 0}}, {{"ann"}});
  Exec({"USE T"});
  Keys k("zz" + kCtrlU);  // the keys run out: Ctrl-Q
  Exec({"EDIT"});
  EXPECT_EQ(dbVal(-1, 0), "ann   ");
  // Neither the typed text nor a deletion mark may remain from the keys before the input ended.
  EXPECT_EQ(dbDELETED(-1), 0);
  Exec({"USE"});
  EXPECT_EQ(ReadTable("T.dbf")[0], (std::vector<std::string>{" ", "ann   "}));
}
