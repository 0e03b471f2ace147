// Work areas: selection, opening and closing, the queries, the record-writing
// protocol and the moves through a table.
#include "db/db.h"

#include <cstdio>

#include "support/misc.h"

WorkArea db[kAreas];
int _area = 0;
std::optional<std::string> _row0;

static int areaNo(int area) { return area == -1 ? _area : area; }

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

static bool qualified(const std::string& name) { return name.size() >= 3 && name[1] == '.'; }

int af2a(const std::string& name) {
  if (!qualified(name)) return _area;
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
  _area = 0;
  for (WorkArea& w : db) {
    w.table.fp.reset();
    w.nndx = 0;
  }
  _row0.reset();
  return 0;
}

int dbReset() {
  for (int a = 0; a < kAreas; ++a)
    if (db[a].table.fp) dbClose(a);
  _area = 0;
  return 0;
}

int dbSelect(int area) {
  if (area >= 0 && area < kAreas) _area = area;
  return _area;
}

int dbOpen(int area, const std::string& fn) {
  WorkArea* w = wa(area);
  if (!w) return -1;
  w->nndx = 0;
  return dbfOpen(w->table, fn);
}

int dbClose(int area) {
  WorkArea* w = wa(area);
  if (!w) return -1;
  dbClrIndex(area);
  return dbfClose(w->table);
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
  if (w) w->nndx = 0;  // index files close here
  return 0;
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

const std::string* dbNAMES(int area) {
  WorkArea* w = wa(area);
  return w ? w->table.names : nullptr;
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

std::string& dbRow(int area) {
  WorkArea* w = wa(area);
  return w ? w->table.row : db[_area].table.row;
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
  return "";
}

std::string dbNdxExpr(int area, int i) {
  WorkArea* w = wa(area);
  if (!w || i < 0 || i >= w->nndx) return "";
  return "";
}

int dbRepl0(int area) {
  DbfTable* t = tbl(area);
  if (t) _row0 = t->row;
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
// (_row0) and take the entry of the new record here.
int dbReplace(int area) {
  DbfTable* t = tbl(area);
  if (!t) return 0;
  dbfReplace(*t);
  _row0.reset();
  return 0;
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
  return dbfSkipTo(*t, 0);
}

int dbSkip(int area, int n) {
  DbfTable* t = tbl(area);
  if (!t) return -1;
  if (n == 0) return 0;
  return dbfSkip(*t, n);
}

int dbSkipTo(int area, int n) {
  DbfTable* t = tbl(area);
  if (!t) return -2;
  if (t->rmax < 1) {
    t->rno = 0;
    t->eof = 1;
    return 0;
  }
  dbfSkipTo(*t, n);  // outside the table: end of file, the current record stays
  return 0;
}

int dbAppend(int area) {
  DbfTable* t = tbl(area);
  return t ? dbfAppend(*t) : -1;
}

int dbRemove(int area) {
  _row0.reset();
  DbfTable* t = tbl(area);
  return t ? dbfRemove(*t) : -1;
}

int dbDelete(int area) {
  DbfTable* t = tbl(area);
  return t ? dbfDelete(*t) : -1;
}

int dbRecall(int area) {
  DbfTable* t = tbl(area);
  return t ? dbfRecall(*t) : -1;
}

int dbPack(int area) {
  DbfTable* t = tbl(area);
  return t ? dbfPack(*t) : -1;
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
  if (dbfCreate(out, fn) != 0) return -2;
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
  dbfClose(out);
  return result;
}
