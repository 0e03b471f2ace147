// Line output of the console, copied to the alternate file and the printer as
// SET CONSOLE, ALTERNATE and PRINT say, kept within 80 columns.
// Calls the console of support, the value layer and the SET options.
#pragma once
#include <string_view>

#include "vm/run.h"

// The printer device is this file in the current folder.
inline constexpr const char* kPrinterFile = "LPT1.PRN";

extern int outcol;  // column of the console output, 0 after a line end

// Sends a text to the console, the alternate file and the printer; outcol unchanged.
int PrTxt(std::string_view text);
// Writes a text at a column of the current line (0 starts a new count, negative:
// the current column); what would stand past column 80 is dropped, while outcol
// counts the whole text.
int SayTxt(int column, std::string_view text);
// Ends the line; outcol becomes 0.
int SayNL();
// SayTxt of the display text of a typed value.
int SayVal(int column, std::string_view value);
// The display text of a value of the stack as a line of its own: SayTxt from
// column 0, then SayNL, sent as one piece.
int SayValueLine(Value& value);
