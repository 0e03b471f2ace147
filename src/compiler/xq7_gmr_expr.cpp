// Expressions, loosest binding first: .AND./.OR., one comparison, + -, * /,
// ^ (right to left), the prefixes, and the factors; then name references and
// expression lists.
#include "compiler/xq7_gmr_eng.h"

namespace gmr {

// Turns expression tokens into postfix stack code: each level first matches the tighter level
// below it, then its own operators, and writes the operator after its operands. Parentheses,
// subscripts and arguments lead from the factors back to the loosest level, which closes the
// recursion. The rules remember their results by position, so a template here must hold no block
// directive: a recalled result would not run it again.
extern const Rule cmp, addsub, muldiv, power, unary, factor, exprX;

// Both operators share one level and group from the left: A .OR. B .AND. C compiles as (A .OR. B)
// .AND. C.
static const Alt expr2_alts[] = {
    {{L(".AND."), R(cmp)}, "$1AND\n"},
    {{L(".OR."), R(cmp)}, "$1OR\n"},
};
static const Rule expr2{"expr2", expr2_alts, kMemo, nullptr, kByWord};

static const Alt expr_alts[] = {
    {{R(cmp), Star(expr2)}, "$0$1"},
};
const Rule expr{"expr", expr_alts, kMemo};

static const Alt cmp2_alts[] = {
    {{L("<"), L("="), R(addsub)}, "$2CMP LE\n"},
    {{L(">"), L("="), R(addsub)}, "$2CMP GE\n"},
    {{L("<"), L(">"), R(addsub)}, "$2CMP NE\n"},
    {{L("<"), R(addsub)}, "$1CMP LT\n"},
    {{L(">"), R(addsub)}, "$1CMP GT\n"},
    {{L("="), R(addsub)}, "$1CMP EQ\n"},
};
static const Rule cmp2{"cmp2", cmp2_alts, kMemo, nullptr, kByWord};

// At most one comparison is taken, so in 1<2<3 the second "<" stays unread for the caller.
static const Alt cmp_alts[] = {
    {{R(addsub), Opt(cmp2)}, "$0$1"},
};
const Rule cmp{"cmp", cmp_alts, kMemo};

static const Alt addsub2_alts[] = {
    {{L("+"), R(muldiv)}, "$1ADD\n"},
    {{L("-"), R(muldiv)}, "$1SUB\n"},
};
static const Rule addsub2{"addsub2", addsub2_alts, kMemo, nullptr, kByWord};

static const Alt addsub_alts[] = {
    {{R(muldiv), Star(addsub2)}, "$0$1"},
};
const Rule addsub{"addsub", addsub_alts, kMemo};

static const Alt muldiv2_alts[] = {
    {{L("*"), R(power)}, "$1MUL\n"},
    {{L("/"), R(power)}, "$1DIV\n"},
};
static const Rule muldiv2{"muldiv2", muldiv2_alts, kMemo, nullptr, kByWord};

static const Alt muldiv_alts[] = {
    {{R(power), Star(muldiv2)}, "$0$1"},
};
const Rule muldiv{"muldiv", muldiv_alts, kMemo};

// The right side recurses, so 2^3^2 is 2^(3^2) = 512. The left side is a whole prefixed factor:
// -2^2 negates first and gives 4.
static const Alt power_alts[] = {
    {{R(unary), L("^"), R(power)}, "$0$2POW\n"},
    {{R(unary)}, "$0"},
};
const Rule power{"power", power_alts, kMemo};

// A prefix applies to one factor only: .NOT. A = B compares (.NOT. A) with B, and --2 does not
// match.
static const Alt unary_alts[] = {
    {{L(".NOT."), R(factor)}, "$1NOT\n"},
    {{L("-"), R(factor)}, "$1NEG\n"},
    {{L("+"), R(factor)}, "$1"},
    {{R(factor)}, "$0"},
};
const Rule unary{"unary", unary_alts, kMemo, nullptr, kByWord};

static const Alt fun2_alts[] = {
    {{L(","), R(expr)}, "$1"},
};
static const Rule fun2{"fun2", fun2_alts, kMemo};

// Keyword calls precede the name reference, which would accept some keywords alone and leave "("
// unread. With three arguments #3 is 2, and the added 1 makes the pushed count 3.
static const Alt factor_alts[] = {
    {{T(TK_NUM)}, "PUSH $0\nS2N\n"},
    {{T(TK_STR)}, "PUSH $0\n"},
    {{L("("), R(expr), L(")")}, "$1"},
    {{L("$"), L("("), R(expr), L(","), R(expr), L(","), R(expr), L(")")}, "$2$4$6PUSH 3\n=MID\n"},
    {{L("@"), L("("), R(expr), L(","), R(expr), L(")")}, "$4$2PUSH 2\n=INSTR\n"},
    {{L("!"), L("("), R(expr), L(")")}, "$2PUSH 1\n=UCASE\n"},
    {{L("*")}, "PUSH 0\n=DELETED()\n"},
    {{L("#")}, "PUSH 0\n=RECNO()\n"},
    {{L("T")}, "PUSH -1,L,1,0\n"},
    {{L("F")}, "PUSH 0,L,1,0\n"},
    {{T(TK_KW), L("("), L(")")}, "PUSH 0\n=$0\n"},
    {{T(TK_KW), L("("), R(expr), Star(fun2), L(")")}, "$2$3PUSH #3\nPUSH 1\nADD\n=$0\n"},
    {{L("EOF")}, "PUSH 0\n=EOF\n"},
    {{L("&"), T(TK_ID)}, "PUSH $1\nPUSH 1\nGETV\n=EVAL()\n"},
    {{R(lval)}, "$0GETV\n"},
};
const Rule factor{"factor", factor_alts, kMemo, nullptr, kByWord};

// A name reference: the name, the subscripts, the number of parts.
static const Alt lval_alts[] = {
    {{T(TK_ID), L("["), R(expr), L(","), R(expr), L("]")}, "PUSH $0\n$2$4PUSH 3\n"},
    {{T(TK_ID), L("["), R(expr), L("]")}, "PUSH $0\n$2PUSH 2\n"},
    {{T(TK_ID)}, "PUSH $0\nPUSH 1\n"},
    {{T(TK_NAMEKW)}, "PUSH $0\nPUSH 1\n"},
};
// Subscripted forms come first because the bare name would win and leave "[" unread. The count
// includes the name: A[2,3] ends with PUSH 3.
const Rule lval{"lval", lval_alts, kMemo};

// Lists push each element, the number of elements after the first, then INC.
static const Alt elst2_alts[] = {
    {{L(","), R(expr)}, "$1"},
};
static const Rule elst2{"elst2", elst2_alts, kMemo};

static const Alt elst_alts[] = {
    {{R(expr), Star(elst2)}, "$0$1PUSH #1\nINC\n"},
};
const Rule elst{"elst", elst_alts, kMemo};

// An element compiled again for each record: pushed as its source text.
static const Alt exprX_alts[] = {
    {{Cap(expr)}, "PUSH @0\n"},
};
// The expression must still parse, but its code is dropped.
const Rule exprX{"exprX", exprX_alts, kMemo};

static const Alt elstX2_alts[] = {
    {{L(","), R(exprX)}, "$1"},
};
static const Rule elstX2{"elstX2", elstX2_alts, kMemo};

static const Alt elstX_alts[] = {
    {{R(exprX), Star(elstX2)}, "$0$1PUSH #1\nINC\n"},
};
const Rule elstX{"elstX", elstX_alts, kMemo};

}  // namespace gmr
