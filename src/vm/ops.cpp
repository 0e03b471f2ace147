// The operators of the expression language: arithmetic with its display length
// and decimals, string joining, logic, comparison, number literals, reading and
// storing names, and the list counters.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/options.h"
#include "support/misc.h"
#include "vm/console.h"
#include "vm/opcodes.h"
#include "vm/values.h"

static int truncInt(const std::string& s) { return N_Trunc(s); }
static Value& at(Stack& stk, int i) { return stk.cell[static_cast<size_t>(i)]; }

// The length of x as "%*.*f" writes it with that width.
static int fixedLen(double x, int width, int dec) {
  // Without decimals: the digits of the rounded number and its sign ("-0" too).
  if (width >= 0 && dec == 0 && std::fabs(x) < 1e15)
    return std::max(width, RoundedDigits(x) + (std::signbit(x) ? 1 : 0));
  return fixLen(fixedText(x, width, dec));
}

// The arithmetic core: the result of a op b with the length and decimals derived
// from the operands', widened to what the result needs in that many decimals. The
// result goes to a.
static void arith(char op, Value& a, Value& b) {
  char t1, t2;
  int l1, d1, l2, d2;
  ValTyp(a, t1, l1, d1);
  ValTyp(b, t2, l2, d2);
  double x = ValNum(a);
  double y = ValNum(b);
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
  len = std::max(len, fixedLen(r, len, dec));
  if (std::isfinite(r))
    SetNum(a, r, len, dec);
  else
    SetText(a, strFmt("% 22.15e,N,%d,%d", r, len, dec));
}

int OpS2N(int sp, Stack& stk) {
  ValS2N(at(stk, sp - 1));
  return 0;
}

int OpAdd(int sp, Stack& stk) {
  Value& a = at(stk, sp - 2);
  Value& b = at(stk, sp - 1);
  if (a.hasText && !a.text.empty() && a.text[0] == '"') {
    const std::string& right = ValText(b);
    if (PlainQuoted(a.text) && PlainQuoted(right)) {
      // Two quoted texts with nothing to unquote: the one joined in place.
      a.text.pop_back();
      a.text.append(right, 1, std::string::npos);
      a.hasNum = a.hasTyp = false;
    } else {
      SetText(a, s2qs(qs2s(a.text) + qs2s(right)));
    }
  } else if (b.hasText && !b.text.empty() && b.text[0] == '"') {
    // A number and a string: the string's text after its quote, read as a bare text.
    Value right = ValueOf(b.text.substr(1));
    arith('+', a, right);
  } else {
    arith('+', a, b);
  }
  return PopOperands(sp, stk, 1);
}

static int binary(char op, int sp, Stack& stk) {
  arith(op, at(stk, sp - 2), at(stk, sp - 1));
  return PopOperands(sp, stk, 1);
}

int OpSub(int sp, Stack& stk) { return binary('-', sp, stk); }
int OpMul(int sp, Stack& stk) { return binary('*', sp, stk); }

int OpDiv(int sp, Stack& stk) {
  if (ValNum(at(stk, sp - 1)) == 0) {
    SetErr("*** ZERO DIVIDE", "");
    return 0;
  }
  return binary('/', sp, stk);
}

int OpNeg(int sp, Stack& stk) {
  Value zero = ValueOf("0,N,1,0");
  arith('-', zero, at(stk, sp - 1));
  at(stk, sp - 1) = std::move(zero);
  return 0;
}

int OpPow(int sp, Stack& stk) {
  int l1, d1, l2, d2;
  double a = ValN(at(stk, sp - 2), l1, d1);
  double b = ValN(at(stk, sp - 1), l2, d2);
  double r = std::pow(a, b);
  int dec = b > 1 ? d1 * static_cast<int>(b + 0.999999) : d1;
  SetNumN(at(stk, sp - 2), r, -1, dec);
  return PopOperands(sp, stk, 1);
}

int OpAnd(int sp, Stack& stk) {
  SetLogical(at(stk, sp - 2), ValTrue(at(stk, sp - 2)) && ValTrue(at(stk, sp - 1)));
  return PopOperands(sp, stk, 1);
}

int OpOr(int sp, Stack& stk) {
  SetLogical(at(stk, sp - 2), ValTrue(at(stk, sp - 2)) || ValTrue(at(stk, sp - 1)));
  return PopOperands(sp, stk, 1);
}

int OpNot(int sp, Stack& stk) {
  SetLogical(at(stk, sp - 1), !ValTrue(at(stk, sp - 1)));
  return 0;
}

// x relation y, the relation numbered as CMP's operand (0 to 5).
template <class T>
static bool relationHolds(int rel, T x, T y) {
  switch (rel) {
    case 0: return x <= y;
    case 1: return x >= y;
    case 2: return x != y;
    case 3: return x == y;
    case 4: return x < y;
    default: return x > y;
  }
}

void CmpValues(int rel, Value& a, Value& b) {
  bool holds = false;
  if (rel < 0) {
    IntErr("2");
  } else if (a.hasText && !a.text.empty() && a.text[0] == '"') {
    const std::string& bt = ValText(b);
    holds = relationHolds(rel, std::strcmp(a.text.c_str() + 1, bt.c_str() + (bt.empty() || bt[0] != '"' ? 0 : 1)), 0);
  } else {
    double x = ValNum(a);
    double y = b.hasText && !b.text.empty() && b.text[0] == '"' ? std::atof(b.text.c_str() + 1) : ValNum(b);
    holds = relationHolds(rel, x, y);
  }
  SetLogical(a, holds);
}

int OpCmp(int rel, int sp, Stack& stk) {
  CmpValues(rel, at(stk, sp - 2), at(stk, sp - 1));
  return PopOperands(sp, stk, 1);
}

// A name reference: the name, 0 to 2 subscripts and the count n on top. Finds
// the name (upper-cased in place) and the element indexes; false on a bad count.
static bool nameRef(int sp, Stack& stk, int extra, int& n, int& i, int& j) {
  n = ValTrunc(at(stk, sp - 1));
  if (n < 1 || n > 3) {
    IntErr("2");
    return false;
  }
  if (sp < n + 1 + extra) {
    IntErr("1");
    return false;
  }
  strUpper(stk[sp - 1 - n]);
  i = j = 0;
  if (n == 2) j = ValTrunc(at(stk, sp - 2));
  if (n == 3) {
    i = ValTrunc(at(stk, sp - 3));
    j = ValTrunc(at(stk, sp - 2));
  }
  return true;
}

int OpGetV(int sp, Stack& stk) {
  int n, i, j;
  if (!nameRef(sp, stk, 0, n, i, j)) return 0;
  Value& name = at(stk, sp - 1 - n);
  std::string key = std::move(name.text);
  GetFVal(key, i, j, name);
  return PopOperands(sp, stk, n);
}

int OpPutV(int sp, Stack& stk) {
  int n, i, j;
  if (!nameRef(sp, stk, 1, n, i, j)) return 0;
  PutVal(at(stk, sp - 1 - n).text, i, j, at(stk, sp - 2 - n));
  return PopOperands(sp, stk, n + 2);
}

int OpStore(int sp, Stack& stk) {
  int n, i, j;
  if (!nameRef(sp, stk, 1, n, i, j)) return 0;
  Value& value = at(stk, sp - 2 - n);
  PutVal(at(stk, sp - 1 - n).text, i, j, value);
  if (Talk()) SayValueLine(value);
  return PopOperands(sp, stk, n + 2);
}

int OpInc(int sp, Stack& stk) {
  stk[sp - 1] = std::to_string(static_cast<long long>(truncInt(stk[sp - 1])) + 1);
  return 0;
}

int OpDec(int sp, Stack& stk) {
  stk[sp - 1] = std::to_string(static_cast<long long>(truncInt(stk[sp - 1])) - 1);
  return 0;
}
