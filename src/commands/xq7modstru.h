// MODIFY STRUCTURE: the structure of the selected table as an editable form of
// 32 lines; saving rebuilds the table file, without its records.
// Calls the work areas, the table file, CREATE's field check, the terminal layer (the
// form), the in-use check and support.
#pragma once
#include <string>
#include <vector>

int Xq7ModiStru();
// edScrn (edit screen): edits the lines from first on, one below the other from screen row row0 at col,
// until the form is left upward, downward, or with Ctrl-Q / Ctrl-W; the last key.
int edScrn(int row0, int col, int count, std::vector<std::string>& lines, int first);
// Creates the table file from structure lines, up to the first blank one; refused
// lines are reported and left out. 0, or -1 when the file cannot be created.
int CreateTableFromLines(const std::string& file, int count, const std::vector<std::string>& lines);
// The form line of a field: "%-10s %c  %03d  %03d  ".
std::string StruLine(const std::string& name, int type, int width, int dec);
