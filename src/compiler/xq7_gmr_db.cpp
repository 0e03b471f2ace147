// Database statements and their clauses. A scope is pushed as a start record and
// a count (99999: all); a FOR condition as its source text ("1=1" without one);
// a name list as the names, the count after the first and INC (0 when absent).
#include "compiler/xq7_gmr_eng.h"

namespace gmr {

// The move comes first, so that =RECNO() yields the record reached by it. This is the same PUSH 0
// and DGOTO that GOTO TOP emits, so a statement using this scope moves the record position before
// its own operation runs.
constexpr char kAllScope[] = "PUSH 0\nDGOTO\nPUSH 0\n=RECNO()\nPUSH 99999\n";

// NEXT takes the current record as its start and the expression as its count, while RECORD takes
// the expression as its start and a count of 1. Neither moves the record position here; only ALL
// does.
static const Alt scope_alts[] = {
    {{L("NEXT"), R(expr)}, "PUSH 0\n=RECNO()\n$1"},
    {{L("RECORD"), R(expr)}, "$1PUSH 1\n"},
    {{L("ALL")}, kAllScope},
};
static const Rule scope{"scope", scope_alts};

// As scope, defaulting to all records.
static const Alt scopeA_alts[] = {
    {{R(scope)}, "$0"},
    {{}, kAllScope},
};
// The empty form comes last and gives the same code as ALL, so statements using this rule receive
// a start and a count either way.
static const Rule scopeA{"scopeA", scopeA_alts};

// The scope of DELETE and RECALL. The forms that start at the current record push
// -2 for it, so that the walk can tell "no current record" (end of file) from a
// RECORD n that names the record the area last visited.
constexpr char kThisRecord[] = "PUSH -2\nPUSH 1\n";
// Unlike scopeA, a missing scope means one record, not all of them. DELETE with only a FOR clause
// thus gets start -2 and count 1.
static const Alt scopeC_alts[] = {
    {{L("NEXT"), R(expr)}, "PUSH -2\n$1"},
    {{L("RECORD"), R(expr)}, "$1PUSH 1\n"},
    {{L("ALL")}, kAllScope},
    {{}, kThisRecord},
};
static const Rule scopeC{"scopeC", scopeC_alts};

// The condition is parsed here, but its text is pushed instead of its code, so the statement
// receives something it can evaluate itself rather than one value computed beforehand. Without FOR
// the text 1=1 stands for a condition that holds.
static const Alt forexprX_alts[] = {
    {{L("FOR"), Cap(expr)}, "PUSH @1\n"},
    {{}, "PUSH 1=1\n"},
};
static const Rule forexprX{"forexprX", forexprX_alts};

// This is the NEXT of LOCATE, which takes no count, unlike the one in scope. LOCATE supplies PUSH
// 0 when it is absent.
static const Alt next_alts[] = {
    {{L("NEXT")}, "PUSH 1\n"},
};
static const Rule next{"next", next_alts};

// FIELDS A, B pushes A, B and 1, and INC makes the count 2. Without the clause a count of 0 is
// pushed with no names under it.
static const Alt fieldlst_alts[] = {
    {{L("FIELDS"), R(ids)}, "$1"},
    {{}, "PUSH 0\n"},
};
static const Rule fieldlst{"fieldlst", fieldlst_alts};

static const Alt sdf_alts[] = {
    {{L("SDF")}, "PUSH Y\n"},
    {{}, "PUSH N\n"},
};
static const Rule sdf{"sdf", sdf_alts};

// The WITH form must come before the bare word, which would match and leave WITH unread. The bare
// word pushes a comma, and no clause at all pushes an empty text.
static const Alt delimited_alts[] = {
    {{L("DELIMITED"), L("WITH"), R(expr)}, "$2"},
    {{L("DELIMITED")}, "PUSH ,\n"},
    {{}, "PUSH \n"},
};
static const Rule delimited{"delimited", delimited_alts};

static const Alt tovar_alts[] = {
    {{L("TO"), T(TK_ID)}, "PUSH $1\n"},
};
static const Rule tovar{"tovar", tovar_alts};

static const Alt tovars_alts[] = {
    {{L("TO"), R(ids)}, "$1"},
};
static const Rule tovars{"tovars", tovars_alts};

// The value is computed before the field name is pushed, and SETFLD follows each pair. In REPLACE
// all pairs run between UPDREC0 and UPDREC2.
static const Alt fwv_alts[] = {
    {{T(TK_ID), L("WITH"), R(expr)}, "$2PUSH $0\nSETFLD\n"},
};
static const Rule fwv{"fwv", fwv_alts};

static const Alt fwvs_alts[] = {
    {{L(","), R(fwv)}, "$1"},
};
static const Rule fwvs{"fwvs", fwvs_alts};

// The SDF form must precede the plain FROM form: since FOR is optional there, that form would
// accept "FROM X" and leave SDF over. ADDREC gets 0 for BLANK and 1 for the bare statement, which
// then goes on to EDIT.
static const Alt apnd2_alts[] = {
    {{L("FROM"), R(fn), L("SDF"), R(delimited), R(forexprX)}, "PUSH $1\n$3$4APNDSDF\n"},
    {{L("FROM"), R(fn), R(forexprX)}, "PUSH $1\n$2APNDDBF\n"},
    {{L("BLANK")}, "PUSH 0\nADDREC\n"},
    {{}, "PUSH 1\nADDREC\nEDIT\n"},
};
static const Rule apnd2{"apnd2", apnd2_alts};

// STRUCTURE is tried first because every clause of the second form may be absent. CPYXQ7 finds its
// operands in a fixed order above the file name: start, count, field list, condition, SDF flag,
// delimiter.
static const Alt copy2_alts[] = {
    {{L("STRUCTURE"), R(fieldlst)}, "$1CPYDEF\n"},
    {{R(scopeA), R(fieldlst), R(forexprX), R(sdf), R(delimited)}, "$0$1$2$3$4CPYXQ7\n"},
};
static const Rule copy2{"copy2", copy2_alts};

// The fixed words stand before the expression list, where a word such as MEMORY could be read as a
// name. FILES LIKE likewise precedes FILES.
static const Alt display2_alts[] = {
    {{L("MEMORY")}, "DSPMEM\n"},
    {{L("STRUCTURE")}, "DSPSTR\n"},
    {{L("STATUS")}, "DSPSTAT\n"},
    {{L("FILES"), L("LIKE"), Plus(patn)}, "PUSH $2\nDSPFN\n"},
    {{L("FILES")}, "DSPDBF\n"},
    {{R(elst)}, "$0DSP\n"},
    {{}, "PUSH 0\nDSP\n"},
};
static const Rule display2{"display2", display2_alts};

// TOP and BOTTOM are tested before the expression, so they are taken as words and not as
// variables. They become the record arguments 0 and -1.
static const Alt go2_alts[] = {
    {{L("TOP")}, "PUSH 0\nDGOTO\n"},
    {{L("BOTTOM")}, "PUSH -1\nDGOTO\n"},
    {{R(expr)}, "$0DGOTO\n"},
};
static const Rule go2{"go2", go2_alts};

static const Alt sort2_alts[] = {
    {{L("ASCENDING")}, "PUSH -1\n"},
    {{L("DESCENDING")}, "PUSH 0\n"},
    {{}, "PUSH -1\n"},
};
static const Rule sort2{"sort2", sort2_alts};

static const Alt upd2a_alts[] = {
    {{L("ADD"), R(ids)}, "$1"},
    {{}, "PUSH 0\n"},
};
static const Rule upd2a{"upd2a", upd2a_alts};

// The two name lists each carry their own count, so a missing clause pushes two zeros. With upd2a
// in front, UPDATE receives three lists in every case.
static const Alt upd2b_alts[] = {
    {{L("REPLACE"), R(ids), L("WITH"), R(ids)}, "$1$3"},
    {{}, "PUSH 0\nPUSH 0\n"},
};
static const Rule upd2b{"upd2b", upd2b_alts};

// Forms sharing a first word run from longest to shortest, as with USE: 70 with INDEX, 71 with a
// file, 72 alone. USE PEOPLE INDEX NAMES, CITY opens PEOPLE, then pushes NAMES, CITY and a count
// of 2 for SETNDX; without INDEX the count is 0. SET INDEX (58, 59) must stay below the general
// SET (62) of the console group, which would take INDEX as an option name. Form 74 makes a bare
// number at the start of a statement act as GOTO.
static const Stmt db[] = {
    {16, {{L("APPEND"), R(apnd2)}, ":*\n$1"}},
    {17, {{L("BROWSE")}, ":*\nPUSH 0\nBROWSE\n"}},
    {20, {{L("CONTINUE")}, ":*\nCONTINUE\n"}},
    {21, {{L("COPY"), L("TO"), R(fn), R(copy2)}, ":*\nPUSH $2\n$3"}},
    {22, {{L("COUNT"), R(scopeA), R(forexprX), Opt(tovar, "PUSH -\n")}, ":*\n$1$2$3COUNT1\n"}},
    {23, {{L("CREATE"), R(fn)}, ":*\nPUSH $1\nCREATE\n"}},
    {25, {{L("DELETE"), R(scopeC), R(forexprX)}, ":*\n$1$2DEL1\n"}},
    {26, {{L("DISPLAY"), R(display2)}, ":*\n$1"}},
    {27, {{L("EDIT"), Opt(expr, "PUSH -2\n")}, ":*\n$1DGOTO\nEDIT\n"}},
    {30, {{L("FIND"), R(expr)}, ":*\n$1FIND\n"}},
    {31, {{L("GOTO"), R(go2)}, ":*\n$1"}},
    {32, {{L("GO"), R(go2)}, ":*\n$1"}},
    {38, {{L("INDEX"), L("ON"), Cap(expr), L("TO"), R(fn)}, ":*\nPUSH @2\nPUSH $4\nNDX\n"}},
    {40, {{L("JOIN"), L("TO"), R(fn), L("FOR"), Cap(expr), R(fieldlst)}, ":*\nPUSH $2\nPUSH @4\n$5JOIN\n"}},
    {41, {{L("LIST"), Opt(elstX, "PUSH 0\n"), R(scopeA), R(forexprX)}, ":*\n$1$2$3LIST\n"}},
    {42, {{L("LOCATE"), Opt(next, "PUSH 0\n"), R(forexprX)}, ":*\n$1$2LOCATE\n"}},
    {44, {{L("MODIFY"), L("STRUCTURE")}, ":*\nMDSTRU\n"}},
    {45, {{L("PACK")}, ":*\nPACK\n"}},
    {48, {{L("RECALL"), R(scopeC), R(forexprX)}, ":*\n$1$2RECALL1\n"}},
    {49, {{L("REINDEX")}, ":*\nREINDEX\n"}},
    {52, {{L("REPLACE"), R(fwv), Star(fwvs)}, ":*\nUPDREC0\n$1$2UPDREC2\n"}},
    {57, {{L("SELECT"), T(TK_ID)}, ":*\nPUSH $1\nSELECT\n"}},
    {58, {{L("SET"), L("INDEX"), L("TO"), R(filelist)}, ":*\n$3SETNDX\n"}},
    {59, {{L("SET"), L("INDEX"), L("TO")}, ":*\nPUSH 0\nSETNDX\n"}},
    {63, {{L("SKIP"), Opt(expr, "PUSH 1\n")}, ":*\n$1SKIP\n"}},
    {64, {{L("SORT"), L("ON"), T(TK_ID), L("TO"), R(fn), R(sort2)}, ":*\nPUSH $2\nPUSH $4\n$5SORT\n"}},
    {67, {{L("SUM"), R(elstX), R(scopeA), R(forexprX), Opt(tovars, "PUSH 0\n")}, ":*\n$1$2$3$4SUM1\n"}},
    {68, {{L("TOTAL"), L("TO"), R(fn), L("ON"), T(TK_ID), R(fieldlst)}, ":*\nPUSH $2\nPUSH $4\n$5TOTAL\n"}},
    {69, {{L("UPDATE"), L("FROM"), R(fn), L("ON"), T(TK_ID), R(upd2a), R(upd2b)},
          ":*\nPUSH $2\nPUSH $4\n$5$6UPDATE\n"}},
    {70, {{L("USE"), R(fn), L("INDEX"), R(filelist)}, ":*\nPUSH $1\nUSE\n$3SETNDX\n"}},
    {71, {{L("USE"), R(fn)}, ":*\nPUSH $1\nUSE\nPUSH 0\nSETNDX\n"}},
    {72, {{L("USE")}, ":*\nPUSH -\nUSE\n"}},
    {74, {{T(TK_NUM)}, ":*\nPUSH $0\nDGOTO\n"}},
};

std::span<const Stmt> DbStatements() { return db; }

}  // namespace gmr
