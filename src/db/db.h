// Work areas: the four areas A to D, each holding one open table, and the record
// operations every command reaches tables through. Area -1 in every db* call means
// the selected area. Calls the table and index files, the file locks, support and
// the recorded errors; index keys are computed, and reports written, through the
// hooks of db/dbhooks.h.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "db/dbf.h"
#include "db/ndx.h"

constexpr int kAreas = 4;
constexpr int kNdxSlots = 7;

struct WorkArea {
  DbfTable table;  // closed when the area is empty
  int nndx = 0;    // index slots in use; slot 0 is the controlling index
  NdxFile ndx[kNdxSlots];
};

extern WorkArea db[kAreas];
extern int selectedArea;                        // the selected area, 0 to 3
extern std::optional<std::string> beforeImage;  // before-image of the record being changed

// Area qualifiers of field names: "A.NAME" to "D.NAME", "P.NAME", "S.NAME".
// af is "area-qualified field": af makes one, af2a reads its area, af2f its field.
int af2a(const std::string& name);          // area of the qualifier, -2 for an unknown letter
std::string af2f(const std::string& name);  // the name without its qualifier
std::string af(int area, const std::string& name);  // "A." ... "D." + name

int dbInit();
int dbReset();  // closes every open area and selects area A
int dbSelect(int area);  // selects 0 to 3, otherwise nothing; returns the selected area

int dbOpen(int area, const std::string& fn);  // dbfOpen's result
int dbClose(int area);
int dbCloseDbf(int area);
int dbReopenDbf(int area, const std::string& fn);
int dbClrIndex(int area);
// Closes slot i and, when a name is given, opens that index file into it. ndxOpen's
// result; -99 for a slot outside 0 to 6. A failed open leaves slots 0 to i-1 in use.
int dbSetIndex(int area, int i, const std::optional<std::string>& fn);

// The tables (slot -1) and index slots of the work areas that have the file at an
// operating-system path open, the same file by device and inode.
struct DbUse {
  int area;
  int slot;
};
std::vector<DbUse> dbUsesOf(const std::string& path);

int dbOPEN(int area);  // 1 when the area has a table open
std::string dbFn(int area);  // "" when out of range or closed
std::string dbFILENAME(int area);
int dbRMAX(int area);
int dbRECNO(int area);
int dbCOLS(int area);
int dbEOF(int area);      // 1 for a closed area
int dbDELETED(int area);  // 1 for a closed area

// Fields of the table open in an area.
int dbFno(int area, const std::string& name);  // field index ignoring case, -1 when absent
std::string dbName(int area, int field);
int dbPos(int area, int field);
char dbTyp(int area, int field);                // 'C', 'N' or 'L'
int dbLen(int area, int field);
int dbDec(int area, int field);
std::string dbVal(int area, int field);         // the field's bytes up to the first zero byte
std::string dbRaw(int area, int field);         // the field's bytes at full width, as stored
// The open table's layoutId (see DbfTable), 0 for a closed area: while it stays,
// a field number dbFno gave for the area stays right.
unsigned dbLayoutId(int area);
std::string& dbRow(int area);                   // the current record buffer itself

int dbNdxs(int area);     // index slots in use; 0 for an area out of range
int dbINDEXED(int area);  // 1 when indexes are open
std::string dbNdxFn(int area, int i);    // "" when out of range
std::string dbNdxExpr(int area, int i);  // "" when out of range

// Writing a record: dbRepl0, then dbSetVal per field or one dbSetRow, then dbReplace
// (or dbRemove to throw the record away).
// A table or index write that fails records "CANNOT WRITE FILE" with the file's
// name and returns -4 (dbReplace, dbAppend, dbRemove, dbDelete, dbRecall, dbPack,
// dbClose); the table and its indexes stay as the last completed update left them.
// 0 when the area's table (and, with indexes, each of its open indexes) takes
// writes; otherwise records "CANNOT WRITE FILE" with the name of the first file
// opened for reading only and gives -4. Every writer below checks it first.
int dbWritable(int area, bool indexes);
int dbRepl0(int area);  // step 0 of a replace: takes the before-image
int dbSetVal(int area, int field, const std::string& value);  // value unquoted first
int dbSetRow(int area, const std::string& image);  // -1 unless exactly a record long
int dbReplace(int area);
// Throws away an update begun with dbRepl0 and not ended: the record buffer of its
// area goes back to the before-image, so nothing of it is written later.
int dbAbandon();
int dbDelToggle(int area);

int dbTop(int area);
int dbSkip(int area, int n);
int dbSkipTo(int area, int n);  // 0 first, -1 last; -1 result: record not in the controlling index
// Searches the controlling index for the first key matching text over len
// characters and moves there; the index's result (below 1: none, record number 0).
int dbFind(int area, int len, const std::string& text);
int dbAppend(int area);         // -3 when the table is full
int dbRemove(int area);
// A record filled before it is added (APPEND FROM): dbNewRec makes the record buffer
// a blank record numbered one past the last, not yet in the file, and takes its
// before-image (-3 when the table is full); the fields are set with dbSetVal (a
// FOR condition sees them as the current record's); dbAddNewRec then appends the
// record whole, count last, and enters it in every open index (-4: a write failed
// and the table is as before), or dbDropNewRec gives it up, leaving the last record
// current as a removed record does.
int dbNewRec(int area);
int dbAddNewRec(int area);
int dbDropNewRec(int area);
int dbDelete(int area);
int dbRecall(int area);
// Drops the records marked "*" and rebuilds the area's open indexes over the rest;
// with talk, reports as it goes.
int dbPack(int area, int talk = 0);
int dbDispStruc(int area);

// Builds a new index file over the selected area, in its current order: 0, or
// ndxCreate's code when the file cannot be made (-5: a key that does more than
// compute a key, refused before anything is done). The file is not opened.
int dbIndexOnTo(const std::string& expr, const std::string& fn, int talk);
// Rebuilds every open index of the selected area; ends at end of file.
int dbReindex(int talk);
// The first damaged index of an area, or -1 (once found, the command reports it).
int dbNdxDamaged(int area);

// Record count and "DD/MM/YY" date of last update of a table file; -1 when it does not open.
int dbFileInfo(const std::string& fn, int& count, std::string& date);
// A new table with the named fields of the area (all when n is 0), in the order given;
// -2 cannot create, -1 a name is not a field (the fields before it are kept).
int dbCopyStruc(int area, int n, const std::vector<std::string>& names, const std::string& fn);
