// TOTAL: one record per group of consecutive records with the same key, numeric
// fields summed.
// Calls the work areas, the table file, the copy helpers, the value layer and support.
#pragma once
#include <string>
#include <vector>

// names empty: all fields. 0, or -1 after an error (recorded; nothing written).
int xq7Total(const std::string& file, const std::string& key, const std::vector<std::string>& names);
