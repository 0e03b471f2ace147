// Work areas: selection, opening and closing, the queries, the record-writing
// protocol and the moves through a table.
#include "db/db.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/error.h"
#include "core/result.h"
#include "db/dbhooks.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/wholefile.h"

WorkArea db[kAreas];
int selectedArea = 0;
std::optional<std::string> beforeImage;
static int beforeImageArea = 0;  // the area whose record beforeImage was taken from

static int areaNo(int area) { return area == -1 ? selectedArea : area; }

static WorkArea* wa(int area) {
  area = areaNo(area);
  if (area < 0 || area >= kAreas) return nullptr;
  return &db[area];
}

// The open table of an area, or null.
static DbfTable* tbl(int area) {
  WorkArea* w = wa(area);
  return w && w->table.fp ? &w->table : nullptr;
}

// ---- locks ----

// The locks of one change or one read on an area's files: the table, and the open
// indexes (for a read, the controlling one) when the operation uses them. Taking
// them, a handle whose file another process (or another area) changed takes the
// record count again, an index its position from the current record, and a file
// written whole over the one the handle has open is opened again.
struct AreaLock {
  WorkArea* w;
  bool exclusive;
  int nndx = 0;
  FileLock table, first;         // the table and the first index: all that a read takes
  std::vector<FileLock> others;  // the further indexes a change takes
  AreaLock(WorkArea* area, bool excl, bool indexes);
  ~AreaLock();
  AreaLock(const AreaLock&) = delete;
  AreaLock& operator=(const AreaLock&) = delete;
  FileLock& ndx(int i) { return i == 0 ? first : others[static_cast<size_t>(i - 1)]; }
  // Out of the way of the usual read: a table someone else changed (false when it
  // could not be opened again), and the indexes.
  bool tableChanged(FileSeen s);
  void lockIndexes(bool indexes);
  void unlockIndexes();
};

static bool ndxPositionStale[kAreas][kNdxSlots];  // the slot's position may no longer hold

AreaLock::AreaLock(WorkArea* area, bool excl, bool indexes) : w(area), exclusive(excl) {
  if (!w || !w->table.fp) return;
  DbfTable& t = w->table;
  FileSeen s = flLock(table, t.fp.get(), exclusive, t.stamp, &t.kept);
  if (s != FileSeen::Same && !tableChanged(s)) return;
  if (w->nndx > 0) lockIndexes(indexes);
}

AreaLock::~AreaLock() {
  if (!w) return;
  if (nndx > 0) unlockIndexes();
  DbfTable& t = w->table;
  flUnlock(table, t.fp.get(), exclusive, t.stamp, &t.kept);
}

[[gnu::noinline]] bool AreaLock::tableChanged(FileSeen s) {
  DbfTable& t = w->table;
  if (s == FileSeen::Replaced) {
    flUnlock(table, t.fp.get(), false, t.stamp, &t.kept);
    int rno = t.rno;
    if (dbfOpen(t, std::string(t.filename)) != 0) return false;
    flLock(table, t.fp.get(), exclusive, t.stamp, &t.kept);
    if (dbfSkipTo(t, rno) != 0) t.eof = 1;
  } else if (s == FileSeen::Changed) {
    dbfForget(t);
  }
  return true;
}

[[gnu::noinline]] void AreaLock::lockIndexes(bool indexes) {
  const int a = static_cast<int>(w - db);
  nndx = indexes ? w->nndx : std::min(w->nndx, 1);
  if (nndx > 1) others.resize(static_cast<size_t>(nndx - 1));
  for (int i = 0; i < nndx; ++i) {
    NdxFile& h = w->ndx[i];
    FileSeen s = flLock(ndx(i), h.fp.get(), exclusive, h.stamp, &h.kept);
    if (s == FileSeen::Replaced) {
      flUnlock(ndx(i), h.fp.get(), false, h.stamp, &h.kept);
      if (ndxOpen(h, std::string(h.fn)) != 0) continue;
      flLock(ndx(i), h.fp.get(), exclusive, h.stamp, &h.kept);
    }
    if (s == FileSeen::Changed) ndxForget(h);
    if (s != FileSeen::Same) ndxPositionStale[a][i] = true;
  }
}

[[gnu::noinline]] void AreaLock::unlockIndexes() {
  for (int i = nndx - 1; i >= 0; --i) {
    NdxFile& h = w->ndx[i];
    flUnlock(ndx(i), h.fp.get(), exclusive, h.stamp, &h.kept);
  }
}

// ---- keys of the open indexes ----

// Runs an index's key code on the current record of area a. The expression names
// its fields without an area letter, so area a is selected while it runs (a key of
// area B is computed from B also while A is selected). 0 with the key text, or -1.
static int runKey(int a, const NdxFile& h, KeyUse use, std::string& key) {
  key.clear();
  if (!h.code || !g_dbHooks.runKey) return -1;
  int saved = selectedArea;
  selectedArea = a;
  int rc = g_dbHooks.runKey(*h.code, use, key);
  selectedArea = saved;
  return rc;
}

// A table or index write that failed stops the command with the file's name.
static int writeFailed(const std::string& fn) {
  SetErr("CANNOT WRITE FILE", fn);
  return RC_WRITE_FAILED;
}

int dbWritable(int area, bool indexes) {
  WorkArea* w = wa(area);
  if (!w || !w->table.fp) return 0;
  if (w->table.readonly) return writeFailed(w->table.filename);
  for (int i = 0; indexes && i < w->nndx; ++i)
    if (w->ndx[i].readonly) return writeFailed(ndxGetFn(w->ndx[i]));
  return 0;
}

static int dbfChk(DbfTable& t, int rc) {
  if (rc != RC_WRITE_FAILED) return rc;
  t.failed = 0;  // reported here, not again at close
  return writeFailed(t.filename);
}

// The key of the current record of area a in index h; empty when it gives none.
static std::string ndxKey(int a, NdxFile& h) {
  std::string k;
  runKey(a, h, KeyUse::Entry, k);
  return k;
}

static bool qualified(const std::string& name) { return name.size() >= 3 && name[1] == '.'; }

int af2a(const std::string& name) {
  if (!qualified(name)) return selectedArea;
  char c = name[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'P') return 0;
  if (c == 'S') return 1;
  if (c >= 'A' && c <= 'D') return c - 'A';
  return -2;
}

std::string af2f(const std::string& name) { return qualified(name) ? name.substr(2) : name; }

std::string af(int area, const std::string& name) {
  if (area < 0 || area >= kAreas) return name;
  return std::string(1, static_cast<char>('A' + area)) + "." + name;
}

int dbInit() {
  selectedArea = 0;
  for (WorkArea& w : db) {
    w.table.fp.reset();
    w.table.cache.reset();
    w.table.held = 0;
    w.nndx = 0;
  }
  beforeImage.reset();
  return 0;
}

int dbReset() {
  for (int a = 0; a < kAreas; ++a)
    if (db[a].table.fp) dbClose(a);
  selectedArea = 0;
  return 0;
}

int dbSelect(int area) {
  if (area >= 0 && area < kAreas) selectedArea = area;
  return selectedArea;
}

int dbOpen(int area, const std::string& fn) {
  WorkArea* w = wa(area);
  if (!w) return RC_FAIL;
  dbClrIndex(area);
  return dbfOpen(w->table, fn);
}

int dbClose(int area) {
  WorkArea* w = wa(area);
  if (!w) return -1;
  dbClrIndex(area);
  std::string fn = w->table.filename;
  int rc = dbfClose(w->table);
  return rc == RC_WRITE_FAILED ? writeFailed(fn) : rc;
}

int dbCloseDbf(int area) {
  WorkArea* w = wa(area);
  return w ? dbfClose(w->table) : -1;
}

int dbReopenDbf(int area, const std::string& fn) {
  WorkArea* w = wa(area);
  if (w) dbfOpen(w->table, fn);
  return 0;
}

int dbClrIndex(int area) {
  WorkArea* w = wa(area);
  if (!w) return 0;
  for (int i = 0; i < w->nndx; ++i) ndxClose(w->ndx[i]);
  w->nndx = 0;
  return 0;
}

int dbSetIndex(int area, int i, const std::optional<std::string>& fn) {
  WorkArea* w = wa(area);
  if (!w || i < 0 || i >= kNdxSlots) return -99;
  if (i < w->nndx) ndxClose(w->ndx[i]);
  int rc = fn ? ndxOpen(w->ndx[i], *fn) : 0;
  if (rc == 0) {
    if (w->nndx <= i) w->nndx = i + 1;
  } else {
    for (int k = i + 1; k < w->nndx; ++k) ndxClose(w->ndx[k]);
    w->nndx = i;
  }
  return rc;
}

int dbNdxDamaged(int area) {
  WorkArea* w = wa(area);
  if (!w) return -1;
  for (int i = 0; i < w->nndx; ++i)
    if (ndxDamaged(w->ndx[i])) return i;
  return -1;
}

// A record number read from an index entry. One the table does not have is damage
// of that index (reported by ndxChk) and gives -1; other results pass through.
static int entryRec(DbfTable& t, NdxFile& h, int r) {
  if (r < 1 || r <= t.rmax || r <= dbfRecCount(t)) return r;
  ndxMarkDamaged(h);
  return -1;
}

// Records the damage of an index found by the last operation on the area.
static void ndxChk(int area) {
  int i = dbNdxDamaged(area);
  if (i >= 0) SetErr("INDEX FILE IS DAMAGED", ndxGetFn(wa(area)->ndx[i]));
}

static bool sameFile(std::FILE* fp, const struct stat& st) {
  struct stat f;
  return fp && fstat(fileno(fp), &f) == 0 && f.st_dev == st.st_dev && f.st_ino == st.st_ino;
}

std::vector<DbUse> dbUsesOf(const std::string& path) {
  std::vector<DbUse> uses;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return uses;
  for (int a = 0; a < kAreas; ++a) {
    if (sameFile(db[a].table.fp.get(), st)) uses.push_back({a, -1});
    for (int i = 0; i < kNdxSlots; ++i)
      if (sameFile(db[a].ndx[i].fp.get(), st)) uses.push_back({a, i});
  }
  return uses;
}

int dbOPEN(int area) { return tbl(area) ? 1 : 0; }

std::string dbFn(int area) {
  DbfTable* t = tbl(area);
  return t ? t->filename : "";
}

std::string dbFILENAME(int area) { return dbFn(area); }

int dbRMAX(int area) {
  DbfTable* t = tbl(area);
  return t ? t->rmax : 0;
}

int dbRECNO(int area) {
  DbfTable* t = tbl(area);
  return t ? t->rno : 0;
}

int dbCOLS(int area) {
  DbfTable* t = tbl(area);
  return t ? t->cols : 0;
}

int dbEOF(int area) {
  DbfTable* t = tbl(area);
  return t ? dbfEOF(*t) : 1;
}

int dbDELETED(int area) {
  DbfTable* t = tbl(area);
  return t ? dbfDELETED(*t) : 1;
}

int dbFno(int area, const std::string& name) {
  DbfTable* t = tbl(area);
  return t ? fldno(*t, name) : -1;
}

static bool validField(DbfTable* t, int field) { return t && field >= 0 && field < t->cols; }

std::string dbName(int area, int field) {
  DbfTable* t = tbl(area);
  return validField(t, field) ? t->names[field] : "";
}

int dbPos(int area, int field) {
  DbfTable* t = tbl(area);
  return validField(t, field) ? t->pos[field] : 0;
}

char dbTyp(int area, int field) {
  DbfTable* t = tbl(area);
  return validField(t, field) ? static_cast<char>(t->typ[field]) : 'C';
}

int dbLen(int area, int field) {
  DbfTable* t = tbl(area);
  return validField(t, field) ? t->len[field] : 0;
}

int dbDec(int area, int field) {
  DbfTable* t = tbl(area);
  return validField(t, field) ? t->dec[field] : 0;
}

std::string dbVal(int area, int field) {
  DbfTable* t = tbl(area);
  return t ? fldget(*t, field) : "";
}

unsigned dbLayoutId(int area) {
  DbfTable* t = tbl(area);
  return t ? t->layoutId : 0;
}

std::string dbRaw(int area, int field) {
  DbfTable* t = tbl(area);
  return t ? fldraw(*t, field) : "";
}

std::string& dbRow(int area) {
  WorkArea* w = wa(area);
  return w ? w->table.row : db[selectedArea].table.row;
}

int dbNdxs(int area) {
  WorkArea* w = wa(area);
  return w ? w->nndx : 0;
}

int dbINDEXED(int area) { return dbNdxs(area) > 0 ? 1 : 0; }

// Index slots hold their file names and key expressions once index files are open;
// with no slot in use every slot number is out of range.
std::string dbNdxFn(int area, int i) {
  WorkArea* w = wa(area);
  if (!w || i < 0 || i >= w->nndx) return "";
  return ndxGetFn(w->ndx[i]);
}

std::string dbNdxExpr(int area, int i) {
  WorkArea* w = wa(area);
  if (!w || i < 0 || i >= w->nndx) return "";
  return ndxGetExpr(w->ndx[i]);
}

int dbRepl0(int area) {
  DbfTable* t = tbl(area);
  if (t) {
    beforeImage = t->row;
    beforeImageArea = areaNo(area);
  }
  return 0;
}

int dbAbandon() {
  if (!beforeImage) return 0;
  dbSetRow(beforeImageArea, *beforeImage);
  beforeImage.reset();
  return 0;
}

int dbSetVal(int area, int field, const std::string& value) {
  DbfTable* t = tbl(area);
  if (t) fldput(*t, field, qs2s(value));
  return 0;
}

int dbSetRow(int area, const std::string& image) {
  DbfTable* t = tbl(area);
  if (!t || image.size() != t->row.size()) return -1;
  t->row = image;
  return 0;
}

// Writes the current record. The open indexes drop the entry of the before-image
// (beforeImage) and take the entry of the new record; the controlling index is then
// positioned on it.
// A failed write leaves the table and its indexes as the last completed update
// left them: the record goes back to its before-image, and the new entries are
// added before the old ones are removed (only adding can need more room).
int dbReplace(int area) {
  DbfTable* t = tbl(area);
  if (!t) return 0;
  AreaLock lock(wa(area), true, true);
  WorkArea* w = wa(area);
  int a = areaNo(area);
  bool haveOld = beforeImage && beforeImage->size() == t->row.size();
  int rc = dbWritable(area, true);
  if (rc != 0 || dbfReplace(*t) != 0) {
    if (haveOld)
      t->row = *beforeImage;
    else
      dbfSkipTo(*t, t->rno);  // the buffer shows the record as the file holds it
    beforeImage.reset();
    return rc != 0 ? rc : dbfChk(*t, RC_WRITE_FAILED);
  }
  int r = t->rno;
  // A file open in two slots is kept once, or it would get the entry twice.
  bool twice[kNdxSlots] = {};
  for (int i = 1; i < w->nndx; ++i)
    for (int j = 0; j < i && !twice[i]; ++j) twice[i] = ndxSameFile(w->ndx[i], w->ndx[j]);
  // Which indexes hold the old entry (a blank record appended is in none yet):
  // only those lose it once the new one is in.
  bool hadOld[kNdxSlots] = {};
  if (w->nndx > 0 && haveOld) {
    std::swap(*beforeImage, t->row);
    for (int i = 0; i < w->nndx; ++i)
      hadOld[i] = !twice[i] && ndxFindRno(w->ndx[i], r, ndxKey(a, w->ndx[i])) == 0;
    std::swap(*beforeImage, t->row);
  }
  for (int i = 0; i < w->nndx; ++i) {
    if (twice[i] || ndxAdd(w->ndx[i], r, ndxKey(a, w->ndx[i])) != RC_WRITE_FAILED) continue;
    std::string fn = ndxGetFn(w->ndx[i]);
    for (int k = 0; k < i; ++k)
      if (!twice[k]) ndxDel(w->ndx[k], r, ndxKey(a, w->ndx[k]));
    if (haveOld) {
      t->row = *beforeImage;
      dbfReplace(*t);
      t->failed = 0;
    }
    beforeImage.reset();
    ndxChk(area);
    return writeFailed(fn);
  }
  rc = 0;
  if (w->nndx > 0 && haveOld) {
    std::swap(*beforeImage, t->row);
    for (int i = 0; i < w->nndx; ++i)
      if (hadOld[i] && ndxDel(w->ndx[i], r, ndxKey(a, w->ndx[i])) == RC_WRITE_FAILED) rc = writeFailed(ndxGetFn(w->ndx[i]));
    std::swap(*beforeImage, t->row);
  }
  if (w->nndx > 0) ndxFindRno(w->ndx[0], r, ndxKey(a, w->ndx[0]));
  ndxChk(area);
  beforeImage.reset();
  return rc;
}

int dbDelToggle(int area) {
  DbfTable* t = tbl(area);
  if (t && !t->row.empty()) t->row[0] = t->row[0] == '*' ? ' ' : '*';
  return 0;
}

// The three moves below set the order of the records: the controlling index when
// one is open, file order otherwise.
int dbTop(int area) {
  DbfTable* t = tbl(area);
  if (!t) return -1;
  AreaLock lock(wa(area), false, false);
  WorkArea* w = wa(area);
  if (w->nndx == 0) return dbfSkipTo(*t, 0);
  int r = entryRec(*t, w->ndx[0], ndxTop(w->ndx[0]));  // empty: a number outside the table
  ndxChk(area);
  return dbfSkipTo(*t, r < 1 ? -2 : r);
}

// dbSkip under the area's lock; out of line, so that a move within a held walk
// costs no more than its checks.
[[gnu::noinline]] static int skipLocked(int area, int n) {
  DbfTable* t = tbl(area);
  WorkArea* w = wa(area);
  AreaLock lock(w, false, false);
  if (w->nndx == 0) return dbfSkip(*t, n);
  const int a = areaNo(area);
  if (ndxPositionStale[a][0]) {
    // The index changed since the position was taken: it is found again from the
    // current record.
    ndxPositionStale[a][0] = false;
    ndxFindRno(w->ndx[0], t->rno, ndxKey(a, w->ndx[0]));
  }
  // Once the index has run off an end every further step gives -1 too, so the
  // steps stop there (SKIP 1E10 must not step two thousand million times).
  int r = 1;
  for (int i = 0; i < n && r > 0; ++i) r = ndxFwd(w->ndx[0]);
  for (int i = 0; i > n && r > 0; --i) r = ndxBak(w->ndx[0]);
  r = entryRec(*t, w->ndx[0], r);
  ndxChk(area);
  if (r > 0)
    dbfSkipTo(*t, r);
  else
    t->eof = 1;
  return 0;
}

int dbSkip(int area, int n) {
  DbfTable* t = tbl(area);
  if (!t) return -1;
  if (n == 0) return 0;
  // A step walking a table in file order holds it from one record to the next, and
  // the move takes no other lock.
  if (wa(area)->nndx == 0 && flStillShared(t->kept)) return dbfSkip(*t, n);
  return skipLocked(area, n);
}

// With an index the index is positioned on the record reached. A record that has
// no entry there gives -1, unless the move itself failed (the record stayed).
int dbSkipTo(int area, int n) {
  DbfTable* t = tbl(area);
  if (!t) return -2;
  AreaLock lock(wa(area), false, false);
  if (t->rmax < 1) {
    t->rno = 0;
    t->eof = 1;
    return 0;
  }
  WorkArea* w = wa(area);
  if (w->nndx > 0 && (n == 0 || n == -1)) {
    n = entryRec(*t, w->ndx[0], n == 0 ? ndxTop(w->ndx[0]) : ndxBottom(w->ndx[0]));
    if (n < 1) n = -2;  // an empty index: outside the table
  }
  int moved = dbfSkipTo(*t, n);  // outside the table: end of file, the record stays
  if (w->nndx == 0) return 0;
  int found = ndxFindRno(w->ndx[0], t->rno, ndxKey(areaNo(area), w->ndx[0]));
  ndxChk(area);
  return found == 0 || moved != 0 ? 0 : RC_NOT_IN_INDEX;
}

int dbFind(int area, int len, const std::string& text) {
  DbfTable* t = tbl(area);
  WorkArea* w = wa(area);
  if (!t || w->nndx < 1) return -1;
  AreaLock lock(w, false, false);
  int r = entryRec(*t, w->ndx[0], ndxFind(w->ndx[0], len, text));
  ndxChk(area);
  if (r >= 1)
    dbfSkipTo(*t, r);
  else
    t->rno = 0;
  return r;
}

int dbAppend(int area) {
  DbfTable* t = tbl(area);
  AreaLock lock(wa(area), true, true);
  if (t && dbWritable(area, true) != 0) return RC_WRITE_FAILED;
  return t ? dbfChk(*t, dbfAppend(*t)) : -1;
}

int dbRemove(int area) {
  beforeImage.reset();
  DbfTable* t = tbl(area);
  AreaLock lock(wa(area), true, false);
  return t ? dbfChk(*t, dbfRemove(*t)) : -1;
}

int dbNewRec(int area) {
  DbfTable* t = tbl(area);
  if (!t) return -1;
  if (dbWritable(area, true) != 0) return RC_WRITE_FAILED;
  if (dbfRecCount(*t) >= kDbfMaxRecords) return RC_FULL;
  t->row.assign(static_cast<size_t>(t->reclen), ' ');
  t->rno = t->rmax + 1;
  t->eof = 0;
  return dbRepl0(area);
}

int dbDropNewRec(int area) {
  beforeImage.reset();
  DbfTable* t = tbl(area);
  if (!t) return -1;
  if (dbfSkipTo(*t, -1) != 0) {
    t->rno = 0;
    t->eof = 1;
  }
  return 0;
}

int dbAddNewRec(int area) {
  DbfTable* t = tbl(area);
  if (!t) return -1;
  AreaLock lock(wa(area), true, true);
  if (int rc = dbfAppendRow(*t, t->row); rc != 0) {
    dbDropNewRec(area);
    return dbfChk(*t, rc);
  }
  // The indexes take the record (its blank before-image is in none of them); one
  // that cannot takes the record away again.
  if (dbReplace(area) != 0) {
    dbRemove(area);
    return RC_WRITE_FAILED;
  }
  return 0;
}

int dbDelete(int area) {
  DbfTable* t = tbl(area);
  AreaLock lock(wa(area), true, false);
  return t ? dbfChk(*t, dbfDelete(*t)) : -1;
}

int dbRecall(int area) {
  DbfTable* t = tbl(area);
  AreaLock lock(wa(area), true, false);
  return t ? dbfChk(*t, dbfRecall(*t)) : -1;
}

// Gives the index slots that had the file open the file now in place; a slot whose
// file does not open again ends the slots in use of its area, as SET INDEX would.
static void reopenSlots(const std::vector<DbUse>& slots) {
  for (const DbUse& u : slots) {
    WorkArea& w = db[u.area];
    if (u.slot >= w.nndx) continue;
    std::string fn = ndxGetFn(w.ndx[u.slot]);
    if (ndxOpen(w.ndx[u.slot], fn) == 0) continue;
    for (int i = u.slot + 1; i < w.nndx; ++i) ndxClose(w.ndx[i]);
    w.nndx = u.slot;
  }
}

// Builds the index of expr over the selected area, in its current order, into a
// new file at the temporary whole (begun on the index's path); name is the index
// file as the messages give it. ndxCreate's code. complete: every key is in the
// new file, which may take the place of the old. The first error (a key that
// cannot be computed, a failed write) is recorded once the build is over.
static int buildIndex(const std::string& expr, const std::string& name, WholeFile& whole, int talk, bool& complete) {
  DbfTable* t = tbl(-1);
  dbTop(-1);
  char typ = 'C';
  int len = 0;
  if (g_dbHooks.keyType) g_dbHooks.keyType(expr, typ, len);
  NdxFile h;
  int rc = ndxCreate(h, whole.path, expr, typ, len);
  ndxHold(h);  // the pages are written when the index is complete
  int count = 0;
  bool writeErr = false;
  std::string key;
  while (rc == 0 && !dbEOF(-1)) {
    // A record whose key cannot be computed is left out; the first error is reported.
    if (runKey(selectedArea, h, KeyUse::Build, key) == 0) {
      if (ndxAdd(h, t->rno, key) == RC_WRITE_FAILED) {
        writeErr = true;
        writeFailed(name);
        break;
      }
      ++count;
      if (talk && count % 100 == 0) dbReport("%05d RECORDS INDEXED\n", count);
    }
    dbSkip(-1, 1);
  }
  if (ndxClose(h) == RC_WRITE_FAILED && rc == 0 && !writeErr) {  // held pages that did not get there
    writeErr = true;
    writeFailed(name);
  }
  complete = rc == 0 && !writeErr;
  if (rc == 0 && talk && (count == 0 || count % 100 != 0)) dbReport("%05d RECORDS INDEXED\n", count);
  return rc;
}

// The index slots that have the file at path open; here: one of them is in the
// selected area.
static std::vector<DbUse> ndxUses(const std::string& path, bool& here) {
  std::vector<DbUse> slots;
  here = false;
  for (const DbUse& u : dbUsesOf(path)) {
    if (u.slot < 0) continue;
    slots.push_back(u);
    here = here || u.area == selectedArea;
  }
  return slots;
}

int dbIndexOnTo(const std::string& expr, const std::string& fn, int talk) {
  DbfTable* t = tbl(-1);
  if (!t) return -1;
  // A key that does more than compute a key would make a file that cannot be
  // opened again: it is refused before anything is built or run.
  KeyCodeRef code;
  if (ndxKeyCode(expr, code) == RC_KEY_NOT_PURE) return RC_KEY_NOT_PURE;
  WorkArea* w = wa(-1);
  // The table stays as it is while the index is built over it.
  AreaLock lock(w, false, false);
  const std::string name = FnExtDflt(fn, ".ndx");
  const std::string path = OS_MapName(name);
  // The index is built whole beside the file it replaces, which every slot that
  // has it open goes on using until the new one is in place.
  bool here = false;
  std::vector<DbUse> slots = ndxUses(path, here);
  for (const DbUse& u : slots)
    if (db[u.area].ndx[u.slot].readonly) return writeFailed(name);
  // Rebuilding an index that is open here: walk in file order.
  int nndx = w->nndx;
  if (here) w->nndx = 0;
  WholeFile whole;
  bool complete = false;
  int rc = WholeBegin(whole, path) != 0 ? -1 : buildIndex(expr, name, whole, talk, complete);
  if (here) w->nndx = nndx;
  if (complete) {
    if (WholeCommit(whole) == 0)
      reopenSlots(slots);
    else
      writeFailed(name);
  }
  return rc;
}

// The packed table is written beside the table, the open indexes are built over
// it beside theirs, all are put on disk, and only then do they take the place of the
// old files, the table first, one rename after the other: a kill leaves the old
// table or the packed one, and its indexes as they were for it only in the moment
// between the renames. Every other area that
// has the table or one of the indexes open takes the new file too.
int dbPack(int area, int talk) {
  DbfTable* t = tbl(area);
  if (!t) return -1;
  if (dbWritable(area, true) != 0) return RC_WRITE_FAILED;
  const int a = areaNo(area);
  WorkArea* w = &db[a];
  const std::string fn = t->filename;
  AreaLock lock(w, true, true);
  std::vector<DbUse> uses = dbUsesOf(OS_MapName(fn));
  WholeFile packed;
  int rc = dbfPackBegin(*t, packed);
  DbfTable copy;  // the packed table, while it is not yet in place
  if (rc == 0 && packed.temporary && dbfOpen(copy, packed.path) != 0) rc = RC_WRITE_FAILED;
  if (rc == RC_WRITE_FAILED) {
    t->failed = 0;
    writeFailed(fn);
  }
  if (talk) dbReport("PACK COMPLETE, %05d RECORDS COPIED\n", copy.fp ? copy.rmax : t->rmax);
  bool complete = rc == 0;
  // Each open index is built over the packed table, in file order, with the area
  // holding the packed table meanwhile.
  const int nndx = w->nndx, saved = selectedArea;
  std::vector<std::unique_ptr<WholeFile>> built;
  std::vector<std::vector<DbUse>> builtUses;
  const bool swapped = complete && copy.fp;
  if (swapped) std::swap(w->table, copy);
  selectedArea = a;
  w->nndx = 0;
  for (int i = 0; i < nndx && complete; ++i) {
    const std::string ifn = ndxGetFn(w->ndx[i]), expr = ndxGetExpr(w->ndx[i]), path = OS_MapName(ifn);
    if (talk) dbReport("\nREINDEXING INDEX FILE - %s\n", ifn.c_str());
    bool here = false;
    builtUses.push_back(ndxUses(path, here));
    built.push_back(std::make_unique<WholeFile>());
    bool done = false;
    if (WholeBegin(*built.back(), path) != 0) {
      writeFailed(ifn);
      rc = RC_WRITE_FAILED;
    } else if (buildIndex(expr, ifn, *built.back(), talk, done) != 0 || !done) {
      rc = RC_WRITE_FAILED;
    }
    complete = rc == 0;
  }
  w->nndx = nndx;
  selectedArea = saved;
  if (swapped) std::swap(w->table, copy);
  copy.modified = 0;
  dbfClose(copy);
  t = &w->table;
  if (!complete) return rc;  // the table and its indexes stay as they were
  // Everything reaches the disk before the first file takes its place, so that the
  // renames follow one another at once; a failure here still leaves all as it was.
  if (WholeSync(packed) != 0) {
    t->failed = 0;
    return writeFailed(fn);
  }
  for (size_t i = 0; i < built.size(); ++i)
    if (WholeSync(*built[i]) != 0) {
      WholeDrop(packed);
      return writeFailed(ndxGetFn(w->ndx[i]));
    }
  // The folders learn of the renames once all are done.
  if (dbfPackEnd(*t, packed, false) != 0) {
    t->failed = 0;
    return writeFailed(fn);
  }
  for (size_t i = 0; i < built.size(); ++i) {
    if (WholeCommit(*built[i], false) == 0)
      reopenSlots(builtUses[i]);
    else
      rc = writeFailed(ndxGetFn(w->ndx[i]));
  }
  WholeSyncFolder(packed.target);
  for (const auto& index : built) WholeSyncFolder(index->target);
  // The index builds walked the packed table to its end: so the area is left.
  if (nndx > 0 && t->rmax > 0) {
    dbfSkipTo(*t, -1);
    t->eof = 1;
  }
  struct stat now;
  if (!t->fp || fstat(fileno(t->fp.get()), &now) != 0) return rc;
  for (const DbUse& u : uses) {
    DbfTable& other = db[u.area].table;
    if (u.slot < 0 && !sameFile(other.fp.get(), now)) dbfOpen(other, std::string(other.filename));
  }
  return rc;
}

int dbReindex(int talk) {
  if (!tbl(-1)) return -1;
  WorkArea* w = wa(-1);
  // Each index is built anew and reopened in its slot (every walk in file order);
  // one that does not open again ends the slots in use.
  for (int i = 0; i < w->nndx; ++i) {
    std::string fn = ndxGetFn(w->ndx[i]), expr = ndxGetExpr(w->ndx[i]);
    if (talk) dbReport("\nREINDEXING INDEX FILE - %s\n", fn.c_str());
    dbIndexOnTo(expr, fn, talk);
  }
  return 0;
}

int dbDispStruc(int area) {
  DbfTable* t = tbl(area);
  return t ? dbfDispStruc(*t) : -1;
}

int dbFileInfo(const std::string& fn, int& count, std::string& date) {
  DbfTable t;
  if (dbfOpen(t, fn) != 0) return -1;
  count = t.rmax;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.upd_day, t.upd_month, t.upd_year);
  date = buf;
  dbfClose(t);
  return 0;
}

int dbCopyStruc(int area, int n, const std::vector<std::string>& names, const std::string& fn) {
  DbfTable* src = tbl(area);
  if (!src) return -1;
  std::vector<std::string> list;
  if (n == 0) {
    for (int i = 0; i < src->cols; ++i) list.push_back(src->names[i]);
  } else {
    for (int i = 0; i < n && i < static_cast<int>(names.size()); ++i) list.push_back(names[i]);
  }
  DbfTable out;
  if (dbfCreate(out, fn) != 0) return RC_CANNOT_CREATE;
  int result = 0;
  int k = 0;
  for (const std::string& name : list) {
    int f = fldno(*src, name);
    if (f < 0) {
      result = -1;
      break;
    }
    dbfFld(out, ++k, name, src->typ[f], src->len[f], src->dec[f]);
  }
  dbfFld(out, 0, "", ' ', 0, 0);
  if (dbfClose(out) == RC_WRITE_FAILED) return RC_CANNOT_CREATE;  // the header did not reach the file
  return result;
}
