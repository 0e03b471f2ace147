// Start-up, the interactive command loop, the one-shot run of a command file and
// the error convention shared by every module.
#include "shell/shell.h"

#include <cstdio>
#include <vector>

#include "compiler/compile.h"
#include "compiler/misc_lex.h"
#include "db/db.h"
#include "support/files.h"
#include "support/lineedit.h"
#include "support/win.h"
#include "vm/run.h"

int errnum = 0;
std::optional<std::string> errmsg;
int g_quit = 0;
int g_opt[OPT_COUNT];
std::optional<std::string> g_optval[OPT_COUNT];

constexpr int kMaxCmdLines = 1000;
constexpr int kMaxCmdSteps = 10000;
constexpr int kCmdStack = 101;

int SetErr(const std::string& message, const std::string& detail) {
  if (errnum != 0) return -1;
  errmsg = message + " " + detail;
  errnum = 1;
  return 0;
}

int SayErr2() {
  if (errmsg) std::printf("%s\n", errmsg->c_str());
  std::fflush(stdout);
  return 0;
}

int AppVersion() {
  std::printf("XQ7 Version %d.%02d.%05d\n", 2, 40, 299);
  std::printf("An interpreter for a database command language. Free to use, without warranty.\n");
  std::fflush(stdout);
  return 0;
}

// Runs a compiled program and writes the error it recorded, if any.
static void runAndReport(int rc, const Steps& steps) {
  if (rc == 0) {
    Stack stk = NewStack(kCmdStack);
    doRun(steps, stk);
  }
  // A command stopped by an error inside a REPLACE leaves nothing of it in the
  // record buffer, where a later write would store it.
  dbAbandon();
  if (errnum != 0) {
    SayErr2();
    // Written once: a keyboard command run from the single-step prompt must not
    // leave its message for the command that is being stepped.
    errmsg.reset();
  }
}

int AskAndRun1Cmd() {
  std::vector<std::string> lines;
  Steps steps;
  const char* prompt = ".";
  int rc = 1;
  errmsg.reset();
  for (;;) {
    if (static_cast<int>(lines.size()) >= kMaxCmdLines) {
      SetErr("BLOCK TOO LONG", "");
      rc = 1;
      break;
    }
    std::string line;
    if (!OS_EditLine(std::string(prompt) + " ", line, LINE_COMMAND)) {
      // End of input: nothing more will come, so the command is dropped and the
      // loop ends the program.
      std::printf("\n");
      std::fflush(stdout);
      g_quit = 1;
      return 0;
    }
    lines.push_back(line);
    rc = doCompile(0, static_cast<int>(lines.size()), lines, kMaxCmdSteps, steps);
    if (rc == -2) {
      prompt = ">";
      continue;
    }
    break;
  }
  runAndReport(rc, steps);
  return 0;
}

int RunXq7Prog(const std::string& name) {
  std::vector<std::string> lines{"DO " + name};
  Steps steps;
  errmsg.reset();
  int rc = doCompile(0, 1, lines, kMaxCmdSteps, steps);
  runAndReport(rc, steps);
  return 0;
}

// True when the name is one identifier token that is no keyword: what a
// statement takes as a bare file name.
static bool isOneName(const std::string& name) {
  Tokens t;
  return prog2tkn(name, 2, t) == 1 && t.typ[0] == TK_ID;
}

int xq7main(const char* name) {
  LE_SetBareNameCheck(isOneName);
  for (int i = 0; i < OPT_COUNT; ++i) {
    g_opt[i] = 0;
    g_optval[i].reset();
  }
  for (int o : {OPT_CONSOLE, OPT_COLON, OPT_INTENSITY, OPT_TALK, OPT_SCREEN}) g_opt[o] = 1;
  FpCloseAll();
  RunInit();
  if (name) {
    g_quit = 0;
    RunXq7Prog(name);
  } else {
    std::printf("\n");
    AppVersion();
    std::printf("\nType 'HELP', 'HELP XQ7', or a command.\n");
    g_quit = 0;
    while (!g_quit) AskAndRun1Cmd();
  }
  // Tables still open are closed, so that their headers are brought up to date.
  dbReset();
  FpCloseAll();
  std::fflush(stdout);
  return 0;
}
