// The index B-tree, driven directly: file format, splits, order of equal keys,
// deletes and their separators, and a randomized comparison with a sorted list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/ndx.h"
#include "testutil.h"
#include "support/bcd.h"

namespace {

// Reads a little-endian two-byte number, low byte first. The casts to unsigned char keep a byte
// above 127 from being sign-extended and spoiling the result.
int U16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

// An open index over a new file, without a compiled key expression.
void MakeOpen(NdxFile& h, const std::string& fn, char type, int width, const std::string& expr = "NAME") {
  ASSERT_EQ(ndxMakeFile(fn, expr, type, width), 0);
  ASSERT_EQ(ndxOpenFile(h, fn), 0);
}

// The zero padding makes text order agree with number order: Key(9) is "K00009" and sorts before
// "K00010". The result is six characters long for i up to 99999, so in a ten-byte key it is stored
// with four blanks after it.
std::string Key(int i) {  // distinct keys that sort as i does
  char b[16];
  std::snprintf(b, sizeof b, "K%05d", i);
  return b;
}

// Stops at the first result below 1, which covers both -2 from ndxTop on an empty index and -1
// from a step off the end. There is no count limit here, so the walk ends only when ndxFwd says
// so, even over a damaged tree.
std::vector<int> Forward(NdxFile& h) {
  std::vector<int> out;
  for (int r = ndxTop(h); r > 0; r = ndxFwd(h)) out.push_back(r);
  return out;
}

std::vector<int> Backward(NdxFile& h) {
  std::vector<int> out;
  for (int r = ndxBottom(h); r > 0; r = ndxBak(h)) out.push_back(r);
  return out;
}

// One page of the file as read back from disk.
struct Page {
  // The three vectors run in parallel, one element per item. An item whose pll is 0 is an entry of
  // the index; otherwise pll is the child page and rno and key repeat the last entry below it. nxt
  // is the child after the last item, 0 if there is none.
  int n = 0, nxt = 0;
  std::vector<int> pll, rno;
  std::vector<std::string> key;
};

// Page p starts at byte p * 512 with its one-byte item count, and the items follow without gaps.
// For page 3 with 14-byte items the count is at 1536, the first item at 1537 and, with one item,
// nxt at 1551.
Page ReadPage(const std::string& file, int p, int itmlen) {
  Page pg;
  size_t base = static_cast<size_t>(p) * 512;
  pg.n = static_cast<unsigned char>(file[base]);
  for (int i = 0; i < pg.n; i++) {
    size_t at = base + 1 + static_cast<size_t>(itmlen) * i;
    pg.pll.push_back(U16(file, at));
    pg.rno.push_back(U16(file, at + 2));
    // The first four bytes of an item are the two page and record numbers, so a 14-byte item
    // leaves a 10-byte key.
    pg.key.push_back(file.substr(at + 4, static_cast<size_t>(itmlen) - 4));
  }
  pg.nxt = U16(file, base + 1 + static_cast<size_t>(itmlen) * pg.n);
  return pg;
}

// Checks the tree on disk from the root: page capacity, every separator equal to
// the last entry of its child's subtree, empty pages only as right-most children,
// and returns the entries in order as (key, rno).
struct TreeCheck {
  // CheckTree fills these members by position in a braced list, so their order here must match the
  // order there.
  std::string file;
  int itmlen, maxitms, pages;
  std::set<int> seen;
  bool ok = true;
  std::string why;

  void Fail(const std::string& w) {
    // Keeps the first reason, since later failures are often consequences of it.
    if (ok) why = w;
    ok = false;
  }
  // Appends the entries of the subtree at p to out in index order. nxtChild is true for the root
  // and for a page reached through nxt, the two places where an empty page is allowed.
  void Walk(int p, bool nxtChild, std::vector<std::pair<std::string, int>>& out) {
    // Page 0 is the header and cannot be a tree page. Recording the page in seen rejects a page
    // reached twice, which also makes the recursion end when child numbers form a loop.
    if (p < 1 || p >= pages || !seen.insert(p).second) return Fail("bad or repeated page");
    Page pg = ReadPage(file, p, itmlen);
    if (pg.n > maxitms) return Fail("page over capacity");
    if (pg.n == 0 && pg.nxt == 0 && !nxtChild && p != 0) Fail("empty page below an item");
    for (int i = 0; i < pg.n; i++) {
      if (pg.pll[i] == 0) {
        out.push_back({pg.key[i], pg.rno[i]});
        continue;
      }
      // A separator adds nothing to out itself; it only repeats an entry of its child. The size
      // before the descent shows whether the child contributed anything.
      size_t before = out.size();
      Walk(pg.pll[i], false, out);
      // This must come before the comparison below: out may still be empty here, and out.back()
      // would then be undefined.
      if (out.size() == before) return Fail("separator over an empty subtree");
      if (out.back().first != pg.key[i] || out.back().second != pg.rno[i])
        Fail("separator differs from the last entry of its subtree");
    }
    // The nxt subtree holds what sorts after the last separator. No item in this page describes
    // it, so there is no separator to compare.
    if (pg.nxt != 0) Walk(pg.nxt, true, out);
  }
};

// Root and page count are taken from the header bytes on disk, not from the handle, so a header
// that was not written shows up as a failure. Item length and capacity come from the handle.
std::vector<std::pair<std::string, int>> CheckTree(const NdxFile& h, bool& ok, std::string& why) {
  TreeCheck c{ReadFile(h.fn), h.itmlen, h.maxitms, U16(ReadFile(h.fn), 4), {}, true, ""};
  std::vector<std::pair<std::string, int>> out;
  int root = U16(c.file, 2);
  // The length is checked first because Walk trusts the page count when it turns page numbers into
  // offsets in the file string.
  if (static_cast<long>(c.file.size()) != static_cast<long>(c.pages) * 512) c.Fail("file length is not pages x 512");
  else c.Walk(root, true, out);
  ok = c.ok;
  why = c.why;
  return out;
}

}  // namespace

TEST(Ndx, NewFileIsHeaderAndEmptyRoot) {
  TempDir t;
  ASSERT_EQ(ndxMakeFile("names", "UPPER(NAME)", 'C', 10), 0);
  ASSERT_EQ(ndxMakeFile("nums.ndx", "AGE", 'N', 3), 0);
  std::string c = ReadFile("names.ndx"), n = ReadFile("nums.ndx");
  ASSERT_EQ(c.size(), 1024u);
  ASSERT_EQ(n.size(), 1024u);
  EXPECT_EQ(U16(c, 0), 0);
  EXPECT_EQ(U16(c, 2), 1);
  EXPECT_EQ(U16(c, 4), 2);
  EXPECT_EQ(c[6], 12);
  EXPECT_EQ(c[7], 14);
  EXPECT_EQ(c[8], 508 / 14);
  EXPECT_EQ(c[9], 0);
  EXPECT_EQ(c.substr(10, 12), std::string("UPPER(NAME)") + '\0');
  EXPECT_EQ(c.substr(512), std::string(512, '\0'));
  EXPECT_EQ(n[6], 8);
  EXPECT_EQ(n[7], 10);
  EXPECT_EQ(n[8], 50);
  EXPECT_EQ(n[9], 8);

  NdxFile h;
  ASSERT_EQ(ndxOpenFile(h, "names"), 0);
  EXPECT_EQ(ndxGetFn(h), "names.ndx");
  EXPECT_EQ(ndxGetExpr(h), "UPPER(NAME)");
  EXPECT_EQ(h.keylen, 10);
  EXPECT_EQ(h.maxitms, 36);
  EXPECT_EQ(h.ktype, 'C');
  EXPECT_EQ(ndxTop(h), -2);
  EXPECT_EQ(ndxBottom(h), -1);
  ndxClose(h);
  EXPECT_EQ(ndxGetFn(h), "");
  EXPECT_EQ(ndxTop(h), -1);
  EXPECT_EQ(ndxAdd(h, 1, "X"), -1);
  EXPECT_EQ(ndxClose(h), 0);
}

TEST(Ndx, CreateAndOpenRefuseBadKeysAndFiles) {
  TempDir t;
  EXPECT_EQ(ndxMakeFile("a", std::string(502, 'X'), 'C', 10), -99);
  EXPECT_EQ(ndxMakeFile("a", "X", 'C', 0), -99);
  EXPECT_EQ(ndxMakeFile("a", "X", 'C', 101), -99);
  EXPECT_EQ(ndxMakeFile("a", "X", 'L', 1), -99);
  EXPECT_EQ(ndxMakeFile("nodir/a", "X", 'C', 5), -1);
  EXPECT_EQ(ndxMakeFile("a", std::string(501, 'X'), 'C', 100), 0);

  ASSERT_EQ(ndxMakeFile("good", "NAME", 'C', 10), 0);
  std::string good = ReadFile("good.ndx");
  auto patched = [&](size_t at, int v) {
    std::string b = good;
    b[at] = static_cast<char>(v);
    return b;
  };
  WriteFile("short.ndx", good.substr(0, 300));
  WriteFile("wide.ndx", patched(7, 105));
  WriteFile("narrow.ndx", patched(7, 4));
  WriteFile("numwide.ndx", patched(9, 8));  // numeric type with a 10-byte key
  WriteFile("root0.ndx", patched(2, 0));
  WriteFile("rootpast.ndx", patched(2, 2));
  WriteFile("pagespast.ndx", patched(4, 3));
  struct Case {
    const char* fn;
    int rc;
  } cases[] = {{"missing", -1},     {"short", -2},    {"wide", -99},     {"narrow", -99},
               {"numwide", -99},    {"root0", -3},    {"rootpast", -3},  {"pagespast", -3},
               {"good", 0}};
  for (const Case& c : cases) {
    NdxFile h;
    EXPECT_EQ(ndxOpenFile(h, c.fn), c.rc) << c.fn;
    EXPECT_EQ(h.fp != nullptr, c.rc == 0) << c.fn;
  }
}

TEST(Ndx, FirstSplitMakesRootOnPageThree) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "s", 'C', 10);
  for (int i = 1; i <= 36; i++) ASSERT_EQ(ndxAdd(h, i, Key(i)), 0);
  std::string f = ReadFile("s.ndx");
  EXPECT_EQ(U16(f, 2), 1);
  EXPECT_EQ(U16(f, 4), 2);
  ASSERT_EQ(ndxAdd(h, 37, Key(37)), 0);
  f = ReadFile("s.ndx");
  EXPECT_EQ(U16(f, 2), 3);
  EXPECT_EQ(U16(f, 4), 4);
  EXPECT_EQ(f.size(), 4u * 512);
  Page root = ReadPage(f, 3, 14), left = ReadPage(f, 1, 14), right = ReadPage(f, 2, 14);
  ASSERT_EQ(root.n, 1);
  EXPECT_EQ(root.pll[0], 1);
  EXPECT_EQ(root.rno[0], 18);
  EXPECT_EQ(root.key[0], Key(18) + "    ");
  EXPECT_EQ(root.nxt, 2);
  EXPECT_EQ(left.n, 18);
  EXPECT_EQ(left.nxt, 0);
  EXPECT_EQ(right.n, 19);
  EXPECT_EQ(right.rno[0], 19);
  EXPECT_EQ(right.nxt, 0);
  std::vector<int> all(37);
  for (int i = 0; i < 37; i++) all[i] = i + 1;
  EXPECT_EQ(Forward(h), all);
  // Reopening reads the new root from the header.
  ndxClose(h);
  ASSERT_EQ(ndxOpenFile(h, "s"), 0);
  EXPECT_EQ(h.root, 3);
  EXPECT_EQ(h.pages, 4);
  EXPECT_EQ(ndxFind(h, 100, Key(30) + "    "), 30);
  EXPECT_EQ(ndxBottom(h), 37);
}

TEST(Ndx, EqualKeysKeepInsertionOrderBothWays) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "e", 'C', 100);  // four items a page: deep trees quickly
  // Interleave equal keys "M" and "Z" (the last keys of the index) with others.
  std::vector<std::pair<std::string, int>> want;
  int rno = 0;
  for (int round = 0; round < 30; round++) {
    // Record numbers follow the list: in the first round 1 is a Z, 2 an M, 3 an A, 4 an M, 5 a Q
    // and 6 a Z; the second round continues with 7. The expected numbers below are read off this
    // pattern.
    for (const char* k : {"Z", "M", "A", "M", "Q", "Z"}) {
      ASSERT_EQ(ndxAdd(h, ++rno, k), 0);
      want.push_back({k, rno});
    }
  }
  // The stable sort compares the keys alone, so equal keys stay in insertion order, which is the
  // order the index must give.
  std::stable_sort(want.begin(), want.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> fwd, bak;
  for (auto& w : want) fwd.push_back(w.second);
  bak.assign(fwd.rbegin(), fwd.rend());
  EXPECT_GT(h.root, 1);
  EXPECT_EQ(Forward(h), fwd);
  EXPECT_EQ(Backward(h), bak);
  // Find gives the first of the equal keys; the exact find each one.
  EXPECT_EQ(ndxFind(h, 1, "M"), 2);
  EXPECT_EQ(ndxFind(h, 1, "Z"), 1);
  // ndxFindRno answers 0 for the exact entry, 1 when it stops at a greater key and 2 when it runs
  // past the last entry.
  EXPECT_EQ(ndxFindRno(h, 6, "Z"), 0);
  EXPECT_EQ(ndxFindRno(h, 3, "M"), 1);  // 3 is an A: stops at the first Q
  // The search above stopped on record 5, the first Q, so one step forward gives 11, the Q of the
  // second round.
  EXPECT_EQ(ndxFwd(h), 11);
  EXPECT_EQ(ndxFindRno(h, 8, "Z"), 2);  // 8 is an M: runs past the last Z
  EXPECT_EQ(ndxFindRno(h, 1, "ZZ"), 2);
  bool ok;
  std::string why;
  CheckTree(h, ok, why);
  EXPECT_TRUE(ok) << why;
}

TEST(Ndx, FindByLeadingPartAndWholeKey) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "f", 'C', 8);
  const char* names[] = {"SMYTHE", "JONES", "SMITH", "ADAMS", "SMALL", "BROWN"};
  for (int i = 0; i < 6; i++) ASSERT_EQ(ndxAdd(h, i + 1, names[i]), 0);
  // In key order the records are 4, 6, 2, 5, 3, 1 (ADAMS, BROWN, JONES, SMALL, SMITH, SMYTHE). A
  // short compare finds the first key that starts with the text, here SMALL.
  EXPECT_EQ(ndxFind(h, 2, "SM"), 5);
  EXPECT_EQ(ndxFwd(h), 3);
  EXPECT_EQ(ndxFind(h, 3, "SMI"), 3);
  EXPECT_EQ(ndxFind(h, 5, "SMITH"), 3);
  EXPECT_EQ(ndxFind(h, 100, "SMITH   "), 3);
  EXPECT_LT(ndxFind(h, 100, "SMITH"), 1);  // the whole key includes its trailing spaces
  EXPECT_LT(ndxFind(h, 2, "SZ"), 1);
  EXPECT_EQ(ndxFind(h, 0, "anything"), 4);  // an empty compare matches the first key
  // A failed find leaves the position on the first greater key (JONES); a step
  // goes on from there.
  EXPECT_LT(ndxFind(h, 2, "CA"), 1);
  EXPECT_EQ(ndxFwd(h), 5);
  // The search is repeated because the step before it moved the position off JONES.
  EXPECT_LT(ndxFind(h, 2, "CA"), 1);
  EXPECT_EQ(ndxBak(h), 6);
}

TEST(Ndx, NumericKeysOrderAndFind) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "n", 'N', 0, "AGE");
  EXPECT_EQ(h.ktype, 'N');
  EXPECT_EQ(h.maxitms, 50);
  const char* vals[] = {"10", "0", "-1", " 5.000000000000000e-01", "1", "-5", "abc"};
  for (int i = 0; i < 7; i++) ASSERT_EQ(ndxAdd(h, i + 1, vals[i]), 0);
  // -5, -1, 0.5, then 0 (twice: "abc" reads as 0, after the first), 1, 10.
  EXPECT_EQ(Forward(h), (std::vector<int>{6, 3, 4, 2, 7, 5, 1}));
  // Numeric keys are compared by value, so "-1.0" finds the key added as "-1". The length does not
  // shorten the compare: with 0 the search for 10 still finds record 1, not the first key.
  EXPECT_EQ(ndxFind(h, 1, "-1.0"), 3);
  EXPECT_EQ(ndxFind(h, 0, "10"), 1);
  EXPECT_LT(ndxFind(h, 100, "2"), 1);
  EXPECT_EQ(ndxFindRno(h, 7, "0"), 0);
  // Two entries have the value 0. The record number picks the one to delete, so record 7 stays.
  EXPECT_EQ(ndxDel(h, 2, "0.00"), 0);
  EXPECT_EQ(Forward(h), (std::vector<int>{6, 3, 4, 7, 5, 1}));
  // The stored key is the six-byte number.
  Page p = ReadPage(ReadFile("n.ndx"), 1, 10);
  EXPECT_EQ(p.key[0], d2bcd6(-5));
}

TEST(Ndx, StepsOffTheEndsLoseThePosition) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "p", 'C', 4);
  for (int i = 1; i <= 3; i++) ASSERT_EQ(ndxAdd(h, i, Key(i).substr(3)), 0);
  EXPECT_EQ(ndxBottom(h), 3);
  EXPECT_EQ(ndxFwd(h), -1);
  // Once a step has run off an end there is no position left, and stepping back does not recover
  // it. A top, bottom or successful find is needed first.
  EXPECT_EQ(ndxBak(h), -1);
  EXPECT_EQ(ndxFwd(h), -1);
  EXPECT_EQ(ndxTop(h), 1);
  EXPECT_EQ(ndxBak(h), -1);
  EXPECT_EQ(ndxFwd(h), -1);
  EXPECT_EQ(ndxFind(h, 3, "002"), 2);
  EXPECT_EQ(ndxBak(h), 1);
  EXPECT_EQ(ndxFwd(h), 2);
  EXPECT_EQ(ndxFwd(h), 3);
}

TEST(Ndx, DeletingTheFirstLeafRemovesItsSeparator) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "d", 'C', 10);
  for (int i = 1; i <= 37; i++) ASSERT_EQ(ndxAdd(h, i, Key(i)), 0);
  // These 18 deletes empty page 1, the left leaf. Its item must leave the root, since a separator
  // may not stand over an empty subtree; the root then has no items and reaches page 2 through
  // nxt.
  for (int i = 1; i <= 18; i++) ASSERT_EQ(ndxDel(h, i, Key(i)), 0) << i;
  std::string f = ReadFile("d.ndx");
  Page root = ReadPage(f, 3, 14);
  EXPECT_EQ(root.n, 0);
  EXPECT_EQ(root.nxt, 2);
  EXPECT_EQ(U16(f, 4), 4);  // the abandoned page stays counted
  std::vector<int> rest;
  for (int i = 19; i <= 37; i++) rest.push_back(i);
  EXPECT_EQ(Forward(h), rest);
  EXPECT_EQ(ndxFind(h, 100, Key(19) + "    "), 19);
  EXPECT_EQ(ndxFind(h, 100, Key(37) + "    "), 37);
  EXPECT_LT(ndxFind(h, 100, Key(5) + "    "), 1);
  EXPECT_EQ(ndxDel(h, 5, Key(5)), -1);
  EXPECT_EQ(ndxAdd(h, 5, Key(5)), 0);
  EXPECT_EQ(ndxTop(h), 5);
}

TEST(Ndx, DeletingLastEntriesUpdatesSeparators) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "l", 'C', 10);
  for (int i = 1; i <= 37; i++) ASSERT_EQ(ndxAdd(h, i, Key(i)), 0);
  ASSERT_EQ(ndxAdd(h, 99, Key(17)), 0);  // an equal key before the separator's entry
  // The left leaf now ends with 17, 99, 18, where 99 has the same key as 17. Deleting 18 makes 99
  // the last entry, so both key and record number of the separator change; deleting 99 next
  // changes the record number alone.
  ASSERT_EQ(ndxDel(h, 18, Key(18)), 0);
  Page root = ReadPage(ReadFile("l.ndx"), 3, 14);
  ASSERT_EQ(root.n, 1);
  EXPECT_EQ(root.key[0], Key(17) + "    ");
  EXPECT_EQ(root.rno[0], 99);
  ASSERT_EQ(ndxDel(h, 99, Key(17)), 0);
  root = ReadPage(ReadFile("l.ndx"), 3, 14);
  EXPECT_EQ(root.rno[0], 17);
  EXPECT_EQ(ndxFind(h, 100, Key(17) + "    "), 17);
  EXPECT_EQ(ndxFwd(h), 19);
  // Emptying the right-most leaf leaves it in place; the last entry is found before it.
  for (int i = 19; i <= 37; i++) ASSERT_EQ(ndxDel(h, i, Key(i)), 0);
  EXPECT_EQ(ndxBottom(h), 17);
  EXPECT_EQ(ndxBak(h), 16);
  EXPECT_LT(ndxFind(h, 100, Key(30) + "    "), 1);
  ASSERT_EQ(ndxAdd(h, 30, Key(30)), 0);
  EXPECT_EQ(ndxBottom(h), 30);
}

TEST(Ndx, DeletingEverythingKeepsAWorkingIndex) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "z", 'C', 100);
  // 61 is prime, so i * 7 % 61 gives 60 different keys from 1 to 60 in scattered order.
  for (int i = 1; i <= 60; i++) ASSERT_EQ(ndxAdd(h, i, Key(i * 7 % 61)), 0);
  for (int i = 60; i >= 1; i--) ASSERT_EQ(ndxDel(h, i, Key(i * 7 % 61)), 0);
  EXPECT_EQ(ndxTop(h), -2);
  EXPECT_EQ(ndxBottom(h), -1);
  EXPECT_EQ(ndxFwd(h), -1);
  for (int i = 1; i <= 10; i++) ASSERT_EQ(ndxAdd(h, i, Key(11 - i)), 0);
  EXPECT_EQ(Forward(h), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Backward(h), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(Ndx, PathGrowsWithTheTree) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "g", 'C', 100);
  const int n = 3000;
  for (int i = 1; i <= n; i++) ASSERT_EQ(ndxAdd(h, i, Key(i)), 0);
  ASSERT_EQ(ndxBottom(h), n);
  EXPECT_GT(h.depth, 8);
  // Pages reserved for splits that did not need them are not left in the file.
  EXPECT_EQ(ReadFile("g.ndx").size(), static_cast<size_t>(h.pages) * 512);
  std::vector<int> all(n);
  for (int i = 0; i < n; i++) all[i] = i + 1;
  EXPECT_EQ(Forward(h), all);
  EXPECT_EQ(ndxFind(h, 6, Key(2500)), 2500);
  EXPECT_EQ(ndxBak(h), 2499);
}

// An index built held (as INDEX ON builds it) reaches the file whole at its close:
// the same tree, and no page reserved for a split left past the page count.
TEST(Ndx, HeldBuildWritesTheWholeTreeAtClose) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "h", 'C', 6);
  ndxHold(h);
  const int n = 3000;
  for (int i = 1; i <= n; i++) ASSERT_EQ(ndxAdd(h, i, Key(i * 7919 % n)), 0);
  EXPECT_EQ(ReadFile("h.ndx").size(), 2u * 512);  // nothing written yet
  int pages = h.pages;
  ASSERT_EQ(ndxClose(h), 0);
  EXPECT_EQ(ReadFile("h.ndx").size(), static_cast<size_t>(pages) * 512);
  ASSERT_EQ(ndxOpenFile(h, "h"), 0);
  bool ok = false;
  std::string why;
  auto entries = CheckTree(h, ok, why);
  EXPECT_TRUE(ok) << why;
  EXPECT_EQ(entries.size(), static_cast<size_t>(n));
  int holder = 1;  // the record whose key is K01234
  while (holder * 7919 % n != 1234) holder++;
  EXPECT_EQ(ndxFind(h, 6, Key(1234)), holder);
  ndxClose(h);
}

TEST(Ndx, RecordNumbersOutsideTwoBytesAreRefused) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "r", 'C', 4);
  // A record number is stored in two unsigned bytes, and 0 is refused too, since results below 1
  // mean that nothing was found.
  EXPECT_EQ(ndxAdd(h, 0, "A"), -1);
  EXPECT_EQ(ndxAdd(h, 65536, "A"), -1);
  EXPECT_EQ(ndxAdd(h, 65535, "A"), 0);
  EXPECT_EQ(ndxTop(h), 65535);
}

// Random inserts and deletes against a sorted list with equal keys in insertion order.
static void RandomRun(char type, int width, unsigned seed, int ops) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "rnd", type, width);
  std::mt19937 rng(seed);
  struct Entry {
    double v;
    std::string text;
    int rno;
  };
  std::vector<Entry> list;
  auto less = [&](const Entry& a, const Entry& b) {
    return type == 'N' ? a.v < b.v : formatkey(h, a.text) < formatkey(h, b.text);
  };
  int nextRno = 1;
  for (int op = 0; op < ops; op++) {
    bool insert = list.empty() || rng() % 100 < 60;
    if (insert) {
      Entry e;
      int k = static_cast<int>(rng() % 80);
      if (type == 'N') {
        e.v = (k - 40 + (k >= 40 ? 1 : 0)) * (rng() % 2 ? 1.0 : 0.25);  // never 0
        char b[40];
        std::snprintf(b, sizeof b, "% 22.15e", e.v);
        e.text = b;
      } else {
        e.v = 0;
        e.text = Key(k).substr(static_cast<size_t>(rng() % 2));
      }
      e.rno = nextRno++;
      ASSERT_EQ(ndxAdd(h, e.rno, e.text), 0);
      auto at = list.insert(std::upper_bound(list.begin(), list.end(), e, less), e);
      // The position is left on the new entry: the next step gives the one after it.
      ASSERT_EQ(ndxFwd(h), at + 1 == list.end() ? -1 : (at + 1)->rno) << "op " << op;
    } else {
      size_t at = rng() % list.size();
      ASSERT_EQ(ndxDel(h, list[at].rno, list[at].text), 0) << "op " << op;
      if (rng() % 4 == 0) {
        EXPECT_EQ(ndxDel(h, list[at].rno, list[at].text), -1);
      }
      list.erase(list.begin() + static_cast<long>(at));
    }
    std::vector<int> want;
    for (const Entry& e : list) want.push_back(e.rno);
    ASSERT_EQ(Forward(h), want) << "after op " << op;
    if (op % 10 == 0) {
      std::vector<int> back(want.rbegin(), want.rend());
      ASSERT_EQ(Backward(h), back) << "after op " << op;
    }
    if (!list.empty()) {
      const Entry& e = list[rng() % list.size()];
      ASSERT_EQ(ndxFindRno(h, e.rno, e.text), 0);
      std::vector<int> tail;
      bool from = false;
      for (const Entry& x : list) {
        if (x.rno == e.rno) from = true;
        else if (from && tail.size() < 5) tail.push_back(x.rno);
      }
      std::vector<int> got;
      for (int r; got.size() < tail.size() && (r = ndxFwd(h)) > 0;) got.push_back(r);
      ASSERT_EQ(got, tail) << "steps after an exact find, op " << op;
    }
    if (op % 100 == 99 || op == ops - 1) {
      bool ok;
      std::string why;
      auto entries = CheckTree(h, ok, why);
      ASSERT_TRUE(ok) << why << " after op " << op;
      ASSERT_EQ(entries.size(), list.size());
    }
  }
  EXPECT_FALSE(ndxDamaged(h));
}

TEST(Ndx, RandomCharacterKeysMatchASortedList) {
  RandomRun('C', 100, 7, 3000);
  RandomRun('C', 10, 11, 4000);
}

TEST(Ndx, RandomNumericKeysMatchASortedList) { RandomRun('N', 0, 5, 4000); }

TEST(Ndx, DamagedTreesAreReportedNotFollowed) {
  TempDir t;
  {
    NdxFile h;
    MakeOpen(h, "base", 'C', 10);
    for (int i = 1; i <= 37; i++) ASSERT_EQ(ndxAdd(h, i, Key(i)), 0);
  }
  std::string base = ReadFile("base.ndx");
  // Root on page 3: one item (child 1) at offset 1537, nxt 2 after it; leaves 1 and 2.
  auto patched = [&](size_t at, int v) {
    std::string b = base;
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>(v >> 8);
    return b;
  };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"self", patched(3 * 512 + 1, 3)},           // the root's item names the root
      {"twice", patched(3 * 512 + 1, 2)},          // item and nxt name the same leaf
      {"beyond", patched(3 * 512 + 1 + 14, 77)},   // nxt beyond the file
      {"header", patched(2 * 512, 200)},           // item count above the page's capacity
      {"zero", patched(3 * 512 + 1, 0x0100)},      // item child 256, beyond the pages
  };
  for (const Case& c : cases) {
    WriteFile(std::string(c.name) + ".ndx", c.bytes);
    NdxFile h;
    ASSERT_EQ(ndxOpenFile(h, c.name), 0) << c.name;
    std::vector<int> fwd = Forward(h), bak = Backward(h);
    EXPECT_LE(fwd.size(), 37u) << c.name;
    EXPECT_LE(bak.size(), 37u) << c.name;
    EXPECT_EQ(ndxDamaged(h), 1) << c.name;
    EXPECT_EQ(ndxAdd(h, 50, Key(50)), -1) << c.name;
    EXPECT_LT(ndxFind(h, 3, "K00"), 1) << c.name;
    EXPECT_TRUE(ReadFile(std::string(c.name) + ".ndx") == c.bytes) << c.name;
  }
}

TEST(Ndx, TraceLevels) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "tr", 'C', 3);
  ASSERT_EQ(ndxAdd(h, 7, "AB"), 0);
  CaptureStdout cap;
  EXPECT_EQ(ndxSetDbg(2), 0);
  ndxFind(h, 2, "AB");
  ndxSetDbg(5);
  ndxFind(h, 1, "Z");
  // ndxSetDbg returns the previous level and takes no handle, so the level is shared. Level 2
  // prints the call and result, level 5 also the pages visited; going back to 0 silences the next
  // find and later tests.
  EXPECT_EQ(ndxSetDbg(0), 5);
  ndxFind(h, 1, "A");
  EXPECT_EQ(cap.Take(),
            "ndxFind len=2 val=[AB]\nndxFind result=7\n"
            "ndxFind len=1 val=[Z]\nsayNode 1\ni=  0: pll=0000 rno=00007 key=[AB ]\n"
            "       nxt=0000\nndxFind result=-1\n");
}

TEST(Ndx, AnInsertIsLeftOnItsEntry) {
  TempDir t;
  NdxFile h;
  MakeOpen(h, "at", 'C', 10);
  EXPECT_EQ(ndxFwd(h), -1);
  // In key order every LESS entry (numbers divisible by 3) comes before every SAME
  // one, each group in insertion order.
  for (int i = 1; i <= 200; i++) {  // leaf splits, a root split, more leaf splits
    bool same = i % 3 != 0;
    ASSERT_EQ(ndxAdd(h, i, same ? "SAME" : "LESS"), 0);
    int before = same ? i - 1 - ((i - 1) % 3 == 0) : i - 3;
    if (before < 1) continue;  // the first of its group
    ASSERT_EQ(ndxBak(h), before) << i;
    ASSERT_EQ(ndxFwd(h), i);
  }
  EXPECT_GT(h.pages, 4);
  EXPECT_EQ(ndxBak(h), 199);
  EXPECT_EQ(ndxFwd(h), 200);
  EXPECT_EQ(ndxFwd(h), -1);
}

// Random bytes changed anywhere in a valid file: every operation ends, within
// bounds, whatever the damage.
TEST(Ndx, RandomDamageNeverCrashesOrLoops) {
  TempDir t;
  {
    NdxFile h;
    MakeOpen(h, "good", 'C', 10);
    for (int i = 1; i <= 400; i++) ASSERT_EQ(ndxAdd(h, i, Key(i * 37 % 101)), 0);
    for (int i = 1; i <= 400; i += 3) ASSERT_EQ(ndxDel(h, i, Key(i * 37 % 101)), 0);
  }
  const std::string good = ReadFile("good.ndx");
  std::mt19937 rng(3);
  for (int round = 0; round < 400; round++) {
    std::string bad = good;
    int flips = 1 + static_cast<int>(rng() % 6);
    for (int f = 0; f < flips; f++) {
      // Mostly the first bytes of pages (counts, child numbers), sometimes anywhere.
      size_t at = rng() % 2 ? (rng() % (bad.size() / 512)) * 512 + rng() % 20 : rng() % bad.size();
      bad[at] = static_cast<char>(rng());
    }
    WriteFile("bad.ndx", bad);
    NdxFile h;
    if (ndxOpenFile(h, "bad") != 0) continue;
    size_t bound = static_cast<size_t>(h.pages) * (h.maxitms + 1);
    EXPECT_LE(Forward(h).size(), bound);
    EXPECT_LE(Backward(h).size(), bound);
    ndxFind(h, 3, "K00");
    ndxFindRno(h, 5, Key(5));
    for (int i = 0; i < 20; i++) ndxAdd(h, 500 + i, Key(static_cast<int>(rng() % 101)));
    for (int i = 2; i <= 400; i += 7) ndxDel(h, i, Key(i * 37 % 101));
    EXPECT_LE(Forward(h).size(), static_cast<size_t>(h.pages) * (h.maxitms + 1));
  }
}
