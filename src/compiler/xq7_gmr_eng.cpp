// The parser engine: matching the element rows of the rule tables, expanding the
// result templates, and the compile-time block stack that pairs IF, DO WHILE and
// DO CASE with their ends and names their labels.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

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

static std::string expand(const char* act, const Matched& m, const Tokens& t) {
  std::string out;
  for (const char* p = act; *p; ++p) {
    // Only a digit from 0 to 7 makes a reference; otherwise the sign is copied as it stands.
    // Inserted text is not scanned again, so a $ or { in it stays plain text.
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
      out += *p;
    }
  }
  return out;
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

// The template runs only after the whole row has matched, so a failed row performs no block
// operations of its own. Those of sub-rules that matched have already run by then, and resetting
// pos does not undo them.
static int matchAlt(const Alt& a, int& pos, const Tokens& t, std::string& out) {
  int start = pos;
  Matched m;
  for (int i = 0; i < kMaxEls && a.els[i].kind != E_END; ++i) {
    const El& e = a.els[i];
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
  out = expand(a.act, m, t);
  return 1;
}

struct Memo {
  int ok, end;
  std::string text;
};
// The key holds the rule's address and the start position but nothing of the token array, so
// results must be cleared before other tokens are parsed.
static std::map<std::pair<const Rule*, int>, Memo> memo;

void NewParse() { memo.clear(); }

// On failure pos and out are left as they were, which lets callers try the next alternative
// directly. A rule must take a token before it reaches itself again, or the recursion would not
// end.
int Apply(const Rule& r, int& pos, const Tokens& t, std::string& out) {
  if (r.memo) {
    auto it = memo.find({&r, pos});
    if (it != memo.end()) {
      if (it->second.ok) {
        pos = it->second.end;
        out = it->second.text;
      }
      return it->second.ok;
    }
  }
  int at = pos;
  int ok = 0;
  for (const Alt& a : r.lazy ? r.lazy() : r.alts) {
    if ((ok = matchAlt(a, pos, t, out))) break;
  }
  // Stored under the starting position, since pos has moved on. Failures are kept too, so the rule
  // is not tried there again.
  if (r.memo) memo[{&r, at}] = Memo{ok, pos, ok ? out : std::string()};
  return ok;
}

}  // namespace gmr
