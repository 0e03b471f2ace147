// Console, memory-variable and environment statements: ? ?? @ ACCEPT INPUT WAIT
// STORE SET CLEAR RELEASE SAVE RESTORE ERASE HELP DELETE FILE RENAME
// MODIFY COMMAND READ RESET.
#include "compiler/xq7_gmr_eng.h"

namespace gmr {

static const Alt print2_alts[] = {
    {{L("?"), R(expr)}, "$1PR\n"},
    {{R(expr)}, "$0PR\nPRLN\n"},
    {{}, "PRLN\n"},
};
static const Rule print2{"print2", print2_alts};

// @ row, col: row and column stay on the stack for SAY and GET; POP 2 ends.
static const Alt atsay_alts[] = {
    {{L("SAY"), R(expr)}, "$1SAY\n"},
    {{}, "PUSH \nSAY\n"},
};
static const Rule atsay{"atsay", atsay_alts};

static const Alt picture_alts[] = {
    {{L("PICTURE"), T(TK_STR)}, "PUSH $1\n"},
    {{}, "PUSH \n"},
};
static const Rule picture{"picture", picture_alts};

// Both forms end with POP 2, which drops the row and column that the @ statement pushed. The name
// goes on the stack before the picture.
static const Alt atget_alts[] = {
    {{L("GET"), T(TK_ID), R(picture)}, "PUSH $1\n$2GET\nPOP 2\n"},
    {{}, "POP 2\n"},
};
static const Rule atget{"atget", atget_alts};

static const Alt at2_alts[] = {
    {{R(atsay), R(atget)}, "$0$1", true},
    {{}, "CLEOL\n"},
};
static const Rule at2{"at2", at2_alts};

// The number on top tells WAIT whether a variable name lies beneath it: 1 with TO, 0 without.
static const Alt wait2_alts[] = {
    {{L("TO"), T(TK_ID)}, "PUSH $1\nPUSH 1\nWAIT\n"},
    {{}, "PUSH 0\nWAIT\n"},
};
static const Rule wait2{"wait2", wait2_alts};

// A SET option's value: 1 ON, 0 OFF, or the value text and 2.
static const Alt opt2_alts[] = {
    {{L("ON")}, "PUSH 1\n"},
    {{L("OFF")}, "PUSH 0\n"},
    {{L("TO"), T(TK_STR)}, "PUSH $1\nPUSH 2\n"},
    {{L("TO"), R(any), Star(any)}, "PUSH $1$2\nPUSH 2\n"},
    {{L("TO")}, "PUSH \nPUSH 2\n"},
};
// The bare TO form has to follow the other TO forms, or it would match first and leave their value
// unread. In "TO 12/31" the three tokens are joined again into the single operand 12/31.
static const Rule opt2{"opt2", opt2_alts};

static const Alt clr2_alts[] = {
    {{L("MEMORY")}, "CLMEM\n"},
    {{L("GETS")}, "CLGETS\n"},
    {{}, "CLALL\n"},
};
static const Rule clr2{"clr2", clr2_alts};

// A memory selection: a pattern and -1 (those matching) or 0 (all others).
static const Alt mem_alts[] = {
    {{L("ALL"), L("LIKE"), Plus(patn)}, "PUSH $2\nPUSH -1\n"},
    {{L("ALL"), L("EXCEPT"), Plus(patn)}, "PUSH $2\nPUSH 0\n"},
    {{L("ALL")}, "PUSH *\nPUSH -1\n"},
    {{Plus(patn)}, "PUSH $0\nPUSH -1\n"},
    {{}, "PUSH *\nPUSH -1\n"},
};
// ALL LIKE and ALL EXCEPT stand before plain ALL, which would otherwise match and leave the rest
// over. A missing selection means the same as ALL: pattern * with -1.
static const Rule mem{"mem", mem_alts};

static const Alt cmem_alts[] = {
    {{L(","), R(mem)}, "$1"},
};
static const Rule cmem{"cmem", cmem_alts};

// Each selection leaves a pair, and the number of pairs goes on top. "A, B*" pushes A, -1, B*, -1,
// then 1 for the one repetition, which INC turns into 2.
static const Alt memlst_alts[] = {
    {{R(mem), Star(cmem)}, "$0$1PUSH #1\nINC\n"},
};
static const Rule memlst{"memlst", memlst_alts};

// Further words are joined to the first with a hyphen, so HELP SET INDEX pushes the one topic
// SET-INDEX.
static const Alt help2_alts[] = {
    {{T(TK_ID)}, "-$0"},
    {{T(TK_NUM)}, "-$0"},
};
static const Rule help2{"help2", help2_alts};

static const Alt reset2_alts[] = {
    {{T(TK_ID)}, "PUSH $0\n"},
    {{}, "PUSH *\n"},
};
static const Rule reset2{"reset2", reset2_alts};

static const Stmt con[] = {
    {13, {{L("?"), R(print2)}, ":*\n$1"}},
    {14, {{L("@"), R(expr), L(","), R(expr), R(at2)}, ":*\n$1$3$4"}},
    {15, {{L("ACCEPT"), Opt(expr, "PUSH \n"), L("TO"), T(TK_ID)}, ":*\n$1ACCEPT\nPUSH $3\nPUSH 1\nPUTV\n"}},
    {19, {{L("CLEAR"), R(clr2)}, ":*\n$1"}},
    {24, {{L("DELETE"), L("FILE"), R(fn)}, ":*\nPUSH $2\nDEL\n"}},
    {29, {{L("ERASE")}, ":*\nCLS\n"}},
    {33, {{L("HELP"), T(TK_ID), Star(help2)}, ":*\nPUSH $1$2\nHELP\n"}},
    {34, {{L("HELP"), L("?"), L("?")}, ":*\nPUSH ??\nHELP\n"}},
    {35, {{L("HELP"), L("?")}, ":*\nPUSH ?\nHELP\n"}},
    {36, {{L("HELP"), L("@")}, ":*\nPUSH @\nHELP\n"}},
    {37, {{L("HELP")}, ":*\nPUSH MAIN\nHELP\n"}},
    {39, {{L("INPUT"), Opt(expr, "PUSH \n"), L("TO"), T(TK_ID)}, ":*\n$1INPUT\nPUSH $3\nPUSH 1\nSTORE\n"}},
    {43, {{L("MODIFY"), L("COMMAND"), R(fn)}, ":*\nPUSH $2\nMDCOMM\n"}},
    {47, {{L("READ")}, ":*\nREAD\n"}},
    {50, {{L("RELEASE"), R(memlst)}, ":*\n$1RELEASE\n"}},
    {51, {{L("RENAME"), R(expr), L("TO"), R(expr)}, ":*\n$1$3REN\n"}},
    {53, {{L("RESET"), R(reset2)}, ":*\n$1RESET\n"}},
    {54, {{L("RESTORE"), L("FROM"), R(fn), R(mem)}, ":*\nPUSH $2\n$3RESTORE\n"}},
    {56, {{L("SAVE"), L("TO"), R(fn), R(mem)}, ":*\nPUSH $2\n$3MSAVE\n"}},
    {60, {{L("SET"), L("DATE"), R(opt2)}, ":*\nPUSH $1\n$2OPT\n"}},
    {61, {{L("SET"), L("DELETED"), R(opt2)}, ":*\nPUSH $1\n$2OPT\n"}},
    {62, {{L("SET"), T(TK_ID), R(opt2)}, ":*\nPUSH $1\n$2OPT\n"}},
    {66, {{L("STORE"), R(expr), L("TO"), R(lval)}, ":*\n$1$3STORE\n"}},
    {73, {{L("WAIT"), R(wait2)}, ":*\n$1"}},
};

std::span<const Stmt> ConStatements() { return con; }

}  // namespace gmr
