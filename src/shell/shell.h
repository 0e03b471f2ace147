// Program entry, start-up, the interactive command loop and the error convention
// shared by every module.
#pragma once
#include <optional>
#include <string>

// SET option numbers: indexes into g_opt and g_optval.
enum OptNo {
  OPT_C0 = 0, OPT_C1 = 1, OPT_C2 = 2, OPT_R1 = 3, OPT_ALTERNATE = 4, OPT_BELL = 5,
  OPT_CARRY = 6, OPT_COLON = 7, OPT_CONFIRM = 8, OPT_CONSOLE = 9, OPT_DATE = 10,
  OPT_DEFAULT = 11, OPT_DELETED = 12, OPT_DEBUG = 13, OPT_ECHO = 14, OPT_EJECT = 15,
  OPT_ESCAPE = 16, OPT_EXACT = 17, OPT_FORMAT = 18, OPT_HEADING = 19, OPT_INTENSITY = 20,
  OPT_LINKAGE = 21, OPT_MARGIN = 22, OPT_PRINT = 23, OPT_RAW = 24, OPT_SCREEN = 25,
  OPT_STEP = 26, OPT_TALK = 27,
  OPT_INSERT = 29,  // insert mode of the field editors; has no SET name
  OPT_COUNT = 40
};

extern int errnum;                   // 0: no error pending; also the interpreter's stop flag
extern std::optional<std::string> errmsg;  // message of the last recorded error
extern int g_quit;                   // nonzero ends the interactive loop after this command
extern int g_opt[OPT_COUNT];         // SET option flags
// What stopped the last command besides an error: CANCEL or Ctrl-C. With errnum,
// it gives the exit status of a program named on the command line.
enum StopCause { STOP_NONE, STOP_CANCEL, STOP_INTERRUPT };
extern StopCause g_stopCause;
extern std::optional<std::string> g_optval[OPT_COUNT];  // SET option texts

// Records "message detail" and sets errnum to 1; refused (-1) while an error is pending.
int SetErr(const std::string& message, const std::string& detail);
// Writes the pending message and a line end.
int SayErr2();

int AppVersion();
// Start-up, then the program of that name or the interactive loop; the result is
// the process's exit status (see RunXq7Prog; 0 after the interactive loop).
int xq7main(const char* name);
int AskAndRun1Cmd();
// Runs "DO name". The result is the exit status: 0 when it ended normally (also
// by CANCEL, or Esc at the single-step prompt), 1 when it stopped on an error
// (the file not found included), 130 when Ctrl-C stopped it.
int RunXq7Prog(const std::string& name);
