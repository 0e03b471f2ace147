// The parser engine, shared by the grammar files. A rule is a table of
// alternatives tried in order; an alternative is a row of elements and a result
// template. The first alternative whose elements all match wins; its template
// is expanded into the rule's code text.
//
// Elements:
//   L("WORD")    the literal, with the four-letter abbreviation rule
//   T(TK_ID)     a token of that type (TK_NAMEKW: a keyword usable as a name)
//   R(rule)      a sub-rule
//   Opt(rule, d) an optional sub-rule; d is its text when it does not match
//   Star(rule)   any number of matches, Plus(rule) one or more; texts concatenated
//   Cap(rule)    a sub-rule whose source text is captured as well
// Optional and repeated elements are greedy and never give back what they took.
//
// Templates: $k the text of element k, #k its count (matches of an optional or
// repeated element), @k the captured source of element k. Braces hold the block
// labels and operations, run where they stand: {BLK} {VAL} {open t} {check t}
// {close} {set v} {step} {loop} (the label stem of the innermost DO WHILE) and
// {noelse} (the first IF label, when the innermost block has seen no ELSE).
// Calls the token matchers, the compile driver (the line being compiled) and support.
#pragma once
#include <span>
#include <string>

#include "compiler/tokenizer.h"

namespace gmr {

constexpr int TK_NAMEKW = 100;
constexpr int kMaxEls = 8;

enum ElKind : char { E_END = 0, E_LIT, E_TOK, E_RULE, E_OPT, E_STAR, E_PLUS, E_CAP };

struct Rule;
struct El {
  ElKind kind = E_END;
  const char* text = nullptr;  // the literal, or the default of an optional element
  int tok = 0;
  const Rule* rule = nullptr;
};

struct Alt {
  El els[kMaxEls];
  const char* act;
  bool nonempty = false;  // fails when it matched no token at all
};

// A numbered alternative of the rule statement; the number fixes its place.
struct Stmt {
  int num;
  Alt alt;
};

struct Rule {
  const char* name;
  std::span<const Alt> alts;
  bool memo = false;  // free of block operations: results may be reused at a position
  std::span<const Alt> (*lazy)() = nullptr;  // alternatives assembled at first use
  // Looked up by the token at the position: of the alternatives that open with a
  // literal, only those the token can be are tried; the order stays as written.
  bool byWord = false;
};

// Marks a rule free of block operations, whose result at a position is kept for
// the rest of the parse: backtracking over nested expressions then stays linear.
constexpr bool kMemo = true;
// Marks a rule whose alternatives are looked up by the opening literal.
constexpr bool kByWord = true;

constexpr El L(const char* word) { return {E_LIT, word, 0, nullptr}; }
constexpr El T(int type) { return {E_TOK, nullptr, type, nullptr}; }
constexpr El R(const Rule& r) { return {E_RULE, nullptr, 0, &r}; }
constexpr El Opt(const Rule& r, const char* dflt = "") { return {E_OPT, dflt, 0, &r}; }
constexpr El Star(const Rule& r) { return {E_STAR, nullptr, 0, &r}; }
constexpr El Plus(const Rule& r) { return {E_PLUS, nullptr, 0, &r}; }
constexpr El Cap(const Rule& r) { return {E_CAP, nullptr, 0, &r}; }

int Apply(const Rule& r, int& pos, const Tokens& t, std::string& out);
// Starts a parse of a new token array: forgets remembered results.
void NewParse();

// Rules used across the grammar files.
extern const Rule expr, lval, elst, elstX, statement, stmnts2, any, fn, filelist, ids, patn;

// The statement forms of each group, with their numbers in the statement order.
std::span<const Stmt> CtlStatements();
std::span<const Stmt> ConStatements();
std::span<const Stmt> DbStatements();

}  // namespace gmr
