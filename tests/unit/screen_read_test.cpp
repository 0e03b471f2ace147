#include <gtest/gtest.h>

#include "screen/runscr.h"
#include "screen/xq7read.h"
#include "screen_util.h"
#include "vm/values.h"

using namespace scrtest;

TEST(Read, FmtShowsNumbersInTheirWidthAndStarsOnOverflow) {
  struct Case {
    const char* value;
    char type;
    int len, dec;
    const char* shown;
  } cases[] = {
      {" 1.250000000000000e+01", 'N', 10, 2, "     12.50"},
      {"   -3", 'N', 5, 1, " -3.0"},
      {"99999", 'N', 5, 2, "**.00"},   // "99999.00" is longer than the 5 typed
      {"1e10 ", 'N', 5, 0, "*****"},   // no point: every character a star
      {"991", 'N', 3, 0, "991"},       // fits once the sign blank is left out
      {"99.99", 'N', 5, 2, "99.99"},
      {"-0.4", 'N', 4, 0, "   0"},     // a zero has no sign
      {"abc  ", 'C', 5, 0, "abc  "},
      {"T", 'L', 1, 0, "T"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetDisplayText(c.value, c.type, c.len, c.dec), c.shown) << c.value;
}

TEST(Read, AtPlacesFieldsAfterTheSayAndClamps) {
  TempDir tmp;
  Env env;
  Exec({"STORE \"abc\" TO X", "STORE 12.5 TO N", "STORE T TO OK"});
  std::string out = Exec({"@ 5,10 SAY \"Name: \" GET x", "@ 5,78 GET N", "@ -2,3 GET OK",
                         "@ 7,2 SAY 12.5", "@ 8,2 SAY T", "@ 9,2 GET X"});
  ASSERT_EQ(AtCount(), 4);
  EXPECT_EQ(AtVar(0).name, "X");
  EXPECT_EQ(AtVar(0).row, 5);
  EXPECT_EQ(AtVar(0).col, 16);
  EXPECT_EQ(AtVar(1).col, 76);
  EXPECT_EQ(AtVar(1).text, "      12.5");
  EXPECT_EQ(AtVar(2).row, 0);
  EXPECT_EQ(AtVar(3).col, 2);  // only a SAY of the same statement moves a GET
  EXPECT_NE(out.find(E + "[6;11HName: " + E + "[6;17Habc"), std::string::npos) << out;
  EXPECT_NE(out.find(E + "[8;3H 12.5"), std::string::npos) << out;
  EXPECT_NE(out.find(E + "[9;3H.T."), std::string::npos) << out;
  Exec({"@ 1,1 GET NOSUCH"});
  EXPECT_EQ(errmsg.value_or(""), "VARIABLE CANNOT BE FOUND NOSUCH");
  EXPECT_EQ(AtCount(), 4);
  Exec({"CLEAR GETS"});
  EXPECT_EQ(AtCount(), 0);
  Exec({"STORE 1 TO X", "@ 1,1 GET X"});
  Exec({"ERASE"});
  EXPECT_EQ(AtCount(), 0);
  Exec({"STORE 1 TO X", "@ 1,1 GET X", "CLEAR"});
  EXPECT_EQ(AtCount(), 0);
  Exec({"STORE 1 TO X"});
  for (int i = 0; i < 64; ++i) Exec({"@ 1,1 GET X"});
  EXPECT_EQ(AtCount(), kMaxGets);  // the 64th is ignored
}

TEST(Read, ColonMovesTheFieldRightByOne) {
  TempDir tmp;
  Env env(1);
  Exec({"STORE \"abc\" TO X"});
  std::string out = Exec({"@ 5,10 SAY \"Name: \" GET X"});
  EXPECT_NE(out.find(E + "[6;17H:abc:"), std::string::npos) << out;
  Keys k("z" + kCtrlW);
  out = Exec({"READ"});
  // The cursor stands on the field's first character, after the colon.
  EXPECT_NE(out.find(E + "[6;17H:abc:" + E + "[6;18H"), std::string::npos) << out;
}

TEST(Read, MovesWithEnterUpDownAndWritesBack) {
  TempDir tmp;
  Env env;
  Exec({"STORE \"aaaa\" TO A", "STORE \"bbbb\" TO B", "STORE \"cccc\" TO C"});
  Exec({"@ 1,0 GET A", "@ 2,0 GET B", "@ 3,0 GET C"});
  // Enter to B, Down to C, Up back to B, type there, Enter to C, Enter past the
  // last: READ ends (CONFIRM off) and writes every value.
  Keys k(kEnter + kDown + kUp + "X" + kEnter + "Y" + kEnter);
  Exec({"READ"});
  EXPECT_EQ(VarGet("A"), "aaaa");
  EXPECT_EQ(VarGet("B"), "Xbbb");
  EXPECT_EQ(VarGet("C"), "Yccc");
  EXPECT_EQ(AtCount(), 0);
}

TEST(Read, CtrlQLeavesEverythingUnchanged) {
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"NAME", 'C', 6, 0}, {"QTY", 'N', 5, 1}}, {{"ann", "4"}});
  ASSERT_EQ(dbOpen(-1, "T.dbf"), 0);
  Exec({"STORE \"xx\" TO M"});
  Exec({"@ 1,0 GET NAME", "@ 2,0 GET QTY", "@ 3,0 GET M"});
  Keys k("bob" + kEnter + "9" + kEnter + kCtrlQ);
  std::string out = Exec({"READ"});
  EXPECT_EQ(VarGet("M"), "xx");
  EXPECT_EQ(dbVal(-1, 0), "ann   ");
  EXPECT_EQ(dbVal(-1, 1), "  4.0");
  EXPECT_EQ(AtCount(), 0);
  EXPECT_EQ(out.substr(out.size() - 8), E + "[24;1H\n");
  dbClose(-1);
  EXPECT_EQ(ReadTable("T.dbf")[0], (std::vector<std::string>{" ", "ann   ", "  4.0"}));
}

TEST(Read, WritesFieldsAndVariablesOfEveryType) {
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"NAME", 'C', 6, 0}, {"QTY", 'N', 5, 1}, {"OK", 'L', 1, 0}},
            {{"ann", "4", "F"}});
  ASSERT_EQ(dbOpen(-1, "T.dbf"), 0);
  Exec({"STORE 1.25 TO N", "STORE F TO Y", "STORE T TO Z", "STORE \"dup\" TO NAME"});
  Exec({"@ 1,0 GET NAME", "@ 2,0 GET QTY", "@ 3,0 GET OK", "@ 4,0 GET N", "@ 5,0 GET Y",
       "@ 6,0 GET Z"});
  ASSERT_EQ(AtCount(), 6);
  EXPECT_EQ(AtVar(0).len, 6);  // the field, not the variable of the same name
  // A quote typed is kept; QTY becomes 12.5; OK "y"; N 999999999 (shown as stars);
  // Y "y" is true, Z "n" false.
  Keys k("O\"Neil" + kIns + kDel + kDel + kDel + kDel + kDel + "12.5" + kIns + kEnter + "T" +
         std::string(10, '\x7f') + " 999999999" + "y" + "n");
  std::string out = Exec({"READ"});
  EXPECT_EQ(VarGet("NAME"), "dup");
  EXPECT_DOUBLE_EQ(std::atof(VarGet("N").c_str()), 999999999);
  EXPECT_EQ(VarGet("Y"), "T");
  EXPECT_EQ(VarGet("Z"), "F");
  EXPECT_NE(out.find("*******.00"), std::string::npos);  // 99999.00 does not fit in 10
  dbClose(-1);
  EXPECT_EQ(ReadTable("T.dbf")[0], (std::vector<std::string>{" ", "O\"Neil", " 12.5", "T"}));
}

TEST(Read, PicturesFilterTypedKeys) {
  TempDir tmp;
  Env env;
  Exec({"STORE \"    \" TO U", "STORE \"    \" TO D"});
  Exec({"@ 1,0 GET U PICTURE \"!!!!\"", "@ 2,0 GET D PICTURE \"9999\""});
  Keys k("ab1c" + std::string("1x2y3z4"));
  Exec({"READ"});
  EXPECT_EQ(VarGet("U"), "AB1C");
  EXPECT_EQ(VarGet("D"), "1234");
}

TEST(Read, PassesOverFieldsThatTakeNoInput) {
  TempDir tmp;
  {
    Env env;
    Exec({"STORE \"ab\" TO A", "STORE \"cd\" TO B", "STORE \"ef\" TO C"});
    Exec({"@ 1,0 GET A", "@ 2,0 GET B PICTURE \"--\"", "@ 3,0 GET C"});
    // Enter passes B going down; Up from C passes B going up, onto A.
    Keys k(kEnter + kUp + "X" + kEnter + "Y" + kEnter);
    Exec({"READ"});
    EXPECT_EQ(VarGet("A"), "Xb");
    EXPECT_EQ(VarGet("C"), "Yf");
  }
  {
    // With CONFIRM on and no field taking input READ still ends.
    Env env(0, 0, 1);
    Exec({"STORE \"ab\" TO A", "@ 1,0 GET A PICTURE \"/\"", "@ 2,0 GET A PICTURE \"..\""});
    Keys k("");
    Exec({"READ"});
    EXPECT_EQ(AtCount(), 0);
  }
}

TEST(Read, ConfirmKeepsReadOnTheLastField) {
  TempDir tmp;
  Env env(0, 0, 1);
  Exec({"STORE \"ab\" TO A", "STORE \"cd\" TO B", "@ 1,0 GET A", "@ 2,0 GET B"});
  // Filling B and Enter twice stays on B; more typing still goes to B, whose
  // edit starts again at its first position.
  Keys k(kEnter + "XY" + kEnter + kEnter + "Z" + kCtrlW);
  Exec({"READ"});
  EXPECT_EQ(VarGet("A"), "ab");
  EXPECT_EQ(VarGet("B"), "ZY");
}

TEST(Read, EmptyListReturnsAtOnce) {
  TempDir tmp;
  Env env;
  Keys k("");
  EXPECT_EQ(Exec({"READ"}), E + "[24;1H\n");
}

TEST(Read, FormatFileRunsFirst) {
  TempDir tmp;
  Env env;
  WriteFile("entry.fmt", "@ 2,0 SAY \"Qty \" GET Q\n");
  Exec({"STORE 5 TO Q", "SET FORMAT TO entry"});
  EXPECT_EQ(FormatFile(), "entry.fmt");
  Keys k(std::string(10, '\x7f') + "7" + kCtrlW);
  std::string out = Exec({"READ"});
  EXPECT_NE(out.find(E + "[3;1HQty " + E + "[3;5H"), std::string::npos) << out;
  EXPECT_DOUBLE_EQ(std::atof(VarGet("Q").c_str()), 7);
  Exec({"SET FORMAT TO missing", "STORE \"a\" TO A", "@ 1,0 GET A"});
  Keys k2("b");
  Exec({"READ"});
  EXPECT_EQ(errmsg.value_or(""), "FORMAT FILE CANNOT BE OPENED missing.fmt");
  EXPECT_EQ(VarGet("A"), "b");  // READ ran all the same
}

TEST(Read, ComingBackToAFullNumberKeepsIt) {
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"QTY", 'N', 3, 0}, {"NAME", 'C', 3, 0}}, {{"991", "abc"}});
  ASSERT_EQ(dbOpen(-1, "T.dbf"), 0);
  Exec({"@ 1,0 GET QTY", "@ 2,0 GET NAME"});
  Keys k(kEnter + kUp + kEnter + kEnter);
  Exec({"READ"});
  EXPECT_EQ(dbVal(-1, 0), "991");
}

TEST(Read, ANumberTooWideWithItsDecimalsIsStoredAsStars) {
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"AMT", 'N', 6, 2}}, {{"1"}});
  ASSERT_EQ(dbOpen(-1, "T.dbf"), 0);
  Exec({"@ 1,0 GET AMT"});
  Keys k("999999");
  Exec({"READ"});
  EXPECT_EQ(dbVal(-1, 0), "******");  // never the digits without their decimals
}

TEST(Read, ReadInsideTheFormatFileDoesNotRunItAgain) {
  TempDir tmp;
  Env env;
  WriteFile("loop.fmt", "@ 1,0 GET A\nREAD\n@ 2,0 GET B\n");
  Exec({"STORE \"a\" TO A", "STORE \"b\" TO B", "SET FORMAT TO loop"});
  Keys k("x" + std::string("y"));
  Exec({"READ"});
  EXPECT_EQ(VarGet("A"), "x");  // by the READ of the format file
  EXPECT_EQ(VarGet("B"), "y");  // by the READ that ran it
}

TEST(Read, AnUneditedGetNeverOverwritesAnotherGetOfTheSameName) {
  TempDir tmp;
  struct Case {
    std::string keys;  // for the GETs NAME, M, NAME, M in turn
    const char* name;
    const char* m;
  } cases[] = {
      {"X\rY\r\r\r", "Xnn ", "Ymmm"},    // the earlier GETs edited
      {"\r\rX\rY\r", "Xnn ", "Ymmm"},    // the later GETs edited
      {"X\rY\rZ\rW\r", "Znn ", "Wmmm"},  // both edited: the later one is written last
      {"\r\r\r\r", "ann ", "mmmm"},
  };
  for (const Case& c : cases) {
    Env env;
    MakeTable("T.dbf", {{"NAME", 'C', 4, 0}}, {{"ann"}});
    ASSERT_EQ(dbOpen(-1, "T.dbf"), 0);
    Exec({"STORE \"mmmm\" TO M", "@ 1,0 GET NAME", "@ 2,0 GET M", "@ 3,0 GET NAME", "@ 4,0 GET M"});
    Keys k(c.keys);
    Exec({"READ"});
    EXPECT_EQ(dbVal(-1, 0), c.name) << c.keys;
    EXPECT_EQ(VarGet("M"), c.m) << c.keys;
  }
}
