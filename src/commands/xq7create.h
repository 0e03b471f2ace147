// CREATE: defines a new table file field by field from lines typed on the console.
// Calls the table file, the copy helpers, the console line input and support.
#pragma once
#include <string>
#include <vector>

// The CREATE dialog; 0, or -1 when the file could not be created (recorded).
int Xq7Create(const std::string& file);

// Checks one field definition (name, type, width, decimals as texts) and fills the
// outputs. 0; -1 bad name, -2 bad type, -3 bad width, each after writing its message.
int CheckFieldDef(const std::vector<std::string>& parts, std::string& name, int& type, int& width, int& dec);
