// UPDATE: changes the records of the selected table from the matching records of
// another table file, both ordered on the key.
// Calls the work areas, the table file, the copy helpers, the value layer and support.
#pragma once
#include <string>
#include <vector>

// 0, or -1 after an error (recorded; nothing is changed then).
int xq7Update(int area, const std::string& file, const std::string& key, const std::vector<std::string>& adds,
              const std::vector<std::string>& repls, const std::vector<std::string>& withs);

// Order of a master key m and a transaction key t: numeric keys (type 'N') by value,
// others byte by byte with trailing blanks ignored. Negative, 0 or positive.
int CompareKeys(char type, const std::string& m, const std::string& t);
