// Typed text values: typing, conversions to and from numbers, truth and display
// texts, and the access to memory variables and fields by name.
#include "vm/values.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "db/db.h"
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

// n written at p; the end of what was written.
static char* putInt(char* p, char* end, int n) {
  if (n >= 0 && n < 10) {
    *p = static_cast<char>('0' + n);
    return p + 1;
  }
  return std::to_chars(p, end, n).ptr;
}

// ",typ,len,dec" appended to s.
static void appendSuffix(std::string& s, char typ, int len, int dec) {
  // An int takes at most 11 characters: the length ends by buf + 14.
  char buf[32];
  char* p = buf;
  *p++ = ',';
  *p++ = typ;
  *p++ = ',';
  p = putInt(p, buf + 16, len);
  *p++ = ',';
  p = putInt(p, buf + sizeof buf, dec);
  s.append(buf, static_cast<size_t>(p - buf));
}

// A number result with the number its text reads back as already known.
static void setNumber(Value& v, double raw, double num, int len, int dec) {
  v.raw = raw;
  v.num = num;
  v.len = len;
  v.dec = dec;
  v.typ = 'N';
  v.truth = 0;
  v.hasText = v.fieldBytes = false;
  v.hasNum = v.hasTyp = true;
}

static bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal integer as %d reads it, after blanks; false when it is not a plain
// one that fits an int (the caller then asks sscanf).
static bool readInt(const char*& p, const char* end, int& out) {
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  if (p < end && *p == '+') return false;
  std::from_chars_result r = std::from_chars(p, end, out);
  if (r.ec != std::errc()) return false;
  p = r.ptr;
  return true;
}

// Reads ",%c,%d,%d" from the first comma of s; false when the three are not there.
static bool readSuffix(std::string_view s, char& typ, int& len, int& dec) {
  size_t comma = s.find(',');
  // The usual form ",N,12,2" is read here; anything else as sscanf reads it.
  const char* p = s.data() + comma + 1;
  const char* end = s.data() + s.size();
  if (end - p >= 2 && p[0] != 0 && p[1] == ',') {
    char t = p[0];
    const char* q = p + 2;
    int l = 0, d = 0;
    if (readInt(q, end, l) && q < end && *q == ',') {
      ++q;
      if (readInt(q, end, d)) {
        typ = t;
        len = l;
        dec = d;
        return true;
      }
    }
  }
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
  Value v;
  SetNumN(v, x, len, dec);
  ValText(v);
  return std::move(v.text);
}

static int truncToInt(double x);
static double atofv(std::string_view text) { return TextNum(std::string(text).c_str()); }

double N_FmVTLD(std::string_view text, int& len, int& dec) {
  Value v;
  v.text = std::string(text);
  return ValN(v, len, dec);
}

double ValN(Value& v, int& len, int& dec) {
  char typ;
  ValTyp(v, typ, len, dec);
  if (typ != 'N') SynErr("");
  return ValNum(v);
}

double N_FmVTLD(std::string_view text) {
  int len, dec;
  return N_FmVTLD(text, len, dec);
}

int L_FmVTLD(std::string_view text) {
  Value v;
  v.text = std::string(text);
  return ValTrue(v);
}

std::string fmtExpr(std::string_view text) {
  char typ;
  int len, dec;
  GetTyp(text, typ, len, dec);
  if (typ == 'L') return L_FmVTLD(text) ? ".T." : ".F.";
  if (typ == 'N') return fixedText(TextNum(std::string(text).c_str()), len, dec, true);
  return qs2s(text);
}

std::string fmtValue(Value& v) {
  // A number held as a number: its text would be read back as v.num, with v's own
  // length and decimals, so the display is formed from those directly.
  if (!v.hasText && v.typ == 'N' && std::isfinite(v.raw)) return fixedText(v.num, v.len, v.dec, true);
  if (!v.hasText && v.typ == 'L') return v.num != 0 ? ".T." : ".F.";
  return fmtExpr(ValText(v));
}

std::string d2fix(double x, int width, int dec) { return fixedText(x, width, dec); }

int fixLen(std::string_view text) { return static_cast<int>(text.size()); }

int PutVal(const std::string& name, int i, int j, Value& value) {
  NameCache found;
  return PutValFound(name, found, i, j, value);
}

int PutValFound(const std::string& name, NameCache& found, int i, int j, Value& value) {
  char typ;
  int len, dec;
  ValTyp(value, typ, len, dec);
  int v = VarTarget(name, found.var, i, j);
  int rc = v;
  if (v >= 0) {
    found.var = v;
    if (typ == 'L') {
      rc = VarPutI2(v, i, j, ValTrue(value) ? "T" : "F");
    } else if (typ == 'N') {
      double x = unsignedZero(ValNum(value));
      rc = std::isfinite(x) ? VarPutNumI2(v, i, j, x) : VarPutI2(v, i, j, strFmt("% 22.15e", x));
      if (len <= 9) len = 10;
    } else {
      rc = VarPutI2(v, i, j, qs2s(ValText(value)));
    }
  }
  if (rc == 0) {
    VarSetType(v, typ, len, dec);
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

int PutV(const std::string& name, int i, int j, std::string_view value) {
  Value v = ValueOf(std::string(value));
  return PutVal(name, i, j, v);
}

// GetVal with the variable's index tried first.
static void getVal(const std::string& name, NameCache& found, int i, int j, Value& out) {
  int v = VarFind(name, found.var);
  if (v < 0) {
    SetErr("VARIABLE CANNOT BE FOUND", name);
    SetText(out, "");
    return;
  }
  found.var = v;
  double raw, num;
  int len, dec;
  if (VarGetNumI2(v, i, j, raw, num, len, dec)) {
    setNumber(out, raw, num, len, dec);
    return;
  }
  int type = VarGetProp(v, VP_TYPE);
  const std::string& s = VarGetI2(v, i, j);
  switch (type) {
    case 'L': SetLogical(out, !s.empty() && s[0] == 'T'); break;
    case 'N': {
      std::string text = s;
      appendSuffix(text, 'N', VarGetProp(v, VP_LEN), VarGetProp(v, VP_DEC));
      SetText(out, std::move(text));
      break;
    }
    default: SetText(out, s2qs(s)); break;
  }
}

void GetVal(const std::string& name, int i, int j, Value& out) {
  NameCache found;
  getVal(name, found, i, j, out);
}

std::string GetV(const std::string& name, int i, int j) {
  Value v;
  GetVal(name, i, j, v);
  ValText(v);
  return std::move(v.text);
}

// A plain decimal of at most 15 digits ("-123.45") at p, read up to end (null:
// up to the first character that is no part of it); p is left after it. Its
// digits as a whole number are exact in a double, and so is the power of ten
// they are divided by, so the one division gives the correctly rounded number.
// False when there is no digit or more than 15.
static bool plainDecimal(const char*& p, const char* end, double& x) {
  static const double kTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  auto isDigit = [&] { return p != end && *p >= '0' && *p <= '9'; };
  bool neg = p != end && *p == '-';
  if (neg) ++p;
  // Wraps harmlessly past 15 digits, which are refused.
  unsigned long long m = 0;
  const char* first = p;
  while (isDigit()) m = m * 10 + static_cast<unsigned>(*p++ - '0');
  long digits = p - first, places = 0;
  if (p != end && *p == '.') {
    const char* point = ++p;
    while (isDigit()) m = m * 10 + static_cast<unsigned>(*p++ - '0');
    places = p - point;
  }
  digits += places;
  if (digits == 0 || digits > 15) return false;
  x = static_cast<double>(m) / kTen[places];
  if (neg) x = -x;
  return true;
}

// A number field's value, whose text is set: the type its suffix gives.
static void setFieldType(Value& out, const NameCache& f) {
  out.typ = 'N';
  out.len = f.len;
  out.dec = f.dec;
  out.truth = 0;
  out.hasTyp = true;
}

// The field name of the current record into out, in stack form; false when the
// name is not a field of an open table. A number field's type is set with its
// text. found, when given, keeps the field's number for the next read.
static bool fieldValue(const std::string& name, Value& out, NameCache* found) {
  int area = -1;
  std::string_view field = name;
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
      SetText(out, std::string());
      return true;
    }
    field.remove_prefix(2);
  }
  unsigned layout = dbLayoutId(area);
  if (layout == 0) return false;
  NameCache none;
  NameCache& f = found ? *found : none;
  if (f.layout != layout) {
    f.layout = layout;
    f.field = dbFno(area, std::string(field));
    if (f.field >= 0) {
      f.typ = dbTyp(area, f.field);
      f.pos = dbPos(area, f.field);
      f.len = dbLen(area, f.field);
      f.dec = dbDec(area, f.field);
      f.suffix.clear();
      appendSuffix(f.suffix, 'N', f.len, f.dec);
    }
  }
  if (f.field < 0) return false;
  // The field's bytes up to the first zero byte.
  std::string_view raw = std::string_view(dbRow(area)).substr(static_cast<size_t>(f.pos), static_cast<size_t>(f.len));
  if (f.typ == 'N') {
    // The usual number field, blanks and a plain decimal, has no zero byte nor
    // comma, and its number is the one its text reads as.
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p != end && *p == ' ') ++p;
    double x;
    if (plainDecimal(p, end, x) && p == end) {
      // Its suffix is added when the text is looked at. (Appending to the
      // emptied text costs less than assigning, which allows for overlap.)
      out.text.clear();
      out.text.append(raw);
      setFieldType(out, f);
      out.raw = out.num = x;
      out.hasNum = true;
      out.hasText = false;
      out.fieldBytes = true;
      return true;
    }
  }
  raw = raw.substr(0, raw.find('\0'));
  switch (f.typ) {
    case 'L': {
      char c = raw.empty() ? ' ' : raw[0];
      SetLogical(out, c == 'T' || c == 't' || c == 'Y' || c == 'y');
      break;
    }
    case 'N': {
      // What GetTyp reads back from the suffix about to be written, unless a comma
      // in the field's own bytes (a damaged file) comes first.
      bool typed = raw.find(',') == std::string_view::npos;
      out.text.assign(raw);
      out.text += f.suffix;
      out.hasText = true;
      out.hasNum = out.hasTyp = false;
      if (typed) setFieldType(out, f);
      break;
    }
    default: SetText(out, s2qs(raw)); break;
  }
  return true;
}

std::optional<std::string> GetDb(const std::string& name) {
  Value v;
  if (!fieldValue(name, v, nullptr)) return std::nullopt;
  return std::move(v.text);
}

void GetFVal(const std::string& name, int i, int j, Value& out) {
  NameCache found;
  GetFValFound(name, found, i, j, out);
}

void GetFValFound(const std::string& name, NameCache& found, int i, int j, Value& out) {
  if (!fieldValue(name, out, &found)) getVal(name, found, i, j, out);
}

std::string GetFV(const std::string& name, int i, int j) {
  Value v;
  GetFVal(name, i, j, v);
  ValText(v);
  return std::move(v.text);
}

int N_Trunc(std::string_view text) { return truncToInt(atofv(text)); }

// ---- values of the stack ----

int NumText(double x, char* buf) {
  if (!std::isfinite(x)) return std::snprintf(buf, 32, "% 1.15e", x);
  char* p = buf;
  if (!std::signbit(x)) *p++ = ' ';
  return static_cast<int>(std::to_chars(p, buf + 32, x, std::chars_format::scientific, 15).ptr - buf);
}

double Round16(double x) {
  // A whole number below 10^16 has at most 16 digits: its text holds it exactly.
  if (std::fabs(x) < 1e16 && x == std::trunc(x)) return x;
  // So does a multiple of 2^-10 below 10^6: it has at most 10 decimals (the
  // scaling by a power of two is exact), so at most 16 digits in all.
  if (std::fabs(x) < 1e6 && x * 1024 == std::trunc(x * 1024)) return x;
  if (!std::isfinite(x)) return x;
  char buf[32];
  char* end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 15).ptr;
  double y = 0;
  if (std::from_chars(buf, end, y).ec != std::errc()) y = std::strtod(std::string(buf, end).c_str(), nullptr);
  return y;
}

const std::string& ValText(Value& v) {
  if (!v.hasText && v.typ == 'L') {
    v.text = v.num != 0 ? kTrue : kFalse;
    v.hasText = true;
  } else if (!v.hasText && v.fieldBytes) {
    appendSuffix(v.text, 'N', v.len, v.dec);
    v.hasText = true;
  } else if (!v.hasText) {
    char buf[32];
    v.text.assign(buf, static_cast<size_t>(NumText(v.raw, buf)));
    appendSuffix(v.text, 'N', v.len, v.dec);
    v.hasText = true;
  }
  return v.text;
}

double TextNum(const char* s) {
  // strtod's own reading, for what from_chars reads differently: leading
  // blanks and "+" are skipped here, hexadecimal and out-of-range numbers go to strtod.
  const char* p = s;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* q = *p == '+' ? p + 1 : p;
  const char* digits = *q == '-' ? q + 1 : q;
  if (*p == '+' && *q == '-') return 0;  // "+-1": no number
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return std::strtod(s, nullptr);
  double x = 0;
  const char* stop = q;
  if (plainDecimal(stop, nullptr, x) && *stop != 'e' && *stop != 'E') return x;
  std::from_chars_result r = std::from_chars(q, q + std::strlen(q), x);
  if (r.ec == std::errc::invalid_argument) return 0;
  if (r.ec != std::errc()) return std::strtod(s, nullptr);
  return x;
}

int ValTrue(Value& v) {
  // A logical result (SetLogical): true when its number is not 0.
  if (!v.hasText && v.typ == 'L') return v.num != 0 ? 1 : 0;
  char typ;
  int len, dec;
  int r = ValTyp(v, typ, len, dec);
  if (r == -1) return 1;
  if (r == 0) return std::trunc(ValNum(v)) != 0 ? 1 : 0;
  return 0;
}

static int truncToInt(double x) {
  x = std::trunc(x);
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(x);
}

int ValTrunc(Value& v) { return truncToInt(ValNum(v)); }

void SetNum(Value& v, double x, int len, int dec) { setNumber(v, x, Round16(x), len, dec); }

int RoundedDigits(double x) {
  // nearbyint rounds as printf does, in the current rounding mode.
  long long m = std::llabs(static_cast<long long>(std::nearbyint(x)));
  int digits = 1;
  for (; m >= 10; m /= 10) ++digits;
  return digits;
}

void SetNumN(Value& v, double x, int len, int dec) {
  x = unsignedZero(x);
  if (len < 0) {
    // Without decimals the text is a sign or blank and the digits ("-0" shows as " 0").
    len = dec == 0 && std::fabs(x) < 1e15 ? 1 + RoundedDigits(x) : static_cast<int>(fixedText(x, 0, dec, true).size());
    if (x == 0) --len;
    if (dec == 0) ++len;
  }
  SetNum(v, x, len, dec);
}

void SetText(Value& v, std::string text) {
  v.text = std::move(text);
  v.hasText = true;
  v.hasNum = v.hasTyp = false;
}

// True when the type of text can be read without an error.
static bool typeReadable(std::string_view text) {
  if ((!text.empty() && text[0] == '"') || text.find(',') == std::string_view::npos) return true;
  char typ;
  int len, dec;
  return readSuffix(text, typ, len, dec);
}

void TakeValue(Value& to, Value& from) {
  to.text.swap(from.text);
  to.raw = from.raw;
  to.num = from.num;
  to.len = from.len;
  to.dec = from.dec;
  to.typ = from.typ;
  to.truth = from.truth;
  to.hasText = from.hasText;
  to.hasNum = from.hasNum;
  to.hasTyp = from.hasTyp;
  to.fieldBytes = from.fieldBytes;
}

Value ValueOf(std::string text) {
  Value v;
  v.text = std::move(text);
  ValNum(v);
  if (typeReadable(v.text)) {
    char typ;
    int len, dec;
    ValTyp(v, typ, len, dec);
  }
  return v;
}

void ValS2N(Value& v) {
  char typ;
  int len, dec;
  ValTyp(v, typ, len, dec);
  if (v.hasText && !v.text.empty() && v.text[0] == '"') return;
  if (len < 1) len = 1;
  if (len > 254) len = 254;
  if (dec >= len) dec = len - 1;
  if (v.hasText) {
    size_t comma = v.text.find(',');
    if (comma != std::string::npos) v.text.resize(comma);
    appendSuffix(v.text, typ, len, dec);
    // The number is read from the text before its first comma: it stays as it was.
    ValNum(v);
    v.truth = 0;
  }
  v.typ = typ;
  v.len = len;
  v.dec = dec;
}

