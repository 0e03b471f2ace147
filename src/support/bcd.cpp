// Conversions between doubles and six-byte packed decimal numbers.
#include "support/bcd.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

static std::string bcdLargest(bool negative) {
  std::string b(kBcdLen, '\x99');
  b[0] = static_cast<char>((negative ? 0x80 : 0) | (63 + 64));
  return b;
}

std::string d2bcd6(double x) {
  std::string b(kBcdLen, '\0');
  b[0] = 0x40;
  if (std::isnan(x)) return b;
  if (std::isinf(x)) return bcdLargest(x < 0);
  // txt: sign or blank, digit, '.', ten digits, 'e', exponent, as printf's
  // "% 17.10e" writes it (to_chars gives the same digits, many times faster).
  char txt[64];
  txt[0] = std::signbit(x) ? '-' : ' ';
  *std::to_chars(txt + 1, txt + sizeof txt - 1, std::fabs(x), std::chars_format::scientific, 10).ptr = '\0';
  int e = std::atoi(txt + 14);
  bool negative = txt[0] == '-';
  if (txt[1] == '0') return b;  // zero keeps exponent 0
  if (e > 63) return bcdLargest(negative);
  if (e < -64) return b;
  b[0] = static_cast<char>((e + 64) | (negative ? 0x80 : 0));
  char digits[10];
  digits[0] = txt[1];
  for (int i = 0; i < 9; i++) digits[i + 1] = txt[3 + i];
  for (int i = 0; i < 5; i++)
    b[1 + i] = static_cast<char>(((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0'));
  return b;
}

double bcd2d6(const unsigned char* b) {
  std::string txt;
  if (b[0] & 0x80) txt += '-';
  int e = (b[0] & 0x7f) - 64;
  for (int i = 0; i < 10; i++) {
    int d = (i % 2 == 0) ? (b[1 + i / 2] >> 4) : (b[1 + i / 2] & 0x0f);
    txt += static_cast<char>('0' + d);
    if (i == 0) txt += '.';
  }
  char ex[16];
  std::snprintf(ex, sizeof ex, "e%d", e);
  txt += ex;
  double x = 0;
  std::from_chars(txt.data(), txt.data() + txt.size(), x);  // reads as strtod does
  return x == 0 ? 0.0 : x;  // zero digits under a minus sign are still plain 0
}

double bcd2d6(const std::string& b) {
  return bcd2d6(reinterpret_cast<const unsigned char*>(b.data()));
}
