// Memory files: the memory variables saved to and restored from ".mem" files.
// Calls the memory variables, the BCD numbers, the value layer, the in-use check,
// support and the error state.
#pragma once
#include <string>

// Writes the variables whose names match pattern (flag not 0) or do not match it
// (flag 0): 0; -1 when the file cannot be created or written (an existing file
// then stays as it was); -2 when the file is in use here (recorded by TargetInUse).
int Xq7SaveMem(const std::string& fn, const std::string& pattern, int flag);
// Restores the variables of the file that the selection takes, as Xq7SaveMem
// selects them (pattern "*" with a flag not 0: all): 0; -1 when it cannot be
// opened; -2 when it is not a valid memory file; -3 when the variable table is
// full; -4 when reading failed (the variables read before the fault stay); -5
// when the name is not a regular file (a folder, a pipe, a device), which is not
// opened.
int Xq7RestoreMem(const std::string& fn, const std::string& pattern, int flag);
