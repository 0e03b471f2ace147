// MODIFY COMMAND: a full-screen editor of a text file, 23 lines a page.
// Calls the terminal layer, the in-use check, support and the error state.
#pragma once
#include <string>
#include <vector>

using EdText = std::vector<std::string>;

constexpr int kEdWidth = 160;  // the longest line the editor holds

// Edits the file and saves it on Ctrl-W; -1 when it could not be written (or
// holds a line too long to edit, when it is left as it is).
int Xq7Ed(const std::string& file);
// Edits the lines in place; returns the key that ended the edit (17 or 23).
int EdEditLines(EdText& lines);
// Line top + row split at col (at its end when col lies beyond it) into two.
EdText EdSplitLine(int top, int row, int col, EdText lines);
