// JOIN: a new table from the pairs of records of work areas A and B.
// Calls the work areas, the table file, the FOR-walk of the record commands, the copy
// helpers and support.
#pragma once
#include <string>
#include <vector>

// names empty: every field of A, then every field of B. 0, or -1 after an error
// (recorded; nothing is written then).
int xq7Join(const std::string& file, const std::string& fortext, const std::vector<std::string>& names);
