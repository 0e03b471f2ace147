// Program entry, start-up, the interactive command loop and the one-shot run of a
// command file. The top of the program: may call every other module.
#pragma once
#include <string>

#include "core/error.h"
#include "core/options.h"

int AppVersion();
// Start-up, then the program of that name or the interactive loop; the result is
// the process's exit status (see RunXq7Prog; 0 after the interactive loop).
int xq7main(const char* name);
int AskAndRun1Cmd();
// Runs "DO name". The result is the exit status: 0 when it ended normally (also
// by CANCEL, or Esc at the single-step prompt), 1 when it stopped on an error
// (the file not found included), 130 when Ctrl-C stopped it.
int RunXq7Prog(const std::string& name);
