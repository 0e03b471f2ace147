// The built-in functions: each checks its argument count, computes its result as
// a typed value and leaves it in place of the arguments.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/error.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/terminal.h"
#include "vm/env.h"
#include "vm/opcodes.h"
#include "vm/values.h"

// The argument count on top of the stack when it is one of lo..hi, else -1 with
// the usage error recorded (the stack is left as it is).
static int argCount(int sp, Stack& stk, int lo, int hi, const char* usage) {
  int n = ValTrunc(stk.cell[static_cast<size_t>(sp - 1)]);
  if (n < lo || n > hi) {
    ArgErr(usage);
    return -1;
  }
  if (n + 1 > sp) {
    IntErr("1");
    return -1;
  }
  return n;
}

// Argument k (1 = the first pushed) of a call with n arguments: its text, and
// the value itself.
static std::string& arg(int sp, Stack& stk, int n, int k) { return stk[sp - 1 - n + (k - 1)]; }
static Value& argv(int sp, Stack& stk, int n, int k) { return stk.cell[static_cast<size_t>(sp - 1 - n + (k - 1))]; }
static int argInt(int sp, Stack& stk, int n, int k) { return ValTrunc(argv(sp, stk, n, k)); }

// Puts a number result where the first argument was, as N_ToVTLD makes it.
static int numResult(int sp, Stack& stk, int n, double x, int len, int dec) {
  SetNumN(argv(sp, stk, n, 1), x, len, dec);
  return PopOperands(sp, stk, n);
}

// Puts the result where the first argument was (where the count was for none).
static int result(int sp, Stack& stk, int n, std::string value) {
  stk[sp - 1 - n] = std::move(value);
  return PopOperands(sp, stk, n);
}

static double num(const std::string& s) { return std::atof(s.c_str()); }

int OpFnAbs(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "ABS(n)");
  if (n < 0) return 0;
  int len, dec;
  double x = ValN(argv(sp, stk, n, 1), len, dec);
  return numResult(sp, stk, n, x < 0 ? -x : x, len, dec);
}

int OpFnAsc(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "ASC(str)");
  if (n < 0) return 0;
  std::string s = qs2s(arg(sp, stk, n, 1));
  int code = s.empty() ? 0 : static_cast<unsigned char>(s[0]);
  return numResult(sp, stk, n, code, 3, 0);
}

int OpFnChr(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "CHR(n)");
  if (n < 0) return 0;
  int code = argInt(sp, stk, n, 1) & 0xFF;
  return result(sp, stk, n, s2qs(code == 0 ? std::string() : std::string(1, static_cast<char>(code))));
}

// One colour escape sequence: base + v mod 8, bright when v is 8 or more.
static std::string EscColor(int base, int v) {
  return strFmt("%c[%d", 27, base + v % 8) + (v / 8 != 0 ? ";1" : "") + "m";
}

int OpFnColor(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "COLOR(n)");
  if (n < 0) return 0;
  int c = argInt(sp, stk, n, 1);
  if (c > 255) c = 255;
  std::string seq = c < 0 ? EscColor(0, 0) : EscColor(40, c / 16) + EscColor(30, c % 16);
  return result(sp, stk, n, s2qs(seq));
}

int OpFnDate(int sp, Stack& stk) {
  int n = argCount(sp, stk, 0, 0, "DATE()");
  if (n < 0) return 0;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return result(sp, stk, n, s2qs(strFmt("%02d/%02d/%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100)));
}

// A listing kept between calls: DIR's files and SDIR's folders.
namespace {
struct Listing {
  std::vector<std::string> names;
  size_t pos = 0;
};
}  // namespace

static int nextName(int sp, Stack& stk, const char* usage, Listing& l,
                    std::vector<std::string> (*list)(const std::string&)) {
  int n = argCount(sp, stk, 1, 1, usage);
  if (n < 0) return 0;
  std::string pattern = qs2s(arg(sp, stk, n, 1));
  if (!pattern.empty()) {
    l.names = list(pattern);
    l.pos = 0;
  }
  std::string name;
  if (l.pos < l.names.size()) name = l.names[l.pos++];
  return result(sp, stk, n, s2qs(name));
}

int OpFnDir(int sp, Stack& stk) {
  static Listing files;
  return nextName(sp, stk, "DIR(afn)", files, OS_GetFileList);
}

int OpFnSDir(int sp, Stack& stk) {
  static Listing dirs;
  return nextName(sp, stk, "SDIR(afn)", dirs, OS_GetDirList);
}

int OpFnEval(int sp, Stack& stk) {
  std::string text = qs2s(stk[sp - 1]);
  std::string value;
  if (EvalExpr(text, 0, value) == 0)
    stk[sp - 1] = value;
  else
    SynErr(text);
  return 0;
}

int OpFnInKey(int sp, Stack& stk) {
  int n = argCount(sp, stk, 0, 0, "INKEY()");
  if (n < 0) return 0;
  std::string key;
  int k = OS_PollKey();
  if (k > 0) key = std::string(1, static_cast<char>(k));
  return result(sp, stk, n, s2qs(key));
}

int OpFnInstr(int sp, Stack& stk) {
  int n = argCount(sp, stk, 2, 2, "INSTR(hay,needle)");
  if (n < 0) return 0;
  std::string hay = qs2s(arg(sp, stk, n, 1)), needle = qs2s(arg(sp, stk, n, 2));
  size_t at = hay.find(needle);
  return numResult(sp, stk, n, at == std::string::npos ? 0 : static_cast<double>(at + 1), 3, 0);
}

int OpFnInt(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "INT(n)");
  if (n < 0) return 0;
  return numResult(sp, stk, n, std::trunc(ValNum(argv(sp, stk, n, 1))), -1, 0);
}

// Changes the ASCII letters of the argument in place; the argument is the result.
static int changeCase(int sp, Stack& stk, const char* usage, bool upper) {
  int n = argCount(sp, stk, 1, 1, usage);
  if (n < 0) return 0;
  for (char& c : arg(sp, stk, n, 1)) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return PopOperands(sp, stk, n);
}

int OpFnUCase(int sp, Stack& stk) { return changeCase(sp, stk, "UCASE(str)", true); }
int OpFnLCase(int sp, Stack& stk) { return changeCase(sp, stk, "LCASE(str)", false); }

// The count of a substring: 0 below 0, the string's length above it.
static size_t clampCount(int len, size_t l) {
  if (len < 0) return 0;
  return static_cast<size_t>(len) > l ? l : static_cast<size_t>(len);
}

int OpFnMid(int sp, Stack& stk) {
  int n = argCount(sp, stk, 3, 3, "MID(str,start,len)");
  if (n < 0) return 0;
  std::string& text = arg(sp, stk, n, 1);
  const bool plain = PlainQuoted(text);
  std::string s = plain ? std::string() : qs2s(text);
  int start = argInt(sp, stk, n, 2);
  size_t l = plain ? text.size() - 2 : s.size();
  size_t off = start < 1 ? 0 : static_cast<size_t>(start) > l ? l : static_cast<size_t>(start) - 1;
  size_t count = std::min(clampCount(argInt(sp, stk, n, 3), l), l - off);
  if (!plain) return result(sp, stk, n, s2qs(s.substr(off, count)));
  // The part is cut out of the quoted text in place: it stays quoted as it is.
  text.erase(1 + off + count, l - off - count);
  text.erase(1, off);
  return PopOperands(sp, stk, n);
}

int OpFnLeft(int sp, Stack& stk) {
  int n = argCount(sp, stk, 2, 2, "LEFT(str,len)");
  if (n < 0) return 0;
  std::string s = qs2s(arg(sp, stk, n, 1));
  return result(sp, stk, n, s2qs(s.substr(0, clampCount(argInt(sp, stk, n, 2), s.size()))));
}

int OpFnRight(int sp, Stack& stk) {
  int n = argCount(sp, stk, 2, 2, "RIGHT(str,len)");
  if (n < 0) return 0;
  std::string s = qs2s(arg(sp, stk, n, 1));
  int len = argInt(sp, stk, n, 2);
  long l = static_cast<long>(s.size());
  long off = l + 1 - len;
  off = off < 1 ? 0 : off > l ? l : off - 1;
  return result(sp, stk, n, s2qs(s.substr(static_cast<size_t>(off), clampCount(len, s.size()))));
}

int OpFnLen(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "LEN(str)");
  if (n < 0) return 0;
  const std::string& text = arg(sp, stk, n, 1);
  size_t len = PlainQuoted(text) ? text.size() - 2 : qs2s(text).size();
  return numResult(sp, stk, n, static_cast<double>(len), 3, 0);
}

int OpFnRnd(int sp, Stack& stk) {
  int n = argCount(sp, stk, 0, 1, "RND([ignored])");
  if (n < 0) return 0;
  return numResult(sp, stk, n, (std::rand() & 0x7FFF) / 32767.0, 8, 6);
}

int OpFnRun(int sp, Stack& stk) {
  int n = argCount(sp, stk, 2, 3, "RUN(prog,args[,mode])");
  if (n < 0) return 0;
  int mode = n == 3 ? argInt(sp, stk, n, 3) : 1;
  int code = OS_RunProgWait(qs2s(arg(sp, stk, n, 1)), qs2s(arg(sp, stk, n, 2)), mode);
  return numResult(sp, stk, n, code, 6, 0);
}

int OpFnSqr(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "SQR(n)");
  if (n < 0) return 0;
  int len, dec;
  double x = ValN(argv(sp, stk, n, 1), len, dec);
  if (x < 0) {
    SetErr("SQR()", "OUT OF BOUNDS");
    return 0;
  }
  return numResult(sp, stk, n, std::sqrt(x), 11, dec);
}

constexpr int kMaxStrWidth = 128;
// Left-justified widths and decimals are as printf takes them, up to a text that
// would exhaust memory: a width below -kMaxStrText or more decimals than that.
constexpr int kMaxStrText = 1000000;

int OpFnStr(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 3, "STR(n[,width[,dec]])");
  if (n < 0) return 0;
  Value& a = argv(sp, stk, n, 1);
  double x = a.hasText && !a.text.empty() && a.text[0] == '"' ? std::atof(a.text.c_str() + 1) : ValNum(a);
  int width = n >= 2 ? argInt(sp, stk, n, 2) : 6;
  int dec = n >= 3 ? argInt(sp, stk, n, 3) : 0;
  if (width > kMaxStrWidth || width < -kMaxStrText || dec > kMaxStrText) {
    SetErr("ARG ERROR", "STR() too wide");
    return 0;
  }
  return result(sp, stk, n, s2qs(fixedText(x, width, dec)));
}

int OpFnTrim(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "TRIM(str)");
  if (n < 0) return 0;
  std::string s = qs2s(arg(sp, stk, n, 1));
  trim(s);
  return result(sp, stk, n, s2qs(dlb(s)));
}

int OpFnType3(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "TEST3(str)");
  if (n < 0) return 0;
  const char* letter = "U";
  {
    // An error inside the evaluation neither stops the program nor stays behind as
    // the message of a later stop without one (CANCEL, a table that does not open).
    ErrScope test;
    std::string value;
    if (EvalExpr(qs2s(arg(sp, stk, n, 1)), 0, value) == 0 && !test.failed()) {
      char typ;
      int len, dec;
      GetTyp(value, typ, len, dec);
      letter = typ == 'C' ? "C" : typ == 'N' ? "N" : "L";
    }
  }
  return result(sp, stk, n, s2qs(letter));
}

int OpFnVal(int sp, Stack& stk) {
  int n = argCount(sp, stk, 1, 1, "VAL(str)");
  if (n < 0) return 0;
  std::string s = qs2s(arg(sp, stk, n, 1));
  char typ;
  int len, dec;
  GetTyp(s, typ, len, dec);
  if (typ == 'N') return numResult(sp, stk, n, num(s), len, dec);
  return numResult(sp, stk, n, 0, 2, 0);
}
