// The top-level rules: a line of ":"-separated statements, the order in which the
// statement forms are tried, and the name and pattern rules the statements share.
#include "compiler/xq7_gmr.h"

#include <algorithm>
#include <vector>

#include "compiler/xq7_gmr_eng.h"

namespace gmr {

static const Alt line_alts[] = {
    {{R(statement), Star(stmnts2)}, "$0$1"},
};
static const Rule line{"line", line_alts};

static const Alt stmnts2_alts[] = {
    {{L(":"), R(statement)}, "$1"},
};
const Rule stmnts2{"stmnts2", stmnts2_alts};

// The forms of every group, in the order of their numbers.
static std::span<const Alt> statementOrder() {
  static const std::vector<Alt> order = [] {
    std::vector<Stmt> all;
    for (auto group : {CtlStatements(), ConStatements(), DbStatements()}) all.insert(all.end(), group.begin(), group.end());
    std::stable_sort(all.begin(), all.end(), [](const Stmt& a, const Stmt& b) { return a.num < b.num; });
    std::vector<Alt> alts;
    for (const Stmt& s : all) alts.push_back(s.alt);
    return alts;
  }();
  return order;
}
const Rule statement{"statement", {}, false, statementOrder, kByWord};

static const Alt any_alts[] = {
    {{T(TK_ID)}, "$0"}, {{T(TK_NUM)}, "$0"}, {{T(TK_KW)}, "$0"}, {{L("-")}, "$0"}, {{L("/")}, "$0"},
};
const Rule any{"any", any_alts};

// A file name: one identifier, or a string holding a path ("data/people"),
// pushed with its quotes. The string is only reached where a name token is not
// there, so a statement that takes an identifier compiles as it always did.
static const Alt fn_alts[] = {
    {{T(TK_ID)}, "$0"},
    {{T(TK_STR)}, "$0"},
};
const Rule fn{"fn", fn_alts};

static const Alt fn2_alts[] = {
    {{L(","), R(fn)}, "PUSH $1\n"},
};
static const Rule fn2{"fn2", fn2_alts};

static const Alt filelist_alts[] = {
    {{R(fn), Star(fn2)}, "PUSH $0\n$1PUSH #1\nINC\n"},
};
const Rule filelist{"filelist", filelist_alts};

static const Alt id2_alts[] = {
    {{L(","), T(TK_ID)}, "PUSH $1\n"},
};
static const Rule id2{"id2", id2_alts};

static const Alt ids_alts[] = {
    {{T(TK_ID), Star(id2)}, "PUSH $0\n$1PUSH #1\nINC\n"},
};
const Rule ids{"ids", ids_alts};

static const Alt patn_alts[] = {
    {{T(TK_ID)}, "$0"}, {{T(TK_NUM)}, "$0"}, {{L("*")}, "$0"}, {{L("?")}, "$0"},
    {{L(".")}, "$0"},   {{L(":")}, "$0"},    {{L("-")}, "$0"},
};
const Rule patn{"patn", patn_alts};

}  // namespace gmr

int lrline(int& pos, const Tokens& t, std::string& result) {
  gmr::NewParse();
  return gmr::Apply(gmr::line, pos, t, result);
}

int lrexpr(int& pos, const Tokens& t, std::string& result) {
  gmr::NewParse();
  return gmr::Apply(gmr::expr, pos, t, result);
}
