// Table files: a 521-byte header describing up to 32 fields, then fixed-length
// records. A DbfTable handle holds one open table and its current record. Calls the
// data file, the file cache and locks, support (file names, whole-file writes) and
// the report hook of db/dbhooks.h.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "db/datafile.h"
#include "db/filecache.h"
#include "db/filelock.h"

constexpr int kDbfHeader = 521;      // header bytes; records start here
constexpr int kDbfMaxFields = 32;
constexpr int kDbfMaxRecords = 65535;  // the record count is 16 bits wide

struct DbfTable {
  std::string filename;  // as opened, with its extension
  DataFile fp;           // null while the handle is closed
  int rmax = 0;          // number of records
  int upd_day = 0, upd_month = 0, upd_year = 0;  // date of last update, as read
  int reclen = 1;        // record length, deletion flag included
  int rno = 0;           // current record number
  int cols = 0;          // number of fields
  std::string names[kDbfMaxFields];
  int pos[kDbfMaxFields] = {};  // offset of each field in the record (first field 1)
  int typ[kDbfMaxFields] = {};  // type letter
  int len[kDbfMaxFields] = {};  // width
  int dec[kDbfMaxFields] = {};  // decimals
  std::string row;       // the current record: reclen bytes
  int eof = 1;           // no valid current record
  int modified = 0;      // the file was changed: closing stamps the date
  int failed = 0;        // a write failed that no one has reported yet: closing gives -4
  int readonly = 0;      // opened for reading only: the file takes no write (every write gives -4)
  FileStamp stamp;       // the file as this handle last saw it, for the work areas' locks
  KeptShare kept;        // its last shared lock, while that stays taken
  FileCacheRef cache;    // the file's bytes, shared with every handle on the same file
  int held = 0;          // dbfHold was called: closing writes what is held
  // A number no other field list had: a new one whenever the fields change (an
  // open, a create, a field defined, a close), so a field found by its name
  // stays found while the number stays.
  unsigned layoutId = 0;
};

// Every function returns 0 or a negative code; a closed handle gives -1. A write
// that fails (a full disk, a file that became read-only) gives -4 and leaves the
// table as it was before the call (PACK: every kept record is still there).
int dbfCreate(DbfTable& t, const std::string& name);  // -2 cannot create
// n >= 1 defines field n; n <= 0 writes the header and ends the definition; -2 when n > 32.
int dbfFld(DbfTable& t, int n, const std::string& name, int type, int width, int decimals);
// A table that exists but cannot be opened for writing (no write permission, a
// read-only file system) is opened for reading only.
int dbfOpen(DbfTable& t, const std::string& name);  // -1 cannot open, -2 short header, -3 not a table
int dbfClose(DbfTable& t);  // closes also when the date stamp cannot be written (-4)
// For a table written whole (a copy's target, a sort): its writes stay in memory
// until dbfClose hands them to the system, in large pieces; -4 from dbfClose when
// they did not all get there.
void dbfHold(DbfTable& t);
int dbfReplace(DbfTable& t);  // writes the current record
int dbfAppend(DbfTable& t);   // a blank record at the end becomes current; -3 when the table is full
int dbfAppendRow(DbfTable& t, const std::string& image);  // the same, holding these bytes
int dbfRemove(DbfTable& t);   // removes the last record; -1 also when there is none
int dbfDelete(DbfTable& t);
int dbfRecall(DbfTable& t);
int dbfSkip(DbfTable& t, int n);    // -2 when the target is outside the table
int dbfSkipTo(DbfTable& t, int n);  // 0 first, -1 last; -2 when outside the table
int dbfPack(DbfTable& t);           // drops the records marked "*"
// PACK in two steps, for a caller that builds files over the packed table before
// it takes the table's place: dbfPackBegin writes the packed table to the
// temporary w beside the table (or, when the folder takes no new file, packs the
// table in place and leaves nothing for dbfPackEnd to do); dbfPackEnd puts it in
// place and reopens the handle on it (putting the rename on disk with the folder
// unless told not to). A WholeFile dropped between the two leaves the table as it
// was.
struct WholeFile;
int dbfPackBegin(DbfTable& t, WholeFile& w);
int dbfPackEnd(DbfTable& t, WholeFile& w, bool syncFolder = true);
// Record slots past the counted records (a sort's scratch area): record r >= 1 read
// or written whole, whatever rmax says, without changing the count or the current
// record. dbfGetRaw gives -2 when the slot does not hold a whole record.
int dbfPutRaw(DbfTable& t, int r, const std::string& bytes);
int dbfGetRaw(DbfTable& t, int r, std::string& bytes);
// The record count as the file's header holds it now (the same table open in
// another area may have added records); rmax is brought up to it.
int dbfRecCount(DbfTable& t);
// The file was changed by another process: what is cached of it goes, and the
// record count is read again.
void dbfForget(DbfTable& t);
// Writes the end-of-file mark after the last record and cuts the file there.
int dbfMarkEnd(DbfTable& t);
int dbfOPEN(const DbfTable& t);
int dbfEOF(const DbfTable& t);
int dbfDELETED(const DbfTable& t);

int fldno(const DbfTable& t, const std::string& name);  // field index ignoring case, -1 when absent
std::string fldget(const DbfTable& t, int field);       // the field's bytes up to the first zero byte
std::string fldraw(const DbfTable& t, int field);       // the field's bytes at full width, zero bytes included
int fldput(DbfTable& t, int field, const std::string& value);  // into the record buffer only
// The number at the start of a text (blanks, a sign, digits with a point, an
// exponent), as a numeric field or key takes it; 0 when there is none.
double leadingNumber(const std::string& text);
// Lists the fields of the table as a report (dbReport); -1 when it is closed.
int dbfDispStruc(const DbfTable& t);
