// Copying records of the selected table to a table or text file, copying its
// structure, and appending records from table and text files.
// Calls the FOR-walk of the record commands, the work areas, the table file, the in-use
// check, the value layer and support.
#pragma once
#include <string>
#include <vector>

#include "db/dbf.h"
#include "support/wholefile.h"
#include "vm/run.h"

// The value of a count or record number operand.
int OpdInt(const std::string& text);
// The n names of a name list on the stack whose count is at stk[at].
std::vector<std::string> OpdNames(Stack& stk, int at, int n);
// True when the stack holds fixed operands and n names (n >= 0); otherwise records
// an internal error.
bool OpdCheck(int sp, int n, int fixed);
// The handler of a statement that writes a table from a file name, a text and n
// names (JOIN: the FOR condition; TOTAL: the key), pushed in that order with n on
// top: calls write with them when a table is in use, and pops them.
using TableWriter = int (*)(const std::string& file, const std::string& text, const std::vector<std::string>& names);
int OpWriteTable(int sp, Stack& stk, TableWriter write);

// Checks that every name is a field of the area; records "FIELD CANNOT BE FOUND"
// with the first unknown name and returns -1.
int FieldsExist(int area, const std::vector<std::string>& names);

// The target of a command that writes a table or text file whole: refused while
// the file is in use here (TargetInUse), otherwise written to w.path and put in
// place by EndTarget. Each returns 0, or -1 with "CANNOT CREATE FILE" /
// "CANNOT WRITE FILE" and the target's name recorded (the target is untouched).
int BeginTarget(WholeFile& w, const std::string& target);
int EndTarget(WholeFile& w, const std::string& target);
// For a table written for target: rc, the result of appending a record, is 0, or
// "CANNOT WRITE FILE" or "TOO MANY RECORDS" is recorded and -1 returned.
int TargetAppended(int rc, const std::string& target);
// Closes the table written for target and returns r (below 0: the command failed
// already), or -1 with "CANNOT WRITE FILE" when r is not below 0 and the table's
// last writes did not reach the file.
int CloseTarget(DbfTable& out, const std::string& target, int r);

// xq7CpyTo...: COPY TO a table or text file; xq7ApndFm... (append from): APPEND FROM.
// start/count: the scope; names empty for all fields. Each returns 0, or -1 after
// recording an error (nothing is written then).
int xq7CpyToDbf(int start, int count, const std::vector<std::string>& names, const std::string& file,
                const std::string& fortext);
// The walk of xq7CpyToDbf into a new table at path (target names it in messages):
// the count of records copied, or -1.
int CopyToDbfAt(int start, int count, const std::vector<std::string>& names, const std::string& target,
                const std::string& path, const std::string& fortext);
// With TALK on, "%05d RECORD(S) COPIED".
void SayCopied(int copied);
int xq7CpyToSdf(int start, int count, const std::vector<std::string>& names, const std::string& file,
                const std::string& fortext, const std::string& sep);
int xq7ApndFmDBF(const std::string& file, const std::string& fortext);
int xq7ApndFmSdf(const std::string& file, const std::string& sep, const std::string& fortext);

// The text of a record as one line of a text file (without its line end): fields
// back to back when sep is empty; trimmed, character fields quoted, when sep is
// ","; full width with sep between them otherwise.
std::string SdfLine(const std::vector<int>& fields, const std::string& sep);
