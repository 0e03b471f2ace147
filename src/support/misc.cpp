// Small text utilities shared by every module.
#include "support/misc.h"

#include <charconv>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

// These helpers clean, format, quote and split text for their callers, and keep no state between
// calls. Some edit the caller's string in place and return a reference to it, others build a new
// string or give a view into the old one. Number formatting tries a fast path first and falls back
// on printf. Characters are judged as single bytes, without regard to multibyte encodings.
static bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string& rm_nl(std::string& s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

std::string& trim(std::string& s) {
  while (!s.empty() && isBlankChar(s.back())) s.pop_back();
  return s;
}

// The result points into the caller's bytes, so it must not outlive them.
std::string_view dlb(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlankChar(s[i])) ++i;
  return s.substr(i);
}

int isBlank(std::string_view s) { return dlb(s).empty() ? 1 : 0; }

static std::string printfFixed(double x, int width, int dec, bool signBlank) {
  const char* format = signBlank ? "% *.*f" : "%*.*f";
  int n = std::snprintf(nullptr, 0, format, width, dec, x);
  if (n < 0) return std::string();
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, width, dec, x);
  out.resize(static_cast<size_t>(n));
  return out;
}

// x as printf's "%*.*f" writes it, or "% *.*f" with signBlank; to_chars gives the
// same digits many times faster, printf stays for the forms it does not cover.
static std::string fixedText1(double x, int width, int dec, bool signBlank) {
  // Room for the longest fast form: a blank or sign, 300 digits, the point and 256 decimals. The
  // zero loop below checks no bound and relies on the limit on dec.
  char buf[1024];
  char* p = buf;
  if (signBlank && !std::signbit(x) && !std::isnan(x)) *p++ = ' ';
  std::to_chars_result r{};
  // Below 1e15 the cast to long long is exact. Negative zero is left out because the cast would
  // lose its sign. With x 12, width 8 and dec 2 this gives "12.00", padded later with three
  // blanks.
  if (dec >= 0 && dec <= 256 && std::fabs(x) < 1e15 && x == std::trunc(x) && !(x == 0 && std::signbit(x))) {
    // A whole number: its digits, then the point and as many zeros as decimals.
    r = std::to_chars(p, buf + sizeof buf, static_cast<long long>(x));
    if (dec > 0) {
      *r.ptr++ = '.';
      for (int k = 0; k < dec; ++k) *r.ptr++ = '0';
    }
  } else if (dec >= 0 && dec <= 256 && std::isfinite(x) && std::fabs(x) < 1e300)
    r = std::to_chars(p, buf + sizeof buf, x, std::chars_format::fixed, dec);
  else
    r.ec = std::errc::value_too_large;
  // A negative width means left-justified to printf, which the padding below cannot do.
  if (r.ec != std::errc() || width < 0) return printfFixed(x, width, dec, signBlank);
  size_t n = static_cast<size_t>(r.ptr - buf);
  // A number longer than the width is kept whole, not cut.
  std::string out(std::max(static_cast<size_t>(width), n), ' ');
  std::memcpy(out.data() + (out.size() - n), buf, n);
  return out;
}

std::string fixedText(double x, int width, int dec, bool signBlank) {
  std::string s = fixedText1(x, width, dec, signBlank);
  // A negative value that rounds to zero loses its minus: -0.004 with two decimals gives "-0.00",
  // has no digit from 1 to 9, and is written again as "0.00". Infinity has no digits either, hence
  // the isfinite test.
  if (std::signbit(x) && std::isfinite(x) && s.find_first_of("123456789") == std::string::npos)
    s = fixedText1(0.0, width, dec, signBlank);
  return s;
}

std::string& strUpper(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The format must take exactly one int; a result beyond 63 characters is cut.
std::string StrFmInt(const char* format, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

// A doubled quote stands for one; the text ends at its closing quote or a zero byte.
std::string qs2s(std::string_view s) {
  const size_t n = s.size();
  size_t p = (n > 0 && s[0] == '"') ? 1 : 0;
  std::string out;
  out.reserve(n - p);
  for (;;) {
    size_t q = p;
    while (q < n && s[q] != '"' && s[q] != '\0') ++q;
    out.append(s.data() + p, q - p);
    // In "a""b" the quote after a has another behind it, so one is kept and reading resumes at b;
    // the quote after b is the last byte and ends the text.
    if (q + 1 >= n || s[q] != '"' || s[q + 1] != '"') break;
    out += '"';
    p = q + 2;
  }
  return out;
}

bool PlainQuoted(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  for (size_t i = 1; i + 1 < s.size(); ++i)
    if (s[i] == '"' || s[i] == '\0') return false;
  return true;
}

std::string s2qs(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (size_t p = 0; p < s.size();) {
    size_t q = s.find('"', p);
    if (q == std::string_view::npos) {
      out.append(s.substr(p));
      break;
    }
    out.append(s.substr(p, q + 1 - p));
    out += '"';
    p = q + 1;
  }
  out += '"';
  return out;
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
  std::vector<std::string> pieces;
  // An empty separator would match at the same place forever.
  if (sep.empty()) {
    pieces.emplace_back(s);
    return pieces;
  }
  size_t from = 0;
  for (;;) {
    size_t at = s.find(sep, from);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(s.substr(from, at - from));
    from = at + sep.size();
  }
  pieces.emplace_back(s.substr(from));
  return pieces;
}

static bool isWordChar(unsigned char c) { return c > '/' && c != 0x7F && c < 0x80; }

// Returns the bytes consumed, leading blanks included, so it can be above zero while the word is
// empty.
int GetWord(std::string_view s, int max, std::string& word) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  word.clear();
  while (i < s.size() && static_cast<int>(word.size()) < max && isWordChar(static_cast<unsigned char>(s[i])))
    word += s[i++];
  return static_cast<int>(i);
}

int GetWords(std::string_view s, int max, std::vector<std::string>& words) {
  words.clear();
  size_t at = 0;
  while (static_cast<int>(words.size()) < max - 1) {
    std::string w;
    int n = GetWord(s.substr(at), 80, w);
    if (n == 0) break;
    words.push_back(w);
    at += static_cast<size_t>(n);
  }
  return static_cast<int>(words.size());
}

// Binary search: names must be sorted ascending as strcasecmp orders them.
int findndx(std::string_view key, int n, const char* const* names) {
  std::string k(key);
  int lo = 0, hi = n - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = strcasecmp(k.c_str(), names[mid]);
    if (c == 0) return mid;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The end-of-file mark (Ctrl-Z) that editors of the systems this language comes
    // from put after the text ends it, as their text-mode reading does.
    size_t eof = line.find('\x1A');
    if (eof != std::string::npos) {
      line.resize(eof);
      // A mark alone on its line adds no empty line.
      if (!line.empty()) lines.push_back(rm_nl(line));
      break;
    }
    lines.push_back(rm_nl(line));
  }
  if (in.bad()) return std::nullopt;  // a read failed: no part of the file is taken for all of it
  return lines;
}

// A dot in a folder name does not count: "a.b/c" with ".dbf" becomes "a.b/c.dbf", while "c." stays
// as it is.
std::string FnExtDflt(const std::string& name, const std::string& ext) {
  size_t cut = name.find_last_of("/\\");  // the last part: after the last separator of either kind
  size_t from = (cut == std::string::npos) ? 0 : cut + 1;
  if (name.find('.', from) != std::string::npos) return name;
  return name + ext;
}
