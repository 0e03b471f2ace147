// Typed text values: typing, conversions to and from numbers, truth and display
// texts, and the access to memory variables and fields by name.
#include "vm/values.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "db/db.h"
#include "shell/shell.h"
#include "support/misc.h"
#include "vm/run.h"
#include "vm/vars.h"

const char* const kTrue = "-1,L,1,0";
const char* const kFalse = "0,L,1,0";

std::string strFmt(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list ap2;
  va_copy(ap2, ap);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, ap);
  va_end(ap);
  std::string out;
  if (n < 0) {
    out.clear();
  } else if (n < static_cast<int>(sizeof small)) {
    out.assign(small, static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, ap2);
    out.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  return out;
}

static bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads ",%c,%d,%d" from the first comma of s; false when the three are not there.
static bool readSuffix(std::string_view s, char& typ, int& len, int& dec) {
  size_t comma = s.find(',');
  std::string tail(s.substr(comma));
  char t = 0;
  int l = 0, d = 0;
  if (std::sscanf(tail.c_str(), ",%c,%d,%d", &t, &l, &d) != 3) return false;
  typ = t;
  len = l;
  dec = d;
  return true;
}

int GetTyp(std::string_view text, char& typ, int& len, int& dec) {
  dec = 0;
  if (!text.empty() && text[0] == '"') {
    typ = 'C';
    len = static_cast<int>(qs2s(text).size());
    return 0;
  }
  if (text.find(',') != std::string_view::npos) {
    if (!readSuffix(text, typ, len, dec)) {
      IntErr("GetTyp");
      typ = 'N';
      len = 0;
      dec = 0;
    }
    return 0;
  }
  size_t b = 0, e = text.size();
  while (e > 0 && isBlankChar(text[e - 1])) --e;
  while (b < e && isBlankChar(text[b])) ++b;
  std::string_view t = text.substr(b, e - b);
  len = static_cast<int>(t.size());
  if (t.size() == 1) {
    char c = t[0];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') {
      typ = 'L';
      return -1;
    }
    if (c == 'N' || c == 'n' || c == 'F' || c == 'f') {
      typ = 'L';
      return -2;
    }
  }
  typ = 'N';
  size_t dot = t.find('.');
  dec = dot == std::string_view::npos ? 0 : static_cast<int>(t.size() - dot - 1);
  return 0;
}

std::string SetTyp(std::string_view text, char typ, int len, int dec) {
  if (!text.empty() && text[0] == '"') return std::string(text);
  if (len < 1) len = 1;
  if (len > 254) len = 254;
  if (dec >= len) dec = len - 1;
  std::string out(text.substr(0, text.find(',')));
  return out + strFmt(",%c,%d,%d", typ, len, dec);
}

// A zero result written as +0, so that it never displays as "-0".
static double unsignedZero(double x) { return x == 0 ? 0.0 : x; }

std::string N_ToVTLD(double x, int len, int dec) {
  x = unsignedZero(x);
  if (len < 0) {
    len = static_cast<int>(strFmt("% 1.*f", dec, x).size());
    if (x == 0) --len;
    if (dec == 0) ++len;
  }
  return strFmt("% 1.15e,N,%d,%d", x, len, dec);
}

static double atofv(std::string_view text) { return std::atof(std::string(text).c_str()); }

double N_FmVTLD(std::string_view text, int& len, int& dec) {
  char typ;
  GetTyp(text, typ, len, dec);
  if (typ != 'N') SynErr("");
  return atofv(text);
}

double N_FmVTLD(std::string_view text) {
  int len, dec;
  return N_FmVTLD(text, len, dec);
}

int L_FmVTLD(std::string_view text) {
  char typ;
  int len, dec;
  int r = GetTyp(text, typ, len, dec);
  if (r == -1) return 1;
  if (r == 0) return std::trunc(atofv(text)) != 0 ? 1 : 0;
  return 0;
}

std::string fmtExpr(std::string_view text) {
  char typ;
  int len, dec;
  GetTyp(text, typ, len, dec);
  if (typ == 'L') return L_FmVTLD(text) ? ".T." : ".F.";
  if (typ == 'N') return fixedText(atofv(text), len, dec, true);
  return qs2s(text);
}

std::string d2fix(double x, int width, int dec) { return fixedText(x, width, dec); }

int fixLen(std::string_view text) { return static_cast<int>(text.size()); }

int PutV(const std::string& name, int i, int j, std::string_view value) {
  char typ;
  int len, dec;
  GetTyp(value, typ, len, dec);
  std::string stored;
  if (typ == 'L') {
    stored = L_FmVTLD(value) ? "T" : "F";
  } else if (typ == 'N') {
    stored = strFmt("% 22.15e", unsignedZero(atofv(value)));
    if (len <= 9) len = 10;
  } else {
    stored = qs2s(value);
  }
  int rc = VarPutS2(name, i, j, stored);
  if (rc == 0) {
    int v = VarNum(name);
    VarSetProp(v, VP_TYPE, typ);
    VarSetProp(v, VP_LEN, len);
    VarSetProp(v, VP_DEC, dec);
    return 0;
  }
  switch (rc) {
    case -1: SetErr("ARRAY NOT DEFINED", ""); break;
    case -2: SetErr("OUT OF BOUNDS", ""); break;
    case -3: SetErr("TOO MANY MEMORY VARIABLES", ""); break;
    default: SetErr("SYNTAX ERROR", "."); break;
  }
  return -1;
}

std::string GetV(const std::string& name, int i, int j) {
  int v = VarNum(name);
  if (v < 0) {
    SetErr("VARIABLE CANNOT BE FOUND", name);
    return "";
  }
  const std::string& s = VarGetI2(v, i, j);
  switch (VarGetProp(v, VP_TYPE)) {
    case 'L': return (!s.empty() && s[0] == 'T') ? kTrue : kFalse;
    case 'N': return s + strFmt(",N,%d,%d", VarGetProp(v, VP_LEN), VarGetProp(v, VP_DEC));
    default: return s2qs(s);
  }
}

std::optional<std::string> GetDb(const std::string& name) {
  int area = -1;
  std::string field = name;
  if (name.size() > 2 && name[1] == '.') {
    int letter = static_cast<unsigned char>(name[0]) & ~0x20;
    if (letter == 'P') {
      area = 0;
    } else if (letter == 'S') {
      area = 1;
    } else if (letter >= 'A' && letter <= 'D') {
      area = letter - 'A';
    } else {
      SynErr("AREA");
      return std::string();
    }
    field = name.substr(2);
  }
  if (!dbOPEN(area)) return std::nullopt;
  int f = dbFno(area, field);
  if (f < 0) return std::nullopt;
  std::string raw = dbVal(area, f);
  switch (dbTyp(area, f)) {
    case 'L': {
      char c = raw.empty() ? ' ' : raw[0];
      return (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? kTrue : kFalse;
    }
    case 'N': return raw + strFmt(",N,%d,%d", dbLen(area, f), dbDec(area, f));
    default: return s2qs(raw);
  }
}

std::string GetFV(const std::string& name, int i, int j) {
  std::optional<std::string> f = GetDb(name);
  if (f) return *f;
  return GetV(name, i, j);
}

int N_Trunc(std::string_view text) {
  double x = std::trunc(atofv(text));
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(x);
}
