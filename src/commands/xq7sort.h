// SORT: a sorted copy of the selected table, sorted in its own file.
// Calls the work areas, the table file, the copy helpers and support.
#pragma once
#include <string>

#include "db/dbf.h"

// 0; -1 when key is not a field of the selected table; -2 after another error
// (recorded).
int Xq7Sort(const std::string& key, const std::string& file, int descending);

// Sorts records lo..hi of an open table on a field. The order is that of sorting
// runs of up to eight records by exchanges and merging halves, equal keys taking
// the later run first; only the keys are held in memory, and the records are moved
// through scratch space past the end of the file. 0, or -4 when a write failed.
int SortRecords(DbfTable& t, int field, int lo, int hi, int descending);
