// Shared fixtures of the screen statements' tests: tables made with the mkdbf
// tool of the build, and the records of a table file read back.
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "term.h"

namespace scrfix {

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Makes a table in the test's folder: mkdbf FILE LAYOUT RECORD... (see tests/tools/mkdbf.cpp).
inline void MkDbf(Term& t, const std::string& file, const std::string& layout,
                  const std::vector<std::string>& records = {}, int gen = 0) {
  std::string bin = XQ7_BINARY;
  std::string cmd = "cd " + Quote(t.dir) + " && " + Quote(bin.substr(0, bin.rfind('/')) + "/mkdbf") +
                    " " + Quote(file) + " " + Quote(layout);
  for (const std::string& r : records) cmd += " " + Quote(r);
  if (gen > 0) cmd += " --gen " + std::to_string(gen);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// The records of a table file as stored: deletion flag and field bytes, one text
// per record; empty when the file is missing or not a table.
inline std::vector<std::string> Records(const Term& t, const std::string& file) {
  std::string b = t.Get(file);
  std::vector<std::string> out;
  if (b.size() < 521) return out;
  auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  size_t count = u(1) | (u(2) << 8), reclen = u(6) | (u(7) << 8);
  for (size_t r = 0; r < count && 521 + (r + 1) * reclen <= b.size(); ++r)
    out.push_back(b.substr(521 + r * reclen, reclen));
  return out;
}

// The field names, types, widths and decimals of a table file, "NAME C 10 0" each.
inline std::vector<std::string> Fields(const Term& t, const std::string& file) {
  std::string b = t.Get(file);
  std::vector<std::string> out;
  if (b.size() < 521) return out;
  for (int i = 0; i < 32; ++i) {
    const char* d = b.data() + 8 + 16 * i;
    if (d[0] == '\0' || d[0] == 0x0D) break;
    std::string name(d, strnlen(d, 10));
    out.push_back(name + " " + d[11] + " " + std::to_string(static_cast<unsigned char>(d[12])) + " " +
                  std::to_string(static_cast<unsigned char>(d[15])));
  }
  return out;
}

}  // namespace scrfix
