// Delimited text records: splits one line of a delimited text file into its pieces.
// Calls nothing else of the program.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Cuts line at every occurrence of delim (a non-empty text) into at most max pieces
// and stores them into out (replacing what it held). A quoted piece keeps its quotes;
// an unquoted piece runs up to the next delimiter, trailing blanks included. Blanks
// and tabs before and after a piece are passed over, except where they begin the
// delimiter. Returns the number of pieces.
int getCSV(std::string_view line, std::string_view delim, int max, std::vector<std::string>& out);

// When s begins with a double quote that a single double quote closes later on (two in
// a row stand for one quote inside), the length of the quoted text, both quotes
// included; otherwise 0.
int is_string(std::string_view s);

// The number of characters of s before the first occurrence of delim, or before its end.
int is_notDelim(std::string_view s, std::string_view delim);
