// Index files: file format, positions and the B-tree algorithms.
#include "db/ndx.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/result.h"
#include "db/dbf.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/bcd.h"

static int dbg = 0;

int ndxSetDbg(int level) {
  int old = dbg;
  dbg = level;
  return old;
}

// ---- bytes and items ----

static int get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
static void put16(unsigned char* p, int v) {
  p[0] = static_cast<unsigned char>(v & 0xff);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

static unsigned char* item(Node& nd, int i) { return nd.buf.data() + 1 + nd.itmlen * i; }
static int pll(Node& nd, int i) { return get16(item(nd, i)); }
static int rnoOf(Node& nd, int i) { return get16(item(nd, i) + 2); }
static const unsigned char* keyOf(Node& nd, int i) { return item(nd, i) + 4; }

static std::string keyText(const NdxFile& h, const unsigned char* key) {
  if (h.ktype == 'N') {
    char b[40];
    std::snprintf(b, sizeof b, "%.10g", bcd2d6(key));
    return b;
  }
  return std::string(reinterpret_cast<const char*>(key), h.keylen);
}

static void sayNode(NdxFile& h, Node& nd) {
  dbReport("sayNode %d\n", nd.pno);
  for (int i = 0; i < nd.n; i++)
    dbReport("i=%3d: pll=%04d rno=%05d key=[%s]\n", i, pll(nd, i), rnoOf(nd, i), keyText(h, keyOf(nd, i)).c_str());
  dbReport("       nxt=%04d\n", nd.nxt);
}

// Puts (child, rno, key) as item i, moving the items from i on one place up.
static void insItem(Node& nd, int i, int child, int rno, const unsigned char* key, int keylen) {
  unsigned char* p = item(nd, i);
  std::memmove(p + nd.itmlen, p, static_cast<size_t>(nd.itmlen) * (nd.n - i));
  put16(p, child);
  put16(p + 2, rno);
  std::memcpy(p + 4, key, static_cast<size_t>(keylen));
  nd.n++;
}

static void delItem(Node& nd, int i) {
  unsigned char* p = item(nd, i);
  std::memmove(p, p + nd.itmlen, static_cast<size_t>(nd.itmlen) * (nd.n - i - 1));
  nd.n--;
}

// ---- keys ----

std::string formatkey(const NdxFile& h, const std::string& text) {
  if (h.ktype == 'N') return d2bcd6(leadingNumber(text));
  std::string k = text.substr(0, static_cast<size_t>(h.keylen));
  k.resize(static_cast<size_t>(h.keylen), ' ');
  return k;
}

// Compares a search key with an item key. Character keys: over min(n, keylen)
// bytes as unsigned bytes, the search key reading as zero bytes past its end, and
// stopping where both sides hold a zero byte. Numeric keys: by value in the
// six-byte form (sign, then biased exponent, then digits).
static int cmpKey(const NdxFile& h, const std::string& a, const unsigned char* b, int n) {
  if (h.ktype == 'N') {
    unsigned char pad[kBcdLen] = {0x40, 0, 0, 0, 0, 0};
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a.data());
    if (a.size() < static_cast<size_t>(kBcdLen)) {
      std::memcpy(pad, a.data(), a.size());
      x = pad;
    }
    int na = x[0] & 0x80, nb = b[0] & 0x80;
    if (na != nb) return na ? -1 : 1;
    // With equal signs the biased exponent in the low bits of byte 0, then the
    // digits, compare as unsigned bytes.
    int c = std::memcmp(x, b, kBcdLen);
    c = c < 0 ? -1 : c > 0 ? 1 : 0;
    return na ? -c : c;
  }
  if (n > h.keylen) n = h.keylen;
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
  const int m = n < static_cast<int>(a.size()) ? n : static_cast<int>(a.size());
  // Eight bytes at a time: the first difference, unless a zero byte held by both
  // comes before it.
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  int i = 0;
  for (; i + 8 <= m; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, pa + i, 8);
    std::memcpy(&y, b + i, 8);
    uint64_t zero = (x - ones) & ~x & highs;  // its lowest bit marks the first zero byte of x
    if (x == y) {
      if (zero) return 0;
      continue;
    }
    int d = __builtin_ctzll(x ^ y) / 8;
    if (zero && __builtin_ctzll(zero) / 8 < d) return 0;
    return pa[i + d] < b[i + d] ? -1 : 1;
  }
  for (; i < m; i++) {
    unsigned char ca = pa[i], cb = b[i];
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  // Past its end the search key reads as a zero byte.
  return m < n && b[m] != 0 ? -1 : 0;
}

// ---- pages ----

static int damaged(NdxFile& h) {
  h.bad = 1;
  h.depth = 0;
  return -1;
}

// The record number of leaf entry i of the page held; an entry naming record 0 is
// damage (-1).
static int entryRno(NdxFile& h, int i) {
  int r = rnoOf(h.node, i);
  return r >= 1 ? r : damaged(h);
}

// Pages are read and written through the file's cache, which every handle on the
// same file shares, so no handle reads an old copy of a page that another has
// written since.
static size_t readAt(NdxFile& h, long offset, void* bytes, size_t n) {
  return fcRead(*h.cache, fileno(h.fp.get()), offset, bytes, n);
}

static int rdNode(NdxFile& h, int pno) {
  Node& nd = h.node;
  nd.itmlen = h.itmlen;
  nd.pno = 0;
  nd.n = 0;
  nd.nxt = 0;
  if (pno < 1 || pno >= h.pages) return damaged(h);
  if (readAt(h, static_cast<long>(pno) * kNdxPage, nd.buf.data(), kNdxPage) != kNdxPage)
    return damaged(h);
  int n = nd.buf[0];
  if (n > h.maxitms) return damaged(h);
  int nxt = get16(item(nd, n));
  if (nxt >= h.pages) return damaged(h);
  nd.pno = pno;
  nd.n = n;
  nd.nxt = nxt;
  if (dbg >= 5) sayNode(h, nd);
  return 0;
}

// Unless the index is held, every write is handed to the system at once; -4 when
// it did not get there whole.
static int wrAt(NdxFile& h, long offset, const void* bytes, size_t n) {
  return dfWrite(*h.cache, h.fp.get(), h.readonly, "ndx-write", offset, bytes, n);
}

static int wrPage(NdxFile& h, Node& nd) {
  nd.buf[0] = static_cast<unsigned char>(nd.n);
  put16(item(nd, nd.n), nd.nxt);
  if (dbg >= 4) sayNode(h, nd);
  return wrAt(h, static_cast<long>(nd.pno) * kNdxPage, nd.buf.data(), kNdxPage);
}

static int wrHeader(NdxFile& h) {
  unsigned char b[4];
  put16(b, h.root);
  put16(b + 2, h.pages);
  return wrAt(h, 2, b, 4);
}

// Makes room in the file for n new pages before a split changes any page, so that
// a full disk stops an insert before it has begun rather than halfway through.
static int reserve(NdxFile& h, int n) {
  static const unsigned char zero[kNdxPage] = {};
  for (int i = 0; i < n; ++i)
    if (wrAt(h, static_cast<long>(h.pages + i) * kNdxPage, zero, kNdxPage) != 0) return RC_WRITE_FAILED;
  return 0;
}

// Drops pages reserved for a split and then not used, so that the file is
// exactly as long as its page count says. Should that fail, the pages past the
// count stay; they are never read.
static void trimToPages(NdxFile& h) {
  fcTruncate(*h.cache, fileno(h.fp.get()), static_cast<long>(h.pages) * kNdxPage);
}

// A write failed after the tree had begun to change: nothing can vouch for it now.
static int wrFailed(NdxFile& h) {
  damaged(h);
  return RC_WRITE_FAILED;
}

// ---- the position path ----

// Starts a new descent or run of steps: pages entered from now on are stamped, and
// entering a stamped page again means the tree is not a tree.
// The pages on the current path count as entered: a run of steps never comes back
// into them.
static void newWalk(NdxFile& h) {
  if (++h.gen == 0) {
    std::fill(h.seen.begin(), h.seen.end(), 0u);
    h.gen = 1;
  }
  for (int d = 0; d < h.depth; d++)
    if (h.nno[d] < static_cast<int>(h.seen.size())) h.seen[h.nno[d]] = h.gen;
}

static void setLevel(NdxFile& h, int pno, int idx) {
  if (static_cast<int>(h.nno.size()) <= h.depth) {
    h.nno.resize(static_cast<size_t>(h.depth) + 1);
    h.ino.resize(static_cast<size_t>(h.depth) + 1);
  }
  h.nno[h.depth] = pno;
  h.ino[h.depth] = idx;
  h.depth++;
}

// Page pno may be entered next: it is a page of the file, not on the path and not
// entered before in this descent or run of steps.
static int visit(NdxFile& h, int pno) {
  if (pno < 1 || pno >= h.pages) return damaged(h);
  for (int d = 0; d < h.depth; d++)
    if (h.nno[d] == pno) return damaged(h);
  if (static_cast<int>(h.seen.size()) < h.pages) h.seen.resize(static_cast<size_t>(h.pages), 0u);
  if (h.seen[pno] == h.gen) return damaged(h);
  h.seen[pno] = h.gen;
  return 0;
}

// Reads page pno and appends it to the path with item index idx.
static int enter(NdxFile& h, int pno, int idx) {
  if (visit(h, pno) != 0 || rdNode(h, pno) != 0) return -1;
  setLevel(h, pno, idx);
  return 0;
}

// A page a descent only looks at: its bytes where the cache holds them, with its
// item count and nxt, checked as rdNode checks them. The bytes stay valid until
// the next read or write of a file.
struct PageView {
  const unsigned char* p = nullptr;
  int n = 0, nxt = 0;
  int pll(int itmlen, int i) const { return get16(p + 1 + itmlen * i); }
  int rno(int itmlen, int i) const { return get16(p + 3 + itmlen * i); }
  const unsigned char* key(int itmlen, int i) const { return p + 5 + itmlen * i; }
};

static int viewNode(NdxFile& h, int pno, PageView& v) {
  const unsigned char* p = nullptr;
  if (dbg < 5 && pno >= 1 && pno < h.pages)  // the trace shows every page read: copy then
    p = fcPeek(*h.cache, fileno(h.fp.get()), static_cast<long>(pno) * kNdxPage, kNdxPage);
  if (!p) {
    if (rdNode(h, pno) != 0) return -1;
    v = {h.node.buf.data(), h.node.n, h.node.nxt};
    return 0;
  }
  int n = p[0];
  if (n > h.maxitms) return damaged(h);
  int nxt = get16(p + 1 + h.itmlen * n);
  if (nxt >= h.pages) return damaged(h);
  v = {p, n, nxt};
  return 0;
}

// Appends page pno to the path with item index 0, looking at it in place.
static int look(NdxFile& h, int pno, PageView& v) {
  if (visit(h, pno) != 0 || viewNode(h, pno, v) != 0) return -1;
  setLevel(h, pno, 0);
  return 0;
}

// A descent that ends on page pno holds that page in node; r is its result.
static int settle(NdxFile& h, int pno, int r) {
  if (h.node.pno == pno && dbg >= 5) return r;  // read into node already
  return rdNode(h, pno) != 0 ? -1 : r;
}

// Drops the deepest level and reads the page now deepest, if any.
static int up(NdxFile& h) {
  h.depth--;
  if (h.depth == 0) return 0;
  return rdNode(h, h.nno[h.depth - 1]);
}

static int& curIno(NdxFile& h) { return h.ino[h.depth - 1]; }

// ---- the tree algorithms ----

// A descent from the root starts a new path and forgets the walking direction;
// returns the root's page number.
static int startDescent(NdxFile& h) {
  h.depth = 0;
  newWalk(h);
  h.walkdir = 0;
  return h.root;
}

static int findKey(NdxFile& h, const std::string& s, int n) {
  const int il = h.itmlen;
  int pno = startDescent(h);
  for (;;) {
    PageView v;
    if (look(h, pno, v) != 0) return -1;
    if (v.n == 0) {
      if (v.nxt == 0) return settle(h, pno, -2);
      pno = v.nxt;
      continue;
    }
    int next = 0;
    for (int i = 0; i < v.n && next == 0; i++) {
      int c = cmpKey(h, s, v.key(il, i), n);
      if (v.pll(il, i) != 0) {
        if (c <= 0) {
          next = v.pll(il, i);
          break;
        }
      } else {
        if (c < 0) return settle(h, pno, -1);
        if (c == 0) return v.rno(il, i) >= 1 ? settle(h, pno, v.rno(il, i)) : damaged(h);
      }
      curIno(h)++;
    }
    if (next == 0) {
      if (v.nxt == 0) return settle(h, pno, -1);
      next = v.nxt;
    }
    pno = next;
  }
}

static int stepForward(NdxFile& h) {
  if (h.walkdir != 1) {
    newWalk(h);
    h.walkdir = 1;
  }
  for (;;) {
    if (h.depth == 0 || h.bad) return -1;
    Node& nd = h.node;
    int i = ++curIno(h);
    int child = 0;
    if (i < nd.n) {
      if (pll(nd, i) == 0) return entryRno(h, i);
      child = pll(nd, i);
    } else if (i == nd.n && nd.nxt != 0) {
      child = nd.nxt;
    }
    if (child != 0) {
      if (enter(h, child, -1) != 0) return -1;
    } else if (up(h) != 0) {
      return -1;
    }
  }
}

static int stepBack(NdxFile& h) {
  if (h.walkdir != -1) {
    newWalk(h);
    h.walkdir = -1;
  }
  for (;;) {
    if (h.depth == 0 || h.bad) return -1;
    Node& nd = h.node;
    int i = --curIno(h);
    int child = 0;
    if (i < 0) {
      if (up(h) != 0) return -1;
      continue;
    }
    if (i < nd.n) {
      if (pll(nd, i) == 0) return entryRno(h, i);
      child = pll(nd, i);
    } else if (nd.nxt != 0) {
      child = nd.nxt;
    } else {
      continue;
    }
    if (enter(h, child, 0) != 0) return -1;
    curIno(h) = h.node.n + 1;
  }
}

static int gotoFirst(NdxFile& h) {
  int pno = startDescent(h);
  for (;;) {
    if (enter(h, pno, 0) != 0) return -2;
    Node& nd = h.node;
    if (nd.n == 0) {
      if (nd.nxt != 0) {
        pno = nd.nxt;
        continue;
      }
      // An empty leaf is the first leaf only when nothing follows it; step on
      // in case entries do.
      int r = stepForward(h);
      return r > 0 ? r : -2;
    }
    if (pll(nd, 0) == 0) return entryRno(h, 0);
    pno = pll(nd, 0);
  }
}

static int gotoLast(NdxFile& h) {
  int pno = startDescent(h);
  for (;;) {
    if (enter(h, pno, h.node.n) != 0) return -1;
    Node& nd = h.node;
    curIno(h) = nd.n;
    if (nd.nxt != 0) {
      pno = nd.nxt;
      continue;
    }
    if (nd.n == 0) {
      // A right-most leaf emptied by deletes stays in the tree: the last entry
      // then lies before it.
      int r = stepBack(h);
      return r > 0 ? r : -1;
    }
    curIno(h) = nd.n - 1;
    if (pll(nd, nd.n - 1) == 0) return entryRno(h, nd.n - 1);
    pno = pll(nd, nd.n - 1);
  }
}

static int findEntry(NdxFile& h, int r, const std::string& k) {
  if (findKey(h, k, kNdxMaxKey) < 1) return h.bad ? -1 : 2;
  for (;;) {
    Node& nd = h.node;
    int i = curIno(h);
    if (rnoOf(nd, i) == r) return 0;
    if (cmpKey(h, k, keyOf(nd, i), kNdxMaxKey) != 0) return 1;
    if (stepForward(h) < 0) return h.bad ? -1 : 2;
  }
}

// ---- open, create, close ----

int ndxMakeFile(const std::string& fn, const std::string& expr, char ktype, int width) {
  int keylen = ktype == 'N' ? 6 : ktype == 'C' ? width : 0;
  if (static_cast<int>(expr.size()) >= kNdxMaxExpr || keylen < 1 || keylen > kNdxMaxKey) return -99;
  std::string name = FnExtDflt(fn, ".ndx");
  DataFile fp(std::fopen(OS_MapName(name).c_str(), "wb"));
  if (!fp) return -1;
  // Through the cache: another handle on this file must not keep its old pages.
  FileCacheRef cache = fcAttach(fileno(fp.get()), true);
  if (!cache) return -1;
  unsigned char page[2 * kNdxPage] = {};
  int itmlen = keylen + 4;
  put16(page + 2, 1);
  put16(page + 4, 2);
  page[6] = static_cast<unsigned char>(keylen + 2);
  page[7] = static_cast<unsigned char>(itmlen);
  page[8] = static_cast<unsigned char>(508 / itmlen);
  page[9] = ktype == 'N' ? 8 : 0;
  std::memcpy(page + 10, expr.data(), expr.size());
  if (dfWrite(*cache, fp.get(), false, "ndx-write", 0, page, sizeof page) != RC_OK) return -1;
  if (std::fclose(fp.release()) != 0) return -1;
  return 0;
}

int ndxOpenFile(NdxFile& h, const std::string& fn) {
  ndxClose(h);
  std::string name = FnExtDflt(fn, ".ndx");
  bool readonly = false;
  DataFile fp = dfOpenForUpdate(OS_MapName(name), readonly);
  if (!fp) return -1;
  FileCacheRef cache = fcAttach(fileno(fp.get()), false);
  if (!cache) return -1;
  unsigned char page[kNdxPage];
  if (fcRead(*cache, fileno(fp.get()), 0, page, kNdxPage) != kNdxPage) return -2;
  int itmlen = page[7];
  if (itmlen < 5 || itmlen > kNdxMaxKey + 4) return -99;
  char ktype = page[9] == 8 ? 'N' : 'C';
  if (ktype == 'N' && itmlen != kBcdLen + 4) return -99;
  int root = get16(page + 2), pages = get16(page + 4);
  long size = fcSize(*cache);
  if (pages < 2 || root < 1 || root >= pages || size < static_cast<long>(pages) * kNdxPage) return -3;
  size_t len = 0;
  while (10 + len < kNdxPage && page[10 + len] != 0) len++;
  h.fn = name;
  h.fp = std::move(fp);
  h.readonly = readonly ? 1 : 0;
  h.cache = std::move(cache);
  h.root = root;
  h.pages = pages;
  h.ktype = ktype;
  h.itmlen = itmlen;
  h.expr.assign(reinterpret_cast<const char*>(page + 10), len);
  h.keylen = itmlen - 4;
  h.maxitms = 509 / itmlen;
  h.depth = 0;
  h.node = Node{};
  h.node.itmlen = itmlen;
  return 0;
}

int ndxKeyCode(const std::string& expr, KeyCodeRef& code) {
  code.reset();
  return g_dbHooks.compileKey ? g_dbHooks.compileKey(expr, code) : -1;
}

int ndxOpen(NdxFile& h, const std::string& fn) {
  int rc = ndxOpenFile(h, fn);
  if (rc == 0) {
    // The key expression comes from the file: it is run for every key, so one that
    // could do more than compute a key is refused here.
    KeyCodeRef code;
    rc = ndxKeyCode(h.expr, code);
    if (rc != 0)
      ndxClose(h);
    else
      h.code = std::move(code);
  }
  if (dbg >= 2) dbReport("ndxOpen fn=[%s] result=%d\n", fn.c_str(), rc);
  return rc;
}

int ndxCreate(NdxFile& h, const std::string& fn, const std::string& expr, char ktype, int width) {
  ndxClose(h);
  int rc = ndxMakeFile(fn, expr, ktype, width);
  if (rc == 0) rc = ndxOpen(h, fn);
  if (dbg >= 2) dbReport("ndxCreate fn=[%s] result=%d\n", fn.c_str(), rc);
  return rc;
}

void ndxHold(NdxFile& h) {
  if (!h.fp) return;
  fcHold(*h.cache, fileno(h.fp.get()));
  ++h.held;
}

int ndxClose(NdxFile& h) {
  int rc = 0;
  for (; h.held > 0; --h.held)
    if (fcRelease(*h.cache) != 0) rc = RC_WRITE_FAILED;
  h = NdxFile{};
  return rc;
}

static bool usable(const NdxFile& h) { return h.fp && !h.bad; }

// Takes root and page count from the header again, so that two handles on one
// file (the same index open in two areas) see each other's splits. False when
// the handle cannot be used.
static bool fresh(NdxFile& h) {
  if (!usable(h)) return false;
  unsigned char b[4];
  if (readAt(h, 2, b, 4) != 4) return damaged(h), false;
  int root = get16(b), pages = get16(b + 2);
  if (pages < 2 || root < 1 || root >= pages) return damaged(h), false;
  h.root = root;
  h.pages = pages;
  return true;
}

static bool fileId(std::FILE* fp, struct stat& st) { return fp && fstat(fileno(fp), &st) == 0; }

int ndxSameFile(const NdxFile& a, const NdxFile& b) {
  struct stat sa, sb;
  return fileId(a.fp.get(), sa) && fileId(b.fp.get(), sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string ndxGetFn(const NdxFile& h) { return h.fp ? h.fn : std::string(); }
std::string ndxGetExpr(const NdxFile& h) { return h.fp ? h.expr : std::string(); }
int ndxDamaged(const NdxFile& h) { return h.bad; }
void ndxForget(NdxFile& h) {
  if (h.fp) fcForget(*h.cache, fileno(h.fp.get()));
}
void ndxMarkDamaged(NdxFile& h) { damaged(h); }

// ---- public tree operations ----

static int traced(const char* what, int r) {
  if (dbg >= 2) dbReport("%s result=%d\n", what, r);
  return r;
}

int ndxTop(NdxFile& h) {
  if (dbg >= 2) dbReport("ndxTop\n");
  if (!h.fp) return traced("ndxTop", -1);
  if (!fresh(h)) return traced("ndxTop", -2);
  return traced("ndxTop", gotoFirst(h));
}

// A move through the tree, traced: -1 when the handle is not ready for it.
static int tracedMove(NdxFile& h, const char* what, bool (*ready)(NdxFile&), int (*move)(NdxFile&)) {
  if (dbg >= 2) dbReport("%s\n", what);
  if (!ready(h)) return traced(what, -1);
  return traced(what, move(h));
}

static bool usableToMove(NdxFile& h) { return usable(h); }

int ndxBottom(NdxFile& h) { return tracedMove(h, "ndxBottom", fresh, gotoLast); }
int ndxFwd(NdxFile& h) { return tracedMove(h, "ndxFwd", usableToMove, stepForward); }
int ndxBak(NdxFile& h) { return tracedMove(h, "ndxBak", usableToMove, stepBack); }

int ndxFind(NdxFile& h, int len, const std::string& text) {
  if (dbg >= 2) dbReport("ndxFind len=%d val=[%s]\n", len, text.c_str());
  if (!fresh(h)) return traced("ndxFind", -1);
  std::string s = h.ktype == 'N' ? formatkey(h, text) : text;
  return traced("ndxFind", findKey(h, s, len));
}

int ndxFindRno(NdxFile& h, int rno, const std::string& text) {
  if (dbg >= 2) dbReport("ndxFindRno rno=%d val=[%s]\n", rno, text.c_str());
  if (!fresh(h)) return traced("ndxFindRno", -1);
  return traced("ndxFindRno", findEntry(h, rno, formatkey(h, text)));
}

// Positions where a new entry with key k goes: after every entry with an equal
// key, on the first greater entry or after the last entry of the last leaf. With
// exact separators this is the place the exact find for (k, no record) reaches by
// stepping over the equal entries, found in one descent.
static int afterEqual(NdxFile& h, const std::string& k) {
  int pno = startDescent(h);
  for (;;) {
    PageView v;
    if (look(h, pno, v) != 0) return -1;
    const int il = h.itmlen;
    // The keys of a page are in order: the first greater one is found by halving.
    int i = 0, end = v.n;
    while (i < end) {
      const int mid = (i + end) / 2;
      if (cmpKey(h, k, v.key(il, mid), kNdxMaxKey) >= 0)
        i = mid + 1;
      else
        end = mid;
    }
    curIno(h) = i;
    int next = i < v.n ? v.pll(il, i) : v.nxt;
    if (next == 0) return settle(h, pno, 0);  // a leaf entry, or the end of the last leaf
    pno = next;
  }
}

// Inserts (k, r) after the entries of equal key and splits full pages up the path.
static int insert(NdxFile& h, int r, const std::string& k, bool& split) {
  if (afterEqual(h, k) != 0) return -1;
  Node& nd = h.node;
  int at = curIno(h);
  if (at < 0 || at > nd.n) return damaged(h);
  // A leaf item only ever goes into a leaf.
  if (nd.n > 0 && pll(nd, at < nd.n ? at : nd.n - 1) != 0) return damaged(h);
  const auto* key = reinterpret_cast<const unsigned char*>(k.data());
  if (nd.n + 1 > h.maxitms && reserve(h, h.depth + 1) != 0) {
    h.depth = 0;
    return RC_WRITE_FAILED;
  }
  insItem(nd, at, 0, r, key, h.keylen);
  for (;;) {
    Node& cur = h.node;
    if (cur.n <= h.maxitms) {
      if (wrPage(h, cur) != 0) {
        if (split) return wrFailed(h);
        h.depth = 0;  // no page written yet: the failed write changed nothing
        return RC_WRITE_FAILED;
      }
      return 0;
    }
    split = true;
    // Split: the page keeps the first half, a new page takes the rest and nxt.
    int keep = cur.n / 2;
    Node nw;
    nw.itmlen = h.itmlen;
    nw.pno = h.pages++;
    nw.n = cur.n - keep;
    std::memcpy(item(nw, 0), item(cur, keep), static_cast<size_t>(h.itmlen) * nw.n);
    nw.nxt = cur.nxt;
    cur.n = keep;
    cur.nxt = 0;
    if (wrPage(h, nw) != 0 || wrPage(h, cur) != 0) return wrFailed(h);
    std::vector<unsigned char> x(item(cur, keep - 1), item(cur, keep - 1) + h.itmlen);
    std::vector<unsigned char> y(item(nw, nw.n - 1), item(nw, nw.n - 1) + h.itmlen);
    put16(x.data(), cur.pno);
    put16(y.data(), nw.pno);
    if (h.depth == 1) {
      Node rt;
      rt.itmlen = h.itmlen;
      rt.pno = h.pages++;
      insItem(rt, 0, get16(x.data()), get16(x.data() + 2), x.data() + 4, h.keylen);
      rt.nxt = nw.pno;
      if (wrPage(h, rt) != 0) return wrFailed(h);
      h.root = rt.pno;
      if (wrHeader(h) != 0) return wrFailed(h);
      return 0;
    }
    if (up(h) != 0) return -1;
    Node& par = h.node;
    int j = curIno(h);
    if (j < 0 || j > par.n) return damaged(h);
    if (j < par.n)
      std::memcpy(item(par, j), y.data(), static_cast<size_t>(h.itmlen));
    else
      par.nxt = nw.pno;
    if (wrHeader(h) != 0) return wrFailed(h);
    insItem(par, j, get16(x.data()), get16(x.data() + 2), x.data() + 4, h.keylen);
  }
}

// The position ends on the new entry. After a split the entry is found again: it
// is the last of its key, just before the place a further equal key would go.
static int insertEntry(NdxFile& h, int r, const std::string& k) {
  bool split = false;
  int rc = insert(h, r, k, split);
  if ((split || rc == RC_WRITE_FAILED) && !h.bad) trimToPages(h);
  if (rc != 0) return rc == RC_WRITE_FAILED ? RC_WRITE_FAILED : RC_FAIL;
  if (split) {
    if (static_cast<int>(h.seen.size()) < h.pages) h.seen.resize(static_cast<size_t>(h.pages), 0u);
    if (afterEqual(h, k) != 0 || stepBack(h) != r) return h.bad ? -1 : 0;
  }
  return 0;
}

int ndxAdd(NdxFile& h, int rno, const std::string& text) {
  if (dbg >= 2) dbReport("ndxAdd rno=%d val=[%s]\n", rno, text.c_str());
  if (rno < 1 || rno > 65535 || !fresh(h)) return traced("ndxAdd", -1);
  if (h.readonly) return traced("ndxAdd", RC_WRITE_FAILED);
  int rc = insertEntry(h, rno, formatkey(h, text));
  h.walkdir = 0;
  return traced("ndxAdd", rc);
}

static int removeEntry(NdxFile& h, int r, const std::string& k) {
  if (findEntry(h, r, k) != 0) return -1;
  Node& nd = h.node;
  int i = curIno(h);
  bool wasLast = i == nd.n - 1;
  delItem(nd, i);
  if (wrPage(h, nd) != 0) {
    h.depth = 0;
    return RC_WRITE_FAILED;
  }
  while (wasLast && h.depth > 1) {
    Node& pg = h.node;
    bool haveL = pg.n > 0;
    std::vector<unsigned char> last;
    if (haveL) last.assign(item(pg, pg.n - 1), item(pg, pg.n - 1) + h.itmlen);
    if (up(h) != 0) return -1;
    Node& par = h.node;
    int j = curIno(h);
    if (j < 0 || j > par.n) return damaged(h);
    if (j == par.n) break;  // hangs from nxt: no separator above it
    wasLast = j == par.n - 1;
    if (haveL)
      std::memcpy(item(par, j) + 2, last.data() + 2, static_cast<size_t>(h.itmlen) - 2);
    else
      delItem(par, j);
    if (wrPage(h, par) != 0) return wrFailed(h);
  }
  return 0;
}

int ndxDel(NdxFile& h, int rno, const std::string& text) {
  if (dbg >= 2) dbReport("ndxDel rno=%d val=[%s]\n", rno, text.c_str());
  if (!fresh(h)) return traced("ndxDel", -1);
  if (h.readonly) return traced("ndxDel", RC_WRITE_FAILED);
  int rc = removeEntry(h, rno, formatkey(h, text));
  h.walkdir = 0;
  return traced("ndxDel", rc);
}
