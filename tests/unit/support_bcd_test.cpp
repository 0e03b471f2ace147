#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "support/bcd.h"

static std::string Hex(const std::string& b) {
  static const char* h = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : b) {
    if (!out.empty()) out += ' ';
    out += h[c >> 4];
    out += h[c & 15];
  }
  return out;
}

TEST(Bcd, EncodesSignExponentAndDigits) {
  struct Case {
    double x;
    const char* hex;
  } cases[] = {
      {0, "40 00 00 00 00 00"},        {-0.0, "40 00 00 00 00 00"},
      {1, "40 10 00 00 00 00"},
      {-12.5, "C1 12 50 00 00 00"},    {0.001, "3D 10 00 00 00 00"},
      {-1, "C0 10 00 00 00 00"},       {5, "40 50 00 00 00 00"},
      {123456789012.0, "4B 12 34 56 78 90"},
      {9.99999999995, "41 10 00 00 00 00"},  // rounds up into the next exponent
      {1e-64, "00 10 00 00 00 00"},    {-9e63, "FF 90 00 00 00 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(d2bcd6(c.x)), c.hex) << c.x;
}

TEST(Bcd, DecodesWhatItEncodes) {
  for (double x : {0.0, 1.0, -12.5, 0.001, 3.25, -987654.321, 1e20, 4.5e-30})
    EXPECT_DOUBLE_EQ(bcd2d6(d2bcd6(x)), x) << x;
  // Eleven digits after rounding, ten kept.
  EXPECT_DOUBLE_EQ(bcd2d6(d2bcd6(123456789012.0)), 123456789000.0);
  EXPECT_DOUBLE_EQ(bcd2d6(d2bcd6(2.0 / 3.0)), 0.6666666666);
}

TEST(Bcd, ZeroNeverComesBackNegative) {
  // A file may hold zero digits with the sign bit set: it reads as plain 0.
  const unsigned char negZero[6] = {0xC0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(std::signbit(bcd2d6(negZero)));
  EXPECT_FALSE(std::signbit(bcd2d6(d2bcd6(-1e-70))));
}

TEST(Bcd, NumbersOutsideTheExponentRangeStayInTheForm) {
  // Too large: the largest number with the sign kept, never a flipped sign bit.
  EXPECT_EQ(Hex(d2bcd6(1e70)), "7F 99 99 99 99 99");
  EXPECT_EQ(Hex(d2bcd6(-1e70)), "FF 99 99 99 99 99");
  EXPECT_EQ(Hex(d2bcd6(INFINITY)), "7F 99 99 99 99 99");
  // Too small, or not a number: zero.
  EXPECT_EQ(Hex(d2bcd6(1e-70)), "40 00 00 00 00 00");
  EXPECT_EQ(Hex(d2bcd6(NAN)), "40 00 00 00 00 00");
  EXPECT_DOUBLE_EQ(bcd2d6(d2bcd6(-1e70)), -9.999999999e63);
}

// The digits as printf's "% 17.10e" gives them and the number as atof reads the
// digits back: the forms the conversions must keep to the byte and the bit.
static std::string PrintfBcd(double x) {
  char txt[64];
  std::snprintf(txt, sizeof txt, "% *.*e", 17, 10, x);
  std::string b(6, '\0');
  b[0] = 0x40;
  int e = std::atoi(txt + 14);
  if (txt[1] == '0' || e < -64 || e > 63) return b;
  b[0] = static_cast<char>((e + 64) | (txt[0] == '-' ? 0x80 : 0));
  std::string d = std::string(1, txt[1]) + std::string(txt + 3, 9);
  for (int i = 0; i < 5; i++) b[1 + i] = static_cast<char>(((d[2 * i] - '0') << 4) | (d[2 * i + 1] - '0'));
  return b;
}

TEST(Bcd, RandomNumbersGiveThePrintfDigitsAndReadBackAsAtof) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    double x;
    uint64_t bits = rng();
    if (i % 3 == 0) {
      std::memcpy(&x, &bits, sizeof x);  // any bit pattern
      if (!std::isfinite(x)) continue;
      int e = std::ilogb(x);
      if (x != 0 && (e < -210 || e > 209)) continue;  // outside the form's exponents
    } else {
      x = static_cast<double>(static_cast<int64_t>(bits % 2000000001) - 1000000000) / std::pow(10.0, static_cast<int>(bits >> 60));
    }
    std::string b = d2bcd6(x);
    ASSERT_EQ(Hex(b), Hex(PrintfBcd(x))) << x;
    std::string txt = (b[0] & 0x80 ? "-" : " ");
    for (int k = 0; k < 10; k++) {
      unsigned char c = static_cast<unsigned char>(b[1 + k / 2]);
      txt += static_cast<char>('0' + (k % 2 == 0 ? c >> 4 : c & 15));
      if (k == 0) txt += '.';
    }
    txt += "e" + std::to_string((static_cast<unsigned char>(b[0]) & 0x7f) - 64);
    double want = std::atof(txt.c_str());
    ASSERT_EQ(bcd2d6(b), want == 0 ? 0.0 : want) << txt;
  }
}
