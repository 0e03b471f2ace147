// SORT: a sorted copy of the selected table, sorted in its own file.
#pragma once
#include <string>

#include "db/dbf.h"

// 0; -1 when key is not a field of the selected table; -2 after another error
// (recorded).
int Xq7Sort(const std::string& key, const std::string& file, int descending);

// Sorts records lo..hi of an open table on a field, holding at most eight records in
// memory: runs of up to eight are sorted in memory, longer ranges are merged through
// records appended at the end of the file. 0, or -1 when the file has no room for
// the merge (the records are then left as they were).
int _sort(DbfTable& t, int field, int lo, int hi, int descending);
