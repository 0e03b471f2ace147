// SORT ON field TO file: copies the table, then merge-sorts the copy in place.
#include "commands/xq7sort.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "commands/xq7copy.h"
#include "db/db.h"
#include "shell/shell.h"
#include "support/misc.h"
#include "vm/opcodes.h"

constexpr int kShortRun = 8;  // records sorted in memory

// One record held in memory: its number, its key and its whole text.
struct SortEntry {
  int rno = 0;
  std::string key;
  std::string row;
};

struct SortKey {
  int field;
  bool numeric;  // numeric fields order by value
  int descending;
};

static void _rdRKV(DbfTable& t, int rno, int field, SortEntry& e) {
  dbfSkipTo(t, rno);
  e.rno = rno;
  e.key = fldget(t, field);
  e.row = t.row;
}

static void _swapRKV(SortEntry& a, SortEntry& b) { std::swap(a, b); }

// True when key a must come before key b.
static bool _before(const SortKey& k, const std::string& a, const std::string& b) {
  int c;
  if (k.numeric) {
    double x = std::atof(a.c_str()), y = std::atof(b.c_str());
    c = x < y ? -1 : x > y ? 1 : 0;
  } else {
    c = std::strcmp(a.c_str(), b.c_str());  // unsigned byte order
  }
  return k.descending ? c > 0 : c < 0;
}

static void _writeRow(DbfTable& t, int rno, const std::string& row) {
  dbfSkipTo(t, rno);
  t.row = row;
  dbfReplace(t);
}

static int _appendRow(DbfTable& t, const std::string& row) {
  if (dbfAppend(t) != 0) return -1;
  t.row = row;
  dbfReplace(t);
  return 0;
}

static void _shortRun(DbfTable& t, const SortKey& k, int lo, int hi) {
  std::vector<SortEntry> e(static_cast<size_t>(hi - lo + 1));
  for (size_t i = 0; i < e.size(); ++i) _rdRKV(t, lo + static_cast<int>(i), k.field, e[i]);
  for (size_t i = 0; i < e.size(); ++i)
    for (size_t j = i + 1; j < e.size(); ++j)
      if (_before(k, e[j].key, e[i].key)) _swapRKV(e[i], e[j]);
  for (size_t i = 0; i < e.size(); ++i) _writeRow(t, lo + static_cast<int>(i), e[i].row);
}

// Drops the scratch records after the table's first `keep` records; appending and
// removing one record writes the count and the end-of-file mark.
static void _dropScratch(DbfTable& t, int keep) {
  t.rmax = keep;
  dbfAppend(t);
  dbfRemove(t);
}

static int _merge(DbfTable& t, const SortKey& k, int lo1, int hi1, int lo2, int hi2) {
  const int scratch = t.rmax + 1;
  if (t.rmax + (hi2 - lo1 + 1) > kDbfMaxRecords) return -1;
  SortEntry a, b;
  int i1 = lo1, i2 = lo2;
  _rdRKV(t, i1, k.field, a);
  _rdRKV(t, i2, k.field, b);
  int r = 0;
  // On equal keys the record of the second run goes first.
  while (r == 0 && i1 <= hi1 && i2 <= hi2) {
    if (_before(k, a.key, b.key)) {
      r = _appendRow(t, a.row);
      if (++i1 <= hi1) _rdRKV(t, i1, k.field, a);
    } else {
      r = _appendRow(t, b.row);
      if (++i2 <= hi2) _rdRKV(t, i2, k.field, b);
    }
  }
  for (; r == 0 && i1 <= hi1; ++i1) {
    _rdRKV(t, i1, k.field, a);
    r = _appendRow(t, a.row);
  }
  for (; r == 0 && i2 <= hi2; ++i2) {
    _rdRKV(t, i2, k.field, b);
    r = _appendRow(t, b.row);
  }
  if (r == 0) {
    for (int rno = lo1; rno <= hi2; ++rno) {
      dbfSkipTo(t, scratch + (rno - lo1));
      std::string row = t.row;
      _writeRow(t, rno, row);
    }
  }
  _dropScratch(t, scratch - 1);
  return r;
}

static int _sortRange(DbfTable& t, const SortKey& k, int lo, int hi) {
  int n = hi - lo + 1;
  if (n < 2) return 0;
  if (n <= kShortRun) {
    _shortRun(t, k, lo, hi);
    return 0;
  }
  int mid = lo + (hi - lo) / 2;
  if (_sortRange(t, k, lo, mid) != 0 || _sortRange(t, k, mid + 1, hi) != 0) return -1;
  return _merge(t, k, lo, mid, mid + 1, hi);
}

int _sort(DbfTable& t, int field, int lo, int hi, int descending) {
  SortKey k{field, t.typ[field] == 'N', descending};
  return _sortRange(t, k, lo, hi);
}

int Xq7Sort(const std::string& key, const std::string& file, int descending) {
  // The key is looked up before anything is written, so a bad key leaves the target alone.
  if (dbFno(-1, key) < 0) return -1;
  const std::string target = FnExtDflt(file, ".dbf");
  dbTop(-1);
  if (xq7CpyToDbf(dbRECNO(-1), 99999, {}, target, "1=1") != 0) return -2;
  DbfTable t;
  if (dbfOpen(t, target) != 0) {
    SetErr("FILE DOES NOT EXIST", target);
    return -2;
  }
  int field = fldno(t, key);
  int r = field < 0 ? -1 : _sort(t, field, 1, t.rmax, descending);
  if (dbfClose(t) == -4 && r >= 0) {
    SetErr("CANNOT WRITE FILE", target);
    return -2;
  }
  if (r == -1 && field >= 0) {
    SetErr("TOO MANY RECORDS", target);
    return -2;
  }
  return r;
}

int OpSort(int sp, Stack& stk) {
  if (sp < 3) {
    IntErr("STACK");
    return 0;
  }
  if (DbChk()) {
    const std::string& key = stk[sp - 3];
    int r = Xq7Sort(key, stk[sp - 2], OpdInt(stk[sp - 1]) == 0);
    if (r == -1)
      SetErr("FIELD CANNOT BE FOUND", key);
    else if (r == 0 && g_opt[OPT_TALK])
      std::printf("SORT COMPLETE\n");
  }
  return _popStk(sp, stk, 3);
}
