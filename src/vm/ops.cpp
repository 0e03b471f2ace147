// The operators of the expression language: arithmetic with its display length
// and decimals, string joining, logic, comparison, number literals, reading and
// storing names, and the list counters.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "shell/shell.h"
#include "support/misc.h"
#include "vm/console.h"
#include "vm/opcodes.h"
#include "vm/values.h"

static double atofv(const std::string& s) { return std::atof(s.c_str()); }
static int truncInt(const std::string& s) { return N_Trunc(s); }

static bool needs(int sp, int n) {
  if (sp >= n) return true;
  IntErr("1");
  return false;
}

// The arithmetic core: the result of a op b with the length and decimals derived
// from the operands', widened to what the result needs in that many decimals.
static std::string arith(char op, std::string_view a, std::string_view b) {
  char t1, t2;
  int l1, d1, l2, d2;
  GetTyp(a, t1, l1, d1);
  GetTyp(b, t2, l2, d2);
  double x = std::atof(std::string(a).c_str());
  double y = std::atof(std::string(b).c_str());
  int len = std::max(l1, l2), dec = std::max(d1, d2);
  double r = 0;
  switch (op) {
    case '+': r = x + y; break;
    case '-': r = x - y; break;
    case '*':
      r = x * y;
      len = l1 + l2;
      dec = d1 + d2;
      break;
    default: r = x / y; break;
  }
  if (r == 0) r = 0.0;  // never a "-0"
  len = std::max(len, fixLen(d2fix(r, len, dec)));
  return strFmt("% 22.15e,N,%d,%d", r, len, dec);
}

int OpS2N(int sp, Stack& stk) {
  if (!needs(sp, 1)) return 0;
  std::string& v = stk[sp - 1];
  char typ;
  int len, dec;
  GetTyp(v, typ, len, dec);
  v = SetTyp(v, typ, len, dec);
  return 0;
}

int OpAdd(int sp, Stack& stk) {
  if (!needs(sp, 2)) return 0;
  std::string& a = stk[sp - 2];
  const std::string& b = stk[sp - 1];
  if (!a.empty() && a[0] == '"') {
    a = s2qs(qs2s(a) + qs2s(b));
  } else {
    std::string_view right = b;
    if (!right.empty() && right[0] == '"') right.remove_prefix(1);
    a = arith('+', a, right);
  }
  return _popStk(sp, stk, 1);
}

static int binary(char op, int sp, Stack& stk) {
  if (!needs(sp, 2)) return 0;
  stk[sp - 2] = arith(op, stk[sp - 2], stk[sp - 1]);
  return _popStk(sp, stk, 1);
}

int OpSub(int sp, Stack& stk) { return binary('-', sp, stk); }
int OpMul(int sp, Stack& stk) { return binary('*', sp, stk); }

int OpDiv(int sp, Stack& stk) {
  if (!needs(sp, 2)) return 0;
  if (atofv(stk[sp - 1]) == 0) {
    SetErr("*** ZERO DIVIDE", "");
    return 0;
  }
  return binary('/', sp, stk);
}

int OpNeg(int sp, Stack& stk) {
  if (!needs(sp, 1)) return 0;
  stk[sp - 1] = arith('-', "0,N,1,0", stk[sp - 1]);
  return 0;
}

int OpPow(int sp, Stack& stk) {
  if (!needs(sp, 2)) return 0;
  int l1, d1, l2, d2;
  double a = N_FmVTLD(stk[sp - 2], l1, d1);
  double b = N_FmVTLD(stk[sp - 1], l2, d2);
  double r = std::pow(a, b);
  int dec = b > 1 ? d1 * static_cast<int>(b + 0.999999) : d1;
  stk[sp - 2] = N_ToVTLD(r, -1, dec);
  return _popStk(sp, stk, 1);
}

static const char* logical(bool v) { return v ? kTrue : kFalse; }

int OpAnd(int sp, Stack& stk) {
  if (!needs(sp, 2)) return 0;
  stk[sp - 2] = logical(L_FmVTLD(stk[sp - 2]) && L_FmVTLD(stk[sp - 1]));
  return _popStk(sp, stk, 1);
}

int OpOr(int sp, Stack& stk) {
  if (!needs(sp, 2)) return 0;
  stk[sp - 2] = logical(L_FmVTLD(stk[sp - 2]) || L_FmVTLD(stk[sp - 1]));
  return _popStk(sp, stk, 1);
}

int OpNot(int sp, Stack& stk) {
  if (!needs(sp, 1)) return 0;
  stk[sp - 1] = logical(!L_FmVTLD(stk[sp - 1]));
  return 0;
}

int OpCmp(const std::string& relation, int sp, Stack& stk) {
  if (!needs(sp, 2)) return 0;
  static const char* const rels[] = {"LE", "GE", "NE", "EQ", "LT", "GT"};
  int rel = -1;
  for (int i = 0; i < 6; ++i)
    if (relation == rels[i]) rel = i;
  const std::string& a = stk[sp - 2];
  const std::string& b = stk[sp - 1];
  const char* bt = b.c_str();
  if (*bt == '"') ++bt;
  bool holds = false;
  if (rel < 0) {
    IntErr("2");
  } else if (!a.empty() && a[0] == '"') {
    int c = std::strcmp(a.c_str() + 1, bt);
    const bool res[] = {c <= 0, c >= 0, c != 0, c == 0, c < 0, c > 0};
    holds = res[rel];
  } else {
    double x = atofv(a), y = std::atof(bt);
    const bool res[] = {x <= y, x >= y, x != y, x == y, x < y, x > y};
    holds = res[rel];
  }
  stk[sp - 2] = logical(holds);
  return _popStk(sp, stk, 1);
}

// A name reference: the name, 0 to 2 subscripts and the count n on top. Finds
// the name (upper-cased in place) and the element indexes; false on a bad count.
static bool nameRef(int sp, Stack& stk, int extra, int& n, int& i, int& j) {
  if (!needs(sp, 1)) return false;
  n = truncInt(stk[sp - 1]);
  if (n < 1 || n > 3) {
    IntErr("2");
    return false;
  }
  if (!needs(sp, n + 1 + extra)) return false;
  strUpper(stk[sp - 1 - n]);
  i = j = 0;
  if (n == 2) j = truncInt(stk[sp - 2]);
  if (n == 3) {
    i = truncInt(stk[sp - 3]);
    j = truncInt(stk[sp - 2]);
  }
  return true;
}

int OpGetV(int sp, Stack& stk) {
  int n, i, j;
  if (!nameRef(sp, stk, 0, n, i, j)) return 0;
  std::string& name = stk[sp - 1 - n];
  name = GetFV(name, i, j);
  return _popStk(sp, stk, n);
}

int OpPutV(int sp, Stack& stk) {
  int n, i, j;
  if (!nameRef(sp, stk, 1, n, i, j)) return 0;
  PutV(stk[sp - 1 - n], i, j, stk[sp - 2 - n]);
  return _popStk(sp, stk, n + 2);
}

int OpStore(int sp, Stack& stk) {
  int n, i, j;
  if (!nameRef(sp, stk, 1, n, i, j)) return 0;
  const std::string& value = stk[sp - 2 - n];
  PutV(stk[sp - 1 - n], i, j, value);
  if (g_opt[OPT_TALK]) {
    SayVal(0, value);
    SayNL();
  }
  return _popStk(sp, stk, n + 2);
}

int OpInc(int sp, Stack& stk) {
  if (!needs(sp, 1)) return 0;
  stk[sp - 1] = std::to_string(static_cast<long long>(truncInt(stk[sp - 1])) + 1);
  return 0;
}

int OpDec(int sp, Stack& stk) {
  if (!needs(sp, 1)) return 0;
  stk[sp - 1] = std::to_string(static_cast<long long>(truncInt(stk[sp - 1])) - 1);
  return 0;
}
