// Numbers kept as numbers against numbers kept as texts: a reference model of
// the text path (every result written with printf and read back with atof and
// sscanf) runs beside the interpreter on many random values, and every text a
// program or a user can see must come out the same, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "db/db.h"
#include "shell/shell.h"
#include "support/misc.h"
#include "vm/run.h"
#include "vm/values.h"
#include "vm/vars.h"
#include "testutil.h"

namespace {

// ---- the text path ----

std::string fmt(const char* f, double x) {
  char b[512];
  std::snprintf(b, sizeof b, f, x);
  return b;
}

// The number comes first and the two integers after it, so the format must name them in that
// order. 600 bytes are enough for the largest double, which has 309 digits before the point.
std::string fmtN(const char* f, double x, int len, int dec) {
  char b[600];
  std::snprintf(b, sizeof b, f, x, len, dec);
  return b;
}

// x as a fixed text with dec decimals shows it: a number that is written as zero
// carries no minus sign.
double shownAs(double x, int dec) {
  // Writes the number and looks for a digit other than zero: -0.004 with 2 decimals is written
  // -0.00, so 0.0 is returned, while -0.5 with 1 decimal stays as it is. Negative decimals count
  // as 6, as printf treats a negative precision as not given. The test for finite values keeps the
  // sign of infinities, whose text has no digits.
  char b[600];
  std::snprintf(b, sizeof b, "%.*f", dec < 0 ? 6 : dec, x);
  return std::signbit(x) && std::isfinite(x) && std::string(b).find_first_of("123456789") == std::string::npos ? 0.0 : x;
}

// printf with a width and a precision taken from the arguments.
std::string fmtStar(const char* f, int width, int dec, double x) {
  char b[600];
  std::snprintf(b, sizeof b, f, width, dec, shownAs(x, dec));
  return b;
}

// Negative zero compares equal to 0, so it too is replaced by the positive one.
double zeroPlus(double x) { return x == 0 ? 0.0 : x; }

// The type of a text as the suffix reader and the bare-text rules give it.
void oldTyp(const std::string& t, char& typ, int& len, int& dec) {
  // Set first because the quoted branch returns without giving decimals. The three forms are a
  // quoted text, a number with a suffix of type, length and decimals, and a bare number, whose
  // length and decimals are counted after trimming: -12.50 gives 6 and 2.
  dec = 0;
  if (!t.empty() && t[0] == '"') {
    typ = 'C';
    len = static_cast<int>(qs2s(t).size());
    return;
  }
  size_t comma = t.find(',');
  if (comma != std::string::npos) {
    // A failed ASSERT leaves just this helper; the caller goes on.
    ASSERT_EQ(std::sscanf(t.c_str() + comma, ",%c,%d,%d", &typ, &len, &dec), 3) << t;
    return;
  }
  size_t b = t.find_first_not_of(" \t\r\n"), e = t.find_last_not_of(" \t\r\n");
  std::string s = b == std::string::npos ? "" : t.substr(b, e - b + 1);
  typ = 'N';
  len = static_cast<int>(s.size());
  size_t dot = s.find('.');
  dec = dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
}

std::string oldS2N(const std::string& t) {
  char typ;
  int len, dec;
  oldTyp(t, typ, len, dec);
  // The length is held between 1 and 254 and the decimals below the length. The bare text -12.50
  // becomes -12.50,N,6,2, and a suffix already present is replaced by the adjusted one.
  if (len < 1) len = 1;
  if (len > 254) len = 254;
  if (dec >= len) dec = len - 1;
  char b[64];
  std::snprintf(b, sizeof b, ",%c,%d,%d", typ, len, dec);
  return t.substr(0, t.find(',')) + b;
}

std::string oldToVTLD(double x, int len, int dec) {
  x = zeroPlus(x);
  // A negative length asks for the length the number needs. The format writes a blank or a minus
  // sign first, so 3.5 with 1 decimal needs 4. Without decimals one more is added, so 3 needs 3,
  // while zero needs one less and gets 2.
  if (len < 0) {
    char b[512];
    len = std::snprintf(b, sizeof b, "% 1.*f", dec, shownAs(x, dec));
    if (x == 0) --len;
    if (dec == 0) ++len;
  }
  return fmtN("% 1.15e,N,%d,%d", x, len, dec);
}

std::string oldArith(char op, const std::string& a, const std::string& b) {
  char t1, t2;
  int l1, d1, l2, d2;
  oldTyp(a, t1, l1, d1);
  oldTyp(b, t2, l2, d2);
  double x = std::atof(a.c_str()), y = std::atof(b.c_str());
  // Sums, differences and quotients take the larger length and decimals of the two operands; a
  // product adds them. 1.5 times 2.25 has lengths 3 and 4 and decimals 1 and 2, so the result gets
  // 7 and 3.
  int len = std::max(l1, l2), dec = std::max(d1, d2);
  double r = op == '+' ? x + y : op == '-' ? x - y : op == '/' ? x / y : x * y;
  if (op == '*') {
    len = l1 + l2;
    dec = d1 + d2;
  }
  if (r == 0) r = 0.0;
  char b2[600];
  // The length grows when the result does not fit: 9 + 9 starts with length 1 and ends with 2.
  // snprintf returns the length the whole text would have.
  len = std::max(len, std::snprintf(b2, sizeof b2, "%*.*f", len, dec, shownAs(r, dec)));
  return fmtN("% 22.15e,N,%d,%d", r, len, dec);
}

std::string oldShown(const std::string& t) {
  char typ;
  int len, dec;
  oldTyp(t, typ, len, dec);
  char b[600];
  // The blank in the format reserves a place for the sign, so 3 with length 1 is shown as two
  // characters.
  std::snprintf(b, sizeof b, "% *.*f", len, dec, shownAs(std::atof(t.c_str()), dec));
  return b;
}

std::string oldCmp(const std::string& rel, const std::string& a, const std::string& b) {
  double x = std::atof(a.c_str()), y = std::atof(b.c_str());
  // The relations are tried in turn and what remains is GE. The comparison is exact, on the values
  // as read back from the texts.
  bool r = rel == "LT" ? x < y : rel == "GT" ? x > y : rel == "EQ" ? x == y : rel == "NE" ? x != y : rel == "LE" ? x <= y : x >= y;
  return r ? "-1,L,1,0" : "0,L,1,0";
}

// ---- the interpreter ----

std::string RunProg(std::vector<std::string> prog) {
  prog.push_back("END");
  Stack stk = NewStack(30);
  errnum = 0;
  errmsg.reset();
  int sp = doRun1(prog, 0, stk);
  // An error message fails the test even when the resulting value happens to be right.
  EXPECT_EQ(errmsg.value_or(""), "");
  // A program must leave exactly one value; otherwise the returned text carries the depth, so that
  // the failing comparison shows it.
  return sp == 1 ? stk[0] : "<depth " + std::to_string(sp) + ">";
}

// ---- random values ----

struct Gen {
  // The fixed seed makes repeated runs of the same build draw the same values, so a failure can be
  // reproduced.
  std::mt19937_64 rng{20261218};
  // Gives 0 to n - 1; n must be positive, as it is used as a divisor.
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  // A literal as a program writes it: digits, a point and up to 6 decimals.
  std::string literal() {
    // One literal in four is negative. The 1 to 9 whole digits may begin with zeros, and those
    // count toward the length.
    std::string s = pick(4) == 0 ? "-" : "";
    int whole = 1 + pick(9);
    for (int i = 0; i < whole; ++i) s += static_cast<char>('0' + pick(10));
    int dec = pick(7);
    if (dec > 0) {
      s += '.';
      for (int i = 0; i < dec; ++i) s += static_cast<char>('0' + pick(10));
    }
    return s;
  }

  // Any double: random magnitudes from very small to very large, zeros of both
  // signs, whole numbers, halves and numbers near the 16-digit limit.
  double number() {
    switch (pick(8)) {
      case 0: return pick(2) ? 0.0 : -0.0;
      case 1: return static_cast<double>(static_cast<long long>(rng() >> pick(64))) * (pick(2) ? 1 : -1);
      case 2: return (pick(2000) - 1000) / 2.0;
      // A 53-bit whole number scaled by a power of two from -1100 to 999: the smallest results
      // sink to subnormals or zero and the largest overflow to infinity.
      case 3: return std::ldexp(static_cast<double>(rng() >> 11), pick(2100) - 1100);
      // Exact powers of two from the smallest subnormal, 2 to the -1074, up to 2 to the 1023.
      case 4: return std::ldexp(1.0, pick(2098) - 1074) * (pick(2) ? 1 : -1);
      // Numbers of 16 digits with the point moved, close to the precision that the texts keep.
      case 5: return (1e15 + static_cast<double>(pick(100000))) / std::pow(10.0, pick(30));
      default: {
        // 53 random bits divided by 2 to the 53 give a fraction from 0 up to but not including 1.
        double m = static_cast<double>(rng() >> 11) / 9007199254740992.0;
        return m * std::pow(10.0, pick(40) - 20) * (pick(2) ? 1 : -1);
      }
    }
  }

  // An operand: a literal (pushed and typed with S2N, as compiled code does) or a
  // computed number in its typed text form.
  std::string operand(std::vector<std::string>& prog) {
    // Adds the operand to the program and returns the text the model must use for it, so both
    // sides work on the same value.
    if (pick(2)) {
      std::string t = literal();
      prog.push_back("PUSH " + t);
      prog.push_back("S2N");
      return oldS2N(t);
    }
    // Two times in three the length is computed from the number; otherwise it is 0 to 19, which
    // may be too short for it.
    std::string t = oldToVTLD(number(), pick(3) ? -1 : pick(20), pick(8));
    prog.push_back("PUSH " + t);
    return t;
  }
};

constexpr int kRounds = 4000;

}  // namespace

TEST(Numbers, ArithmeticChainsGiveTheTextsOfTheTextPath) {
  Gen g;
  const char ops[] = {'+', '-', '*', '/'};
  const char* const words[] = {"ADD", "SUB", "MUL", "DIV"};
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> prog;
    std::string a = g.operand(prog);
    std::string b = g.operand(prog);
    int k1 = g.pick(4);
    // Division by zero is left out of this comparison: the operator is changed to an addition here
    // and to a subtraction in the second step.
    if (k1 == 3 && std::atof(b.c_str()) == 0) k1 = 0;
    // The model's intermediate text becomes an operand of the second step, while the interpreter
    // carries its own result on the stack.
    std::string r = oldArith(ops[k1], a, b);
    prog.push_back(words[k1]);
    std::string c = g.operand(prog);
    int k2 = g.pick(4);
    if (k2 == 3 && std::atof(c.c_str()) == 0) k2 = 1;
    std::string want = oldArith(ops[k2], r, c);
    prog.push_back(words[k2]);
    std::string got = RunProg(prog);
    ASSERT_EQ(got, want) << a << " " << b << " " << c;
    ASSERT_EQ(fmtExpr(got), oldShown(want)) << want;
    // A negation, a comparison and a truth test of the kept number.
    std::vector<std::string> neg = prog;
    neg.push_back("NEG");
    // Negation is modelled as 0 minus the number, with a zero of length 1, so the length follows
    // the subtraction rule.
    ASSERT_EQ(RunProg(neg), oldArith('-', "0,N,1,0", want)) << want;
    const char* rel = std::vector<const char*>{"LT", "GT", "EQ", "NE", "LE", "GE"}[static_cast<size_t>(g.pick(6))];
    std::vector<std::string> cmp = prog;
    // The extra operand goes into the copy, so the original program is left alone.
    std::string d = g.operand(cmp);
    cmp.push_back(std::string("CMP ") + rel);
    ASSERT_EQ(RunProg(cmp), oldCmp(rel, want, d)) << want << " " << rel << " " << d;
  }
}

TEST(Numbers, FunctionsGiveTheTextsOfTheTextPath) {
  Gen g;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> base;
    std::string a = g.operand(base);
    std::string b = g.operand(base);
    // The functions are applied to a sum, so their argument is a result computed by the
    // interpreter and not a pushed text.
    base.push_back("ADD");
    std::string x = oldArith('+', a, b);
    double v = std::atof(x.c_str());
    char typ;
    int len, dec;
    oldTyp(x, typ, len, dec);

    // Widths run from -5 to 24, the negative ones left-justified, and decimals from 0 to 11.
    int width = g.pick(30) - 5, places = g.pick(12);
    std::vector<std::string> str = base;
    // The sum already on the stack is the first argument, so width, decimals and a count of 3
    // complete the call.
    for (const std::string& s : {std::to_string(width), std::to_string(places), std::string("3")}) str.push_back("PUSH " + s);
    str.push_back("=STR");
    ASSERT_EQ(RunProg(str), s2qs(fmtStar("%*.*f", width, places, v))) << x << " " << width << " " << places;

    std::vector<std::string> val = str;
    val.push_back("PUSH 1");
    val.push_back("=VAL");
    std::string shown = qs2s(RunProg(str));
    std::string vs = shown;
    char vt;
    int vl, vd;
    // VAL takes length and decimals from the text that STR made, so they are derived from that
    // text and not from the original number.
    oldTyp(vs, vt, vl, vd);
    ASSERT_EQ(RunProg(val), oldToVTLD(vt == 'N' ? std::atof(vs.c_str()) : 0, vt == 'N' ? vl : 2, vt == 'N' ? vd : 0)) << shown;

    struct Fn {
      const char* word;
      std::string want;
    } fns[] = {
        {"=INT", oldToVTLD(std::trunc(v), -1, 0)},
        {"=ABS", oldToVTLD(v < 0 ? -v : v, len, dec)},
    };
    // INT gets a newly computed length and no decimals, while ABS keeps the length and decimals of
    // its argument.
    for (const Fn& f : fns) {
      std::vector<std::string> p = base;
      p.push_back("PUSH 1");
      p.push_back(f.word);
      ASSERT_EQ(RunProg(p), f.want) << f.word << " " << x;
    }
    // SQR reports an error below zero, which RunProg would count as a failure. The expected length
    // is 11 whatever the argument's was.
    if (v >= 0) {
      std::vector<std::string> p = base;
      p.push_back("PUSH 1");
      p.push_back("=SQR");
      ASSERT_EQ(RunProg(p), oldToVTLD(std::sqrt(v), 11, dec)) << x;
    }
    if (std::fabs(v) < 1e6) {
      std::vector<std::string> p = base;
      std::string e = g.operand(p);
      p.push_back("POW");
      double y = std::atof(e.c_str());
      char et;
      int el, ed;
      oldTyp(e, et, el, ed);
      // Together with the limit on the base this keeps powers with positive exponents to a
      // moderate size.
      if (std::fabs(y) < 8) {
        // An exponent above 1 multiplies the decimals, a fraction in it being rounded up: with 2
        // decimals, 2.5 counts as 3 and gives 6, while 2 counts as 2 and gives 4. Up to 1 the
        // decimals stay.
        int pdec = y > 1 ? dec * static_cast<int>(y + 0.999999) : dec;
        ASSERT_EQ(RunProg(p), oldToVTLD(std::pow(v, y), -1, pdec)) << x << " ^ " << e;
      }
    }
  }
}

TEST(Numbers, StoredVariablesKeepTheTextsOfTheTextPath) {
  Gen g;
  for (int round = 0; round < kRounds; ++round) {
    // N must not survive from the round before.
    VarClear();
    std::vector<std::string> prog;
    std::string a = g.operand(prog);
    std::string b = g.operand(prog);
    prog.push_back("MUL");
    std::string x = oldArith('*', a, b);
    // Stores the product as N, then fetches it twice and adds, so the stored value is also checked
    // as an operand.
    for (const char* s : {"PUSH N", "PUSH 1", "STORE", "PUSH N", "PUSH 1", "GETV", "PUSH N", "PUSH 1", "GETV", "ADD"})
      prog.push_back(s);
    std::string got = RunProg(prog);
    char typ;
    int len, dec;
    oldTyp(x, typ, len, dec);
    std::string stored = fmt("% 22.15e", zeroPlus(std::atof(x.c_str())));
    ASSERT_EQ(VarGetS2("N", 0, 0), stored) << x;
    // A variable reads back with a length of at least 10: 3 becomes 10 and 12 stays 12. The
    // decimals do not change.
    std::string back = stored + "," + "N," + std::to_string(len <= 9 ? 10 : len) + "," + std::to_string(dec);
    ASSERT_EQ(GetV("N", 0, 0), back);
    ASSERT_EQ(got, oldArith('+', back, back)) << x;
  }
}

TEST(Numbers, KeptNumbersDisplayAsTheirTexts) {
  Gen g;
  for (int i = 0; i < 20 * kRounds; ++i) {
    Value kept;
    // Lengths from -5 to 24 and decimals from -2 to 17 are drawn, so negative sizes are covered
    // too.
    SetNum(kept, g.number(), g.pick(30) - 5, g.pick(20) - 2);
    Value text;
    SetText(text, ValText(kept));
    // Marks the text as absent after it was made, so that this side is formatted from the number
    // and the other from the text.
    kept.hasText = false;
    ASSERT_EQ(fmtValue(kept), fmtValue(text)) << text.text;
  }
}

TEST(Numbers, TextsReadAsAtofReadsThem) {
  Gen g;
  // Texts at the edges of what atof accepts: double signs, hexadecimal, exponents without digits,
  // overflow and underflow, infinities, digits followed by other characters, and an opening quote.
  const char* odd[] = {"",      " 12",   "\t-3.5", "+7",    "+-1",   "-+1",  "0x1A", "-0X10", "1e",   "1e+",
                       "1e999", "-1e999", "1e-400", "5e-324", "inf",  "-Infinity", "nan", "nan(1)", ".5", "-.5e1",
                       "5.",    "\"12",  "T",      "12abc", "1,N,3,0", " +.e1", "00012", "1_000",
                       "-0",    "-0.00", "1.5e2",  "1.2.3", "   35,N,3,0", "0.1", "999999999999999",
                       "9007199254740993", "0.000000000000001", "-.", "1.E5"};
  for (const char* s : odd) {
    double want = std::atof(s), got = TextNum(s);
    // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << s;
    } else {
      EXPECT_EQ(got, want) << s;
      // Compared separately because 0.0 and -0.0 are equal.
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << s;
    }
  }
  for (int i = 0; i < 20 * kRounds; ++i) {
    std::string s = g.pick(2) ? g.literal() : fmt(g.pick(2) ? "% 1.15e" : "%.17g", g.number());
    ASSERT_EQ(TextNum(s.c_str()), std::atof(s.c_str())) << s;
    double x = g.number();
    char buf[32];
    // The string is built from the length NumText returns, which must therefore be exact. The
    // longest such text has 23 characters, so 32 bytes are enough.
    ASSERT_EQ(std::string(buf, static_cast<size_t>(NumText(x, buf))), fmt("% 1.15e", x));
    // Rounding to 16 significant digits must give the very double that writing and reading the
    // text gives.
    ASSERT_EQ(Round16(x), std::atof(fmt("% 1.15e", x).c_str())) << fmt("%.17g", x);
    int width = g.pick(40) - 10, places = g.pick(20);
    ASSERT_EQ(fixedText(x, width, places), fmtStar("%*.*f", width, places, x)) << fmt("%.17g", x);
    // The last argument corresponds to the blank flag of printf, which puts a blank where a minus
    // sign would stand.
    ASSERT_EQ(fixedText(x, width, places, true), fmtStar("% *.*f", width, places, x)) << fmt("%.17g", x);
  }
}

// A number field's value carries the number and type its text gives, whatever its
// bytes hold, whether its number or its text is read first, and the next read by
// the same step gives the next record's.
TEST(Numbers, FieldsReadAsTheirTexts) {
  TempDir tmp;
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, "F"), 0);
  dbfFld(t, 1, "N", 'N', 18, 2);
  dbfFld(t, 2, "W", 'N', 5, 0);
  dbfFld(t, 0, "", ' ', 0, 0);
  dbfAppend(t);
  dbfClose(t);
  dbInit();
  ASSERT_EQ(Cmd("USE F"), "");
  // Each right-aligned in the field's 18 bytes.
  std::vector<std::string> bytes = {"12", "-3.50", "1,50", std::string("12\0\0\0", 5), "", "1e3", "1234567890123456.5",
                                    ".5", "5.", "- 5", "12 34", "\t7", "-0", "-.  ", "+4", "0x1A", "0.50", "-0.00",
                                    "00.50", "-0.5", "7.5", "7.500", "123456789012.34", "1234567890123.45", "-.50"};
  // And numbers of every form from a few characters.
  const std::string chars = "0019-. ";
  unsigned seed = 7;
  for (int i = 0; i < 3000; ++i) {
    std::string b;
    for (int k = static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % 8; k > 0; --k)
      b += chars[((seed = seed * 1103515245 + 12345) >> 16) % chars.size()];
    bytes.push_back(b);
  }
  NameCache found, foundW;
  for (const std::string& b : bytes) {
    std::string row = " " + std::string(18 - b.size(), ' ') + b + "    1";
    ASSERT_EQ(dbSetRow(-1, row), 0);
    Value v;
    GetFValFound("N", found, 0, 0, v);
    std::string text = ValText(v);
    char typ, typ2;
    int len, dec, len2, dec2;
    int r = ValTyp(v, typ, len, dec);
    EXPECT_EQ(r, GetTyp(text, typ2, len2, dec2)) << text;
    EXPECT_EQ(std::string(1, typ) + std::to_string(len) + "." + std::to_string(dec),
              std::string(1, typ2) + std::to_string(len2) + "." + std::to_string(dec2)) << text;
    double x = ValNum(v), want = TextNum(text.c_str());
    EXPECT_TRUE(x == want && std::signbit(x) == std::signbit(want)) << text;
    // Read as a number first: the display and the text formed later are the same.
    Value w;
    GetFValFound("N", found, 0, 0, w);
    double y = ValNum(w);
    EXPECT_TRUE(y == want && std::signbit(y) == std::signbit(want)) << text;
    EXPECT_EQ(fmtValue(w), fmtExpr(text)) << text;
    EXPECT_EQ(ValText(w), text);
    // The text is the field's bytes up to a zero byte, with the suffix.
    std::string field = row.substr(1, 18);
    EXPECT_EQ(text, field.substr(0, field.find('\0')) + ",N,18,2");
    // The same bytes in a field without decimals.
    if (b.size() <= 5) {
      ASSERT_EQ(dbSetRow(-1, " " + std::string(18, ' ') + std::string(5 - b.size(), ' ') + b), 0);
      Value n;
      GetFValFound("W", foundW, 0, 0, n);
      ValNum(n);
      std::string wField = std::string(5 - b.size(), ' ') + b;
      EXPECT_EQ(ValText(n), wField.substr(0, wField.find('\0')) + ",N,5,0") << b;
    }
  }
  dbReset();
}
