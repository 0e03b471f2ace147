// SORT ON field TO file: copies the table, then merge-sorts the copy in place.
#include "commands/xq7sort.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "commands/xq7copy.h"
#include "core/error.h"
#include "core/options.h"
#include "core/result.h"
#include "db/db.h"
#include "support/misc.h"
#include "vm/opcodes.h"

constexpr int kShortRun = 8;  // records sorted in memory

// One record held in memory: its number, its key and its whole text.
struct SortEntry {
  int rno = 0;
  std::string key;
  double num = 0;  // the key's value, for a numeric field
};

struct SortKey {
  int field;
  bool numeric;  // numeric fields order by value
  int descending;
};

static void swapEntries(SortEntry& a, SortEntry& b) { std::swap(a, b); }

// True when entry a must come before entry b.
static bool sortsBefore(const SortKey& k, const SortEntry& a, const SortEntry& b) {
  int c;
  if (k.numeric)
    c = a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
  else
    c = std::strcmp(a.key.c_str(), b.key.c_str());  // unsigned byte order
  return k.descending ? c > 0 : c < 0;
}

// The order is worked out on the keys alone, entry r - base standing for record r:
// runs of up to eight are put in order by exchanges, longer ranges are split in
// halves and merged, and of two equal keys in a merge the later run's goes first.
struct Keys {
  std::vector<SortEntry> e;
  int base;
  SortEntry& at(int r) { return e[static_cast<size_t>(r - base)]; }
};

static void shortRun(Keys& v, const SortKey& k, int lo, int hi) {
  for (int i = lo; i <= hi; ++i)
    for (int j = i + 1; j <= hi; ++j)
      if (sortsBefore(k, v.at(j), v.at(i))) swapEntries(v.at(i), v.at(j));
}

static void mergeRuns(Keys& v, const SortKey& k, int lo1, int hi1, int lo2, int hi2) {
  std::vector<SortEntry> out;
  out.reserve(static_cast<size_t>(hi2 - lo1 + 1));
  int i1 = lo1, i2 = lo2;
  while (i1 <= hi1 && i2 <= hi2) {
    if (sortsBefore(k, v.at(i1), v.at(i2)))
      out.push_back(std::move(v.at(i1++)));
    else
      out.push_back(std::move(v.at(i2++)));
  }
  while (i1 <= hi1) out.push_back(std::move(v.at(i1++)));
  while (i2 <= hi2) out.push_back(std::move(v.at(i2++)));
  for (size_t i = 0; i < out.size(); ++i) v.at(lo1 + static_cast<int>(i)) = std::move(out[i]);
}

static void sortRange(Keys& v, const SortKey& k, int lo, int hi) {
  int n = hi - lo + 1;
  if (n < 2) return;
  if (n <= kShortRun) {
    shortRun(v, k, lo, hi);
    return;
  }
  int mid = lo + (hi - lo) / 2;
  sortRange(v, k, lo, mid);
  sortRange(v, k, mid + 1, hi);
  mergeRuns(v, k, lo, mid, mid + 1, hi);
}

// Only the keys are held in memory. The records that move are copied to scratch
// slots past the end of the table, then from there onto their new places; the
// file is then cut after its end-of-file mark. -4 when a write failed.
int SortRecords(DbfTable& t, int field, int lo, int hi, int descending) {
  if (hi - lo + 1 < 2) return 0;
  SortKey k{field, t.typ[field] == 'N', descending};
  Keys v{{}, lo};
  v.e.resize(static_cast<size_t>(hi - lo + 1));
  for (int r = lo; r <= hi; ++r) {
    dbfSkipTo(t, r);
    v.at(r).rno = r;
    v.at(r).key = fldget(t, field);
    if (k.numeric) v.at(r).num = std::atof(v.at(r).key.c_str());
  }
  sortRange(v, k, lo, hi);
  std::string row;
  int scratch = t.rmax + 1;
  for (int r = lo; r <= hi; ++r) {
    if (v.at(r).rno == r) continue;
    if (dbfGetRaw(t, v.at(r).rno, row) != 0 || dbfPutRaw(t, scratch++, row) != 0) return -4;
  }
  scratch = t.rmax + 1;
  for (int r = lo; r <= hi; ++r) {
    if (v.at(r).rno == r) continue;
    if (dbfGetRaw(t, scratch++, row) != 0 || dbfPutRaw(t, r, row) != 0) return -4;
  }
  if (dbfMarkEnd(t) != 0) return -4;
  dbfSkipTo(t, lo);
  return 0;
}

int Xq7Sort(const std::string& key, const std::string& file, int descending) {
  // The key is looked up before anything is written, so a bad key leaves the target alone.
  if (dbFno(-1, key) < 0) return -1;
  const std::string target = FnExtDflt(file, ".dbf");
  // The copy is sorted in place before it replaces the target.
  WholeFile w;
  if (BeginTarget(w, target) != 0) return -2;
  dbTop(-1);
  int copied = CopyToDbfAt(dbRECNO(-1), 99999, {}, target, w.path, "1=1");
  if (copied < 0) return -2;
  SayCopied(copied);
  DbfTable t;
  if (dbfOpen(t, w.path) != 0) {
    SetErr("FILE DOES NOT EXIST", target);
    return -2;
  }
  int field = fldno(t, key);
  int r = field < 0 ? -1 : SortRecords(t, field, 1, t.rmax, descending);
  if ((dbfClose(t) == RC_WRITE_FAILED && r >= 0) || r == RC_WRITE_FAILED) {
    SetErr("CANNOT WRITE FILE", target);
    return -2;
  }
  if (r == 0 && EndTarget(w, target) != 0) return -2;
  return r;
}

int OpSort(int sp, Stack& stk) {
  if (DbChk()) {
    const std::string& key = stk[sp - 3];
    int r = Xq7Sort(key, qs2s(stk[sp - 2]), OpdInt(stk[sp - 1]) == 0);
    if (r == RC_FAIL)
      SetErr("FIELD CANNOT BE FOUND", key);
    else if (r == 0 && Talk())
      std::printf("SORT COMPLETE\n");
  }
  return PopOperands(sp, stk, 3);
}
