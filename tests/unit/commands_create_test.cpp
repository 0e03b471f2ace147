/*
 * Runs field definitions, already split at commas, through CheckFieldDef and checks the result
 * code, the values it writes back and the complaint it prints. A table covers accepted and refused
 * lines. Two direct calls then probe the length limit on the name as typed.
 */
#include <gtest/gtest.h>

#include "commands/xq7create.h"
#include "support/misc.h"
#include "testutil.h"

TEST(Create, ChecksFieldDefinitions) {
  struct Case {
    const char* line;
    int result;
    const char* name;
    int type, width, dec;
    const char* says;
  } cases[] = {
      {"NAME,C,20", 0, "NAME", 'C', 20, 0, ""},
      {"AGE,N,3,0", 0, "AGE", 'N', 3, 0, ""},
      {"OK,L", 0, "OK", 'L', 1, 0, ""},
      {"OK,l,9,4", 0, "OK", 'L', 1, 4, ""},
      {"price,n,8,2", 0, "PRICE", 'N', 8, 2, ""},
      {"CUSTOMERNAME,C,30", 0, "CUSTOMERNA", 'C', 30, 0, ""},
      {"NOTE,C,10,3", 0, "NOTE", 'C', 10, 0, ""},
      {"NAME,C", -3, "NAME", 'C', 0, 0, "BAD WIDTH FIELD\n"},
      {"NAME,C,255", -3, "NAME", 'C', 255, 0, "BAD WIDTH FIELD\n"},
      {"NAME,C,x", -3, "NAME", 'C', 0, 0, "BAD WIDTH FIELD\n"},
      {"NAME,D,8", -2, "NAME", 'D', 8, 0, "BAD TYPE FIELD\n"},
      {"NAME, C, 10", -2, "NAME", 0, 10, 0, "BAD TYPE FIELD\n"},
      {",C,10", -1, "", 'C', 10, 0, "BAD NAME FIELD\n"},
      {"   ,C,10", -1, "   ", 'C', 10, 0, "BAD NAME FIELD\n"},
      {"\t,C,10", -1, "\t", 'C', 10, 0, "BAD NAME FIELD\n"},
      {"NAME", -1, "NAME", ' ', 0, 0, "BAD NAME FIELD\n"},
  };
  for (const Case& c : cases) {
    std::string name;
    // Starting from -1 makes an output that was left unset differ from the expected values.
    int type = -1, width = -1, dec = -1;
    CaptureStdout out;
    int r = CheckFieldDef(split(c.line, ","), name, type, width, dec);
    EXPECT_EQ(out.Take(), c.says) << c.line;
    EXPECT_EQ(r, c.result) << c.line;
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(type, c.type) << c.line;
    // The width is compared only for results 0 and -3, and the decimals only for 0; in the other
    // rows those columns are not checked.
    if (r == 0 || r == -3) {
      EXPECT_EQ(width, c.width) << c.line;
    }
    if (r == 0) {
      EXPECT_EQ(dec, c.dec) << c.line;
    }
  }
  std::string name;
  int type, width, dec;
  CaptureStdout out;
  // The limit applies before the name is cut to ten characters: 255 are refused, 254 pass and are
  // shortened. One captured message shows that only the first call complained.
  EXPECT_EQ(CheckFieldDef({std::string(255, 'X'), "C", "5"}, name, type, width, dec), -1);
  EXPECT_EQ(CheckFieldDef({std::string(254, 'X'), "C", "5"}, name, type, width, dec), 0);
  EXPECT_EQ(name, "XXXXXXXXXX");
  EXPECT_EQ(out.Take(), "BAD NAME FIELD\n");
}
