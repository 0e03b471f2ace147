/*
 * Checks how values are written as text and moved in and out of variables. A number or logical may
 * carry its type, length and decimals after commas, as in 12.50,N,5,2, and a string stands in
 * double quotes. The tests go from reading and writing that suffix, through conversion and
 * display, to PutV, GetV and GetFV. Fresh clears the variables and the error state when it is
 * built, so it must come before any VarDim or PutV of the same case.
 */
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "vm/values.h"
#include "vm/vars.h"

namespace {

struct Fresh {
  Fresh() {
    VarClear();
    errnum = 0;
    errmsg.reset();
  }
  std::string Msg() const { return errmsg.value_or(""); }
};

}  // namespace

TEST(Values, GetTypForms) {
  // The return code is 0 except for a bare logical letter: -1 for T or Y, -2 for F or N, in either
  // case. Two letters, as in TT, are no logical and count as a number of length 2. A doubled quote
  // counts once, so "A""B" has length 3.
  struct Case {
    const char* text;
    char typ;
    int len, dec, rc;
  } cases[] = {
      {"  12.50  ", 'N', 5, 2, 0}, {"t", 'L', 1, 0, -1},        {"Y", 'L', 1, 0, -1},
      {"n", 'L', 1, 0, -2},        {" F ", 'L', 1, 0, -2},      {"TT", 'N', 2, 0, 0},
      {"\"A\"\"B\"", 'C', 3, 0, 0}, {"\"\"", 'C', 0, 0, 0},     {"ABC", 'N', 3, 0, 0},
      {"12.50,N,5,2", 'N', 5, 2, 0}, {"-1,L,1,0", 'L', 1, 0, 0}, {"", 'N', 0, 0, 0},
  };
  for (const Case& c : cases) {
    Fresh f;
    char typ;
    int len, dec;
    EXPECT_EQ(GetTyp(c.text, typ, len, dec), c.rc) << c.text;
    EXPECT_EQ(typ, c.typ) << c.text;
    EXPECT_EQ(len, c.len) << c.text;
    EXPECT_EQ(dec, c.dec) << c.text;
    EXPECT_EQ(errnum, 0) << c.text;
  }
}

TEST(Values, GetTypBadSuffixIsInternalError) {
  Fresh f;
  char typ;
  int len, dec;
  // The comma promises a suffix, but 5 is no type letter.
  GetTyp("1,5", typ, len, dec);
  EXPECT_EQ(errnum, 1);
  EXPECT_NE(f.Msg().find("INTERNAL ERROR"), std::string::npos);
  EXPECT_NE(f.Msg().find("GetTyp"), std::string::npos);
}

TEST(Values, SetTypLimits) {
  // The length is held between 1 and 254, and the decimals below the length: length 3 with 5
  // decimals gives 2. An old suffix is replaced; a quoted string comes back unchanged.
  EXPECT_EQ(SetTyp("12.50", 'N', 5, 2), "12.50,N,5,2");
  EXPECT_EQ(SetTyp("12.50", 'N', 300, 2), "12.50,N,254,2");
  EXPECT_EQ(SetTyp("12.50", 'N', 3, 5), "12.50,N,3,2");
  EXPECT_EQ(SetTyp("7", 'N', 0, 0), "7,N,1,0");
  EXPECT_EQ(SetTyp("5,N,9,9", 'N', 2, 0), "5,N,2,0");
  EXPECT_EQ(SetTyp("\"X\"", 'N', 5, 2), "\"X\"");
}

TEST(Values, NaturalLengths) {
  // With length -1 the length is derived: whole digits + 2 + decimals in these cases, where zero
  // has no digits. So 1024 gives 4 + 2 + 0 = 6 and 0 with two decimals gives 0 + 2 + 2 = 4.
  struct Case {
    double x;
    int dec, len;
  } cases[] = {{5, 0, 3}, {0, 0, 2}, {3.25, 2, 5}, {0, 2, 4}, {-5, 0, 3}, {1024, 0, 6}};
  for (const Case& c : cases) {
    std::string v = N_ToVTLD(c.x, -1, c.dec);
    int len, dec;
    EXPECT_DOUBLE_EQ(N_FmVTLD(v, len, dec), c.x) << v;
    EXPECT_EQ(len, c.len) << v;
    EXPECT_EQ(dec, c.dec) << v;
  }
  EXPECT_EQ(N_ToVTLD(7, 10, 0), " 7.000000000000000e+00,N,10,0");
}

TEST(Values, TruthAndDisplay) {
  EXPECT_TRUE(L_FmVTLD("-1,L,1,0"));
  EXPECT_FALSE(L_FmVTLD("0,L,1,0"));
  EXPECT_TRUE(L_FmVTLD("y"));
  EXPECT_FALSE(L_FmVTLD("F"));
  EXPECT_FALSE(L_FmVTLD("\"1\""));
  EXPECT_FALSE(L_FmVTLD(" 5.000000000000000e-01,N,3,1"));  // a computed 0.5
  EXPECT_FALSE(L_FmVTLD("0.5"));
  EXPECT_TRUE(L_FmVTLD("-2.7,N,4,1"));

  EXPECT_EQ(fmtExpr("-1,L,1,0"), ".T.");
  EXPECT_EQ(fmtExpr("n"), ".F.");
  EXPECT_EQ(fmtExpr("5,N,10,0"), "         5");
  EXPECT_EQ(fmtExpr("5,N,1,0"), " 5");
  EXPECT_EQ(fmtExpr("12345,N,2,0"), " 12345");  // wider than its length: written in full
  EXPECT_EQ(fmtExpr("3.14159,N,5,2"), " 3.14");
  EXPECT_EQ(fmtExpr("-0.000000000000000e+00,N,3,0"), "  0");
  EXPECT_EQ(fmtExpr("\"a\"\"b\""), "a\"b");
  // 11.5 needs four characters, so the given length of 3 is exceeded rather than the number cut.
  EXPECT_EQ(d2fix(11.5, 3, 1), "11.5");
  EXPECT_EQ(fixLen(d2fix(11.5, 3, 1)), 4);
}

TEST(Values, StoreAndReadBack) {
  Fresh f;
  // A stored number gets length 10 whatever length it came with, so 7 is later shown right-aligned
  // in ten places.
  ASSERT_EQ(PutV("X", 0, 0, "7,N,1,0"), 0);
  int v = VarNum("X");
  EXPECT_EQ(VarGetProp(v, VP_LEN), 10);
  EXPECT_EQ(VarGetProp(v, VP_DEC), 0);
  EXPECT_EQ(VarGetProp(v, VP_TYPE), 'N');
  EXPECT_EQ(GetV("X", 0, 0), " 7.000000000000000e+00,N,10,0");
  EXPECT_EQ(fmtExpr(GetV("X", 0, 0)), "         7");

  // The variable holds the bare text with a single quote; GetV puts the outer quotes back and
  // doubles the inner one.
  ASSERT_EQ(PutV("S", 0, 0, "\"a\"\"b\""), 0);
  EXPECT_EQ(VarGet("S"), "a\"b");
  EXPECT_EQ(GetV("S", 0, 0), "\"a\"\"b\"");

  PutV("L", 0, 0, "-1,L,1,0");
  EXPECT_EQ(VarGet("L"), "T");
  PutV("L", 0, 0, "y");
  EXPECT_EQ(VarGet("L"), "T");
  EXPECT_EQ(GetV("L", 0, 0), "-1,L,1,0");
  PutV("L", 0, 0, "0.5,N,3,1");  // the last store decides the type
  EXPECT_EQ(VarGetProp(VarNum("L"), VP_TYPE), 'N');
  EXPECT_EQ(fmtExpr(GetV("L", 0, 0)), "       0.5");
  EXPECT_EQ(errnum, 0);
}

TEST(Values, StoreErrors) {
  // An unknown name can be created only as element (0, 0). ARR has 2 rows, so row 2 is already
  // outside.
  struct Case {
    const char* name;
    int i, j;
    const char* msg;
  } cases[] = {
      {"NEW", 0, 1, "ARRAY NOT DEFINED "},
      {"ARR", 2, 0, "OUT OF BOUNDS "},
      {"B.NAME", 0, 0, "SYNTAX ERROR ."},
  };
  for (const Case& c : cases) {
    Fresh f;
    VarDim("ARR", 2, 3);
    EXPECT_EQ(PutV(c.name, c.i, c.j, "1"), -1);
    EXPECT_EQ(f.Msg(), c.msg);
  }
  Fresh f;
  VarDim("ARR", 2, 3);
  EXPECT_EQ(PutV("ARR", 1, 2, "\"Z\""), 0);
  EXPECT_EQ(GetV("ARR", 1, 2), "\"Z\"");
  // An element that was never stored reads as an empty string.
  EXPECT_EQ(GetV("ARR", 0, 0), "\"\"");
  EXPECT_EQ(GetV("ARR", 5, 5), "\"\"");  // outside: empty, no error
  EXPECT_EQ(errnum, 0);
}

TEST(Values, ReadErrors) {
  {
    Fresh f;
    EXPECT_EQ(GetFV("NOPE", 0, 0), "");
    EXPECT_EQ(f.Msg(), "VARIABLE CANNOT BE FOUND NOPE");
  }
  {
    Fresh f;
    EXPECT_EQ(GetFV("B.NAME", 0, 0), "");
    EXPECT_EQ(f.Msg(), "VARIABLE CANNOT BE FOUND B.NAME");
  }
  {
    Fresh f;
    // X is not accepted as an area prefix, so the message differs from that for B, where the
    // prefix passes and the name is not found.
    EXPECT_EQ(GetFV("X.NAME", 0, 0), "");
    EXPECT_EQ(f.Msg(), "*** SYNTAX ERROR *** AREA");
  }
}

TEST(Values, NTrunc) {
  // The fraction is cut toward zero, and a value too large for an int is held at the largest one.
  EXPECT_EQ(N_Trunc("2.9"), 2);
  EXPECT_EQ(N_Trunc("-2.9,N,4,1"), -2);
  EXPECT_EQ(N_Trunc("1e300"), 2147483647);
  EXPECT_EQ(N_Trunc("nan"), 0);
}
