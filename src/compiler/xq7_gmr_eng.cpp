// The parser engine: matching the element rows of the rule tables, expanding the
// result templates, and the compile-time block stack that pairs IF, DO WHILE and
// DO CASE with their ends and names their labels.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string_view>
#include <vector>

#include "compiler/compile.h"
#include "compiler/xq7_gmr.h"
#include "compiler/xq7_gmr_eng.h"
#include "compiler/token_match.h"
#include "support/misc.h"

// ---- block stack ----

constexpr int kMaxBlocks = 20;
// Open blocks fill entries 0 to lvl - 1 of the arrays below, the innermost last, so lvl is also
// the next free entry.
static int lvl = 0;
static int btyp[kMaxBlocks], bnum[kMaxBlocks], bval[kMaxBlocks];
// Goes up with each block opened and never down when one closes, so two blocks in turn at the same
// depth still get different labels.
static int bno = 1;

void BlkInit() {
  lvl = 0;
  bno = 1;
}

int BlkDepth() { return lvl; }

// Searches from the innermost block outwards and gives the label number, not the stack entry. A
// caller with fewer than four types fills up with -1, as {loop} does.
int BlkFind(int t1, int t2, int t3, int t4) {
  for (int i = lvl - 1; i >= 0; --i)
    if (btyp[i] == t1 || btyp[i] == t2 || btyp[i] == t3 || btyp[i] == t4) return bnum[i];
  return -1;
}

static std::string blkLabel(int n) { return StrFmInt("B%04d", n); }
static std::string BLK() { return blkLabel(lvl > 0 ? bnum[lvl - 1] : 0); }
static std::string VAL() { return StrFmInt("%03d", lvl > 0 ? bval[lvl - 1] : 0); }

static void blkOpen(int type) {
  if (lvl > kMaxBlocks - 1) {
    fail("nesting error - too deep");
    return;
  }
  btyp[lvl] = type;
  bnum[lvl] = bno++;
  bval[lvl] = 0;
  ++lvl;
}

// Only compares the innermost type; the block stays open until a separate {close}.
static void blkCheck(int type) {
  if (lvl == 0 || btyp[lvl - 1] != type) fail("nesting error");
}

// One block operation or label of a template, "{...}" without the braces.
static void directive(const std::string& d, std::string& out) {
  size_t blank = d.find(' ');
  int arg = blank == std::string::npos ? 0 : std::atoi(d.c_str() + blank + 1);
  if (d == "BLK") {
    out += BLK();
  } else if (d == "VAL") {
    out += VAL();
  } else if (d.starts_with("open ")) {
    blkOpen(arg);
  } else if (d.starts_with("check ")) {
    blkCheck(arg);
  } else if (d == "close") {
    if (lvl > 0) --lvl;
  } else if (d.starts_with("set ")) {
    if (lvl > 0) bval[lvl - 1] = arg;
  } else if (d == "step") {
    if (lvl > 0) ++bval[lvl - 1];
  } else if (d == "loop") {
    // Blocks of other types inside the loop are passed over, so this works from within an IF.
    int n = BlkFind(3, -1, -1, -1);
    if (n < 0) fail("no outer loop");
    out += blkLabel(n);
  } else if (d == "noelse") {
    // For block 7 with its value still 0 this writes "LBL B00071": the stem B0007, then the 1.
    if (lvl > 0 && bval[lvl - 1] == 0) out += "LBL " + BLK() + "1\n";
  } else {
    std::fprintf(stderr, "grammar: unknown template directive {%s}\n", d.c_str());
    std::abort();
  }
}

// ---- source capture ----

std::string langSrc(const Tokens& t, int from, int to) {
  // The range excludes to. Tokens are joined by single blanks, whatever the spacing in the source:
  // A, + and 1 give "A + 1".
  std::string s;
  for (int i = from; i < to; ++i) {
    if (i > from) s += ' ';
    s += t.txt[i];
  }
  return s;
}

// ---- matching ----

namespace gmr {

struct Matched {
  std::string text[kMaxEls];
  int count[kMaxEls] = {};
  int from[kMaxEls] = {}, to[kMaxEls] = {};
};

// One Matched for each depth of alternatives being matched, kept between parses so
// that the texts keep their storage. A deque: growing it leaves the others in place.
static std::deque<Matched> matchedPool;
static size_t matchDepth = 0;

// The Matched of the alternative about to be matched, holding what the last one at
// this depth left (matchAlt empties each element as it reaches it); given back on leaving.
class MatchedLease {
 public:
  MatchedLease() {
    if (matchDepth == matchedPool.size()) matchedPool.emplace_back();
    m_ = &matchedPool[matchDepth++];
  }
  ~MatchedLease() { --matchDepth; }
  MatchedLease(const MatchedLease&) = delete;
  MatchedLease& operator=(const MatchedLease&) = delete;
  Matched& get() { return *m_; }

 private:
  Matched* m_;
};

static void expand(const char* act, const Matched& m, const Tokens& t, std::string& out) {
  out.clear();
  for (const char* p = act; *p; ++p) {
    if ((*p == '$' || *p == '#' || *p == '@') && p[1] >= '0' && p[1] < '0' + kMaxEls) {
      int k = p[1] - '0';
      if (*p == '$') out += m.text[k];
      if (*p == '#') out += std::to_string(m.count[k]);
      if (*p == '@') out += langSrc(t, m.from[k], m.to[k]);
      ++p;
    } else if (*p == '{') {
      const char* end = std::strchr(p, '}');
      directive(std::string(p + 1, end), out);
      p = end;
    } else {
      size_t plain = std::strcspn(p + 1, "$#@{");
      out.append(p, plain + 1);
      p += plain;
    }
  }
}

static int matchToken(int type, int& pos, const Tokens& t, std::string& out) {
  switch (type) {
    case TK_KW: return getKW(pos, t, out);
    case TK_ID: return getID(pos, t, out);
    case TK_NUM: return getNUM(pos, t, out);
    case TK_STR: return getSTR(pos, t, out);
    case TK_NAMEKW: return getKWName(pos, t, out);
    default: return 0;
  }
}

// Matches as often as it can; a match that takes no token ends the run.
static int repeat(const Rule& r, int& pos, const Tokens& t, std::string& out) {
  int n = 0;
  std::string piece;
  for (int at = pos; Apply(r, pos, t, piece) && pos > at; at = pos, ++n) out += piece;
  return n;
}

static int matchAlt(const Alt& a, int& pos, const Tokens& t, std::string& out) {
  int start = pos;
  MatchedLease lease;
  Matched& m = lease.get();
  int i = 0;
  for (; i < kMaxEls && a.els[i].kind != E_END; ++i) {
    const El& e = a.els[i];
    m.text[i].clear();
    m.count[i] = 0;
    m.from[i] = pos;
    bool ok = true;
    switch (e.kind) {
      case E_LIT: ok = isMatch(e.text, pos, t, m.text[i]); break;
      case E_TOK: ok = matchToken(e.tok, pos, t, m.text[i]); break;
      case E_RULE:
      case E_CAP: ok = Apply(*e.rule, pos, t, m.text[i]); break;
      case E_OPT:
        m.count[i] = Apply(*e.rule, pos, t, m.text[i]);
        if (!m.count[i]) m.text[i] = e.text;
        break;
      case E_PLUS:
        ok = Apply(*e.rule, pos, t, m.text[i]);
        if (ok) m.count[i] = 1 + repeat(*e.rule, pos, t, m.text[i]);
        break;
      case E_STAR: m.count[i] = repeat(*e.rule, pos, t, m.text[i]); break;
      case E_END: break;
    }
    if (!ok) {
      pos = start;
      return 0;
    }
    m.to[i] = pos;
  }
  if (a.nonempty && pos == start) return 0;
  for (; i < kMaxEls; ++i) {
    m.text[i].clear();
    m.count[i] = m.from[i] = m.to[i] = 0;
  }
  expand(a.act, m, t, out);
  return 1;
}

// ---- the index by first word ----

// A literal matches a token only when the token, upper-cased, has the literal's
// first four letters (all of them, for a shorter literal): those letters are the key.
constexpr size_t kKeyLen = 4;

static std::string tokenKey(std::string_view token) {
  std::string key(token.substr(0, kKeyLen));  // short: no allocation
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

struct WordIndex {
  std::span<const Alt> all;
  // For each key, the alternatives a token of that key may match, in their order:
  // those opening with a literal of the key and those that open otherwise.
  std::map<std::string, std::vector<const Alt*>, std::less<>> byKey;
  std::vector<const Alt*> others;  // the alternatives not opening with a literal
};

static bool opensWithLiteral(const Alt& a) { return a.els[0].kind == E_LIT; }
// The literals are upper case already.
static std::string literalKey(const Alt& a) { return std::string(a.els[0].text).substr(0, kKeyLen); }

static WordIndex buildIndex(std::span<const Alt> alts) {
  WordIndex ix;
  ix.all = alts;
  for (const Alt& a : alts)
    if (opensWithLiteral(a)) ix.byKey.try_emplace(literalKey(a));
  for (const Alt& a : alts) {
    if (opensWithLiteral(a)) {
      ix.byKey[literalKey(a)].push_back(&a);
    } else {
      ix.others.push_back(&a);
      for (auto& [key, list] : ix.byKey) list.push_back(&a);
    }
  }
  return ix;
}

static const WordIndex& indexOf(const Rule& r) {
  static std::map<const Rule*, WordIndex> indexes;
  auto it = indexes.find(&r);
  if (it == indexes.end()) it = indexes.emplace(&r, buildIndex(r.lazy ? r.lazy() : r.alts)).first;
  return it->second;
}

static const std::vector<const Alt*>& candidates(const WordIndex& ix, int pos, const Tokens& t) {
  if (tokType(pos, t) == TK_END) return ix.others;
  auto it = ix.byKey.find(tokenKey(t.txt[pos]));
  return it == ix.byKey.end() ? ix.others : it->second;
}

#ifndef NDEBUG
// Every alternative left out must fail at its first element, so that the first one
// to match is the same as when all are tried in order.
static void checkLeftOut(const WordIndex& ix, const std::vector<const Alt*>& tried, int pos, const Tokens& t) {
  std::string scratch;
  for (const Alt& a : ix.all) {
    if (std::find(tried.begin(), tried.end(), &a) != tried.end()) continue;
    int at = pos;
    if (!opensWithLiteral(a) || isMatch(a.els[0].text, at, t, scratch)) {
      std::fprintf(stderr, "grammar: the word index leaves out a candidate alternative\n");
      std::abort();
    }
  }
}
#endif

static int matchFirst(const Rule& r, int& pos, const Tokens& t, std::string& out) {
  if (!r.byWord) {
    for (const Alt& a : r.lazy ? r.lazy() : r.alts)
      if (matchAlt(a, pos, t, out)) return 1;
    return 0;
  }
  const WordIndex& ix = indexOf(r);
  const std::vector<const Alt*>& tried = candidates(ix, pos, t);
#ifndef NDEBUG
  checkLeftOut(ix, tried, pos, t);
#endif
  for (const Alt* a : tried)
    if (matchAlt(*a, pos, t, out)) return 1;
  return 0;
}

// ---- remembered results ----

// The results of the remembering rules at one position during the current parse;
// entries past used are spares whose texts keep their storage.
struct Memo {
  const Rule* rule;
  int ok, end;
  std::string text;
};
struct PosMemo {
  std::vector<Memo> entries;
  size_t used = 0;
};
static std::vector<PosMemo> memo;

void NewParse() {
  for (PosMemo& at : memo) at.used = 0;
}

static const Memo* recalled(const Rule& r, int pos) {
  if (pos < 0 || static_cast<size_t>(pos) >= memo.size()) return nullptr;
  const PosMemo& at = memo[pos];
  for (size_t i = 0; i < at.used; ++i)
    if (at.entries[i].rule == &r) return &at.entries[i];
  return nullptr;
}

static void remember(const Rule& r, int pos, int ok, int end, const std::string& text) {
  if (pos < 0) return;
  if (static_cast<size_t>(pos) >= memo.size()) memo.resize(pos + 1);
  PosMemo& at = memo[pos];
  if (at.used == at.entries.size()) at.entries.emplace_back();
  Memo& e = at.entries[at.used++];
  e.rule = &r;
  e.ok = ok;
  e.end = end;
  if (ok)
    e.text = text;
  else
    e.text.clear();
}

int Apply(const Rule& r, int& pos, const Tokens& t, std::string& out) {
  if (r.memo) {
    if (const Memo* known = recalled(r, pos)) {
      if (known->ok) {
        pos = known->end;
        out = known->text;
      }
      return known->ok;
    }
  }
  int at = pos;
  int ok = matchFirst(r, pos, t, out);
  if (r.memo) remember(r, at, ok, pos, out);
  return ok;
}

}  // namespace gmr
