// SORT ON field TO file: copies the table, then merge-sorts the copy in place.
#include "commands/xq7sort.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "commands/rundb.h"
#include "commands/xq7copy.h"
#include "core/error.h"
#include "core/options.h"
#include "core/result.h"
#include "db/db.h"
#include "support/misc.h"
#include "vm/opcodes.h"

constexpr int kShortRun = 8;  // records sorted in memory

// The keys of the records being sorted, entry i standing for record lo + i: the key
// field's stored bytes, width bytes each, or for a numeric field its value.
struct SortKeys {
  bool numeric;  // numeric fields order by value
  int descending;
  size_t width;
  std::string text;
  std::vector<double> num;
};

// True when entry a must come before entry b. Character keys compare as C strings
// (unsigned bytes, ending at a zero byte): each is kept cut at its first zero byte
// and padded with zero bytes, so comparing them whole gives the same order.
static bool sortsBefore(const SortKeys& k, int a, int b) {
  int c;
  if (k.numeric)
    c = k.num[a] < k.num[b] ? -1 : k.num[a] > k.num[b] ? 1 : 0;
  else
    c = std::memcmp(k.text.data() + k.width * a, k.text.data() + k.width * b, k.width);
  return k.descending ? c > 0 : c < 0;
}

// The order is worked out on the keys alone: ord[i] is the entry that goes to place
// i. Runs of up to eight are put in order by exchanges, longer ranges are split in
// halves and merged, and of two equal keys in a merge the later run's goes first.
struct Order {
  std::vector<int> ord;
  std::vector<int> out;  // room for one merge
};

static void shortRun(Order& v, const SortKeys& k, int lo, int hi) {
  for (int i = lo; i <= hi; ++i)
    for (int j = i + 1; j <= hi; ++j)
      if (sortsBefore(k, v.ord[j], v.ord[i])) std::swap(v.ord[i], v.ord[j]);
}

static void mergeRuns(Order& v, const SortKeys& k, int lo1, int hi1, int lo2, int hi2) {
  size_t n = 0;
  int i1 = lo1, i2 = lo2;
  while (i1 <= hi1 && i2 <= hi2) v.out[n++] = sortsBefore(k, v.ord[i1], v.ord[i2]) ? v.ord[i1++] : v.ord[i2++];
  while (i1 <= hi1) v.out[n++] = v.ord[i1++];
  while (i2 <= hi2) v.out[n++] = v.ord[i2++];
  std::copy(v.out.begin(), v.out.begin() + static_cast<long>(n), v.ord.begin() + lo1);
}

static void sortRange(Order& v, const SortKeys& k, int lo, int hi) {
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
  const int n = hi - lo + 1;
  SortKeys k{t.typ[field] == 'N', descending, static_cast<size_t>(t.len[field]), {}, {}};
  if (k.numeric)
    k.num.resize(static_cast<size_t>(n));
  else
    k.text.reserve(k.width * static_cast<size_t>(n));
  for (int r = lo; r <= hi; ++r) {
    dbfSkipTo(t, r);
    if (k.numeric) {
      k.num[static_cast<size_t>(r - lo)] = std::atof(fldget(t, field).c_str());
    } else {
      std::string key = fldget(t, field);
      key.resize(std::min(key.find('\0'), key.size()));  // what follows a zero byte takes no part
      key.resize(k.width, '\0');
      k.text += key;
    }
  }
  Order v;
  v.ord.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v.ord[static_cast<size_t>(i)] = i;
  v.out.resize(static_cast<size_t>(n));
  sortRange(v, k, 0, n - 1);
  std::string row;
  int scratch = t.rmax + 1;
  for (int r = lo; r <= hi; ++r) {
    int from = lo + v.ord[static_cast<size_t>(r - lo)];
    if (from == r) continue;
    if (dbfGetRaw(t, from, row) != 0 || dbfPutRaw(t, scratch++, row) != 0) return RC_WRITE_FAILED;
  }
  scratch = t.rmax + 1;
  for (int r = lo; r <= hi; ++r) {
    if (lo + v.ord[static_cast<size_t>(r - lo)] == r) continue;
    if (dbfGetRaw(t, scratch++, row) != 0 || dbfPutRaw(t, r, row) != 0) return RC_WRITE_FAILED;
  }
  if (dbfMarkEnd(t) != 0) return RC_WRITE_FAILED;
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
  int copied = CopyToDbfAt(dbRECNO(-1), 99999, {}, target, w.path, kNoCondition);
  if (copied < 0) return -2;
  SayCopied(copied);
  DbfTable t;
  if (dbfOpen(t, w.path) != 0) {
    SetErr("FILE DOES NOT EXIST", target);
    return -2;
  }
  dbfHold(t);  // the records are written when the sort is complete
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
