/*
 * Checks the sign of CompareKeys for numeric and character keys.
 */
#include <gtest/gtest.h>

#include "commands/xq7update.h"

static int Sign(int x) { return (x > 0) - (x < 0); }

// Numbers compare by value, so 1.2 equals 1.20. Text ignores trailing blanks but not leading ones,
// and byte 0xE4 sorts above "z".
TEST(Update, ComparesKeys) {
  struct Case {
    char type;
    const char* m;
    const char* t;
    int sign;
  } cases[] = {
      {'N', "  1.5", " 1.2", 1},   {'N', " 1.2", "   1.20", 0}, {'N', "  -3", "   5", -1},
      {'N', "  12", "   5", 1},    {'C', "AB  ", "AB", 0},      {'C', "AB", "AB      ", 0},
      {'C', "AB", "ABC", -1},      {'C', "B", "a", -1},         {'C', "\xe4", "z", 1},
      {'C', " AB", "AB", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Sign(CompareKeys(c.type, c.m, c.t)), c.sign) << c.m << "|" << c.t;
}
