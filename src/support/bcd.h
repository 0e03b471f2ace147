// Six-byte packed decimal numbers, the binary form of numbers in memory files and
// numeric index keys: byte 0 holds the sign (bit 7) and the decimal exponent plus 64,
// bytes 1 to 5 ten significant digits, two per byte, high nibble first.
// Calls nothing else of the program.
#pragma once
#include <string>

constexpr int kBcdLen = 6;

// The 6 bytes of x, rounded to 11 significant digits and cut to 10. Numbers too large
// for the exponent byte keep their sign and become the largest number the form holds;
// numbers too small become 0, as does a value that is not a number.
std::string d2bcd6(double x);
// The number held in the first 6 bytes of b (b must hold at least 6 bytes).
double bcd2d6(const unsigned char* b);
double bcd2d6(const std::string& b);
