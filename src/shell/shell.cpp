// Start-up, the interactive command loop and the one-shot run of a command file.
#include "shell/shell.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#include "compiler/compile.h"
#include "compiler/tokenizer.h"
#include "core/result.h"
#include "db/db.h"
#include "support/files.h"
#include "support/lineedit.h"
#include "support/wholefile.h"
#include "support/terminal.h"
#include "vm/run.h"

constexpr int kMaxCmdLines = 1000;
constexpr int kMaxCmdSteps = 10000;
constexpr int kCmdStack = 101;

// Writes the pending message and a line end.
static void sayPendingError() {
  if (errmsg) std::printf("%s\n", errmsg->c_str());
  std::fflush(stdout);
}

int AppVersion() {
  std::printf("XQ7 Version %d.%02d.%05d\n", 2, 40, 299);
  std::printf("An interpreter for a database command language. Free to use, without warranty.\n");
  std::fflush(stdout);
  return 0;
}

// A command starts with no error pending and nothing stopping its runs.
static void newCommand() {
  ErrClear();
  g_stopCause = STOP_NONE;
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
    sayPendingError();
    // Written once: a keyboard command run from the single-step prompt must not
    // leave its message for the command that is being stepped.
    errmsg.reset();
  }
}

static int askAndRun1Cmd() {
  std::vector<std::string> lines;
  Steps steps;
  const char* prompt = ".";
  int rc = 1;
  newCommand();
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
    if (OS_TakeInterrupt()) {
      // Ctrl-C gives up the command being typed, also a block of several lines.
      std::printf("\n");
      std::fflush(stdout);
      return 0;
    }
    lines.push_back(line);
    rc = doCompile(0, static_cast<int>(lines.size()), lines, kMaxCmdSteps, steps);
    if (rc == RC_MORE_LINES) {
      prompt = ">";
      continue;
    }
    break;
  }
  runAndReport(rc, steps);
  return 0;
}

static int runXq7Prog(const std::string& name) {
  std::vector<std::string> lines{"DO " + name};
  Steps steps;
  newCommand();
  int rc = doCompile(0, 1, lines, kMaxCmdSteps, steps);
  runAndReport(rc, steps);
  if (g_stopCause == STOP_INTERRUPT) return 130;
  if (g_stopCause == STOP_CANCEL || errnum == 0) return 0;
  return 1;
}

// Memory ran out somewhere in a command: it stops there. What it had built is
// released on the way out; tables and indexes keep what their last completed
// write left, and a record in the middle of a REPLACE goes back to its
// before-image, so that no later write stores half of it.
static void outOfMemory() {
  dbAbandon();
  StopCause cause = g_stopCause;  // kept for the exit status
  newCommand();
  SetErr("OUT OF MEMORY", "");
  sayPendingError();
  errmsg.reset();
  g_stopCause = cause;
}

template <class Command>
static int guarded(Command command) {
  try {
    return command();
  } catch (const std::bad_alloc&) {
    outOfMemory();
  } catch (const std::length_error&) {
    outOfMemory();  // a text or list longer than any allocation can be
  }
  return 0;
}

int AskAndRun1Cmd() { return guarded(askAndRun1Cmd); }

int RunXq7Prog(const std::string& name) {
  return guarded([&] { return runXq7Prog(name); });
}

// True when the name is one identifier token that is no keyword: what a
// statement takes as a bare file name.
static bool isOneName(const std::string& name) {
  Tokens t;
  return prog2tkn(name, 2, t) == 1 && t.typ[0] == TK_ID;
}

int xq7main(const char* name) {
  LE_SetBareNameCheck(isOneName);
  SetKeyboardCommand(AskAndRun1Cmd);
  OptInit();
  RunInit();
  WholeSweep(".");  // temporaries a killed run left behind
  int status = 0;
  if (name) {
    g_quit = 0;
    status = RunXq7Prog(name);
  } else {
    std::printf("\n");
    AppVersion();
    std::printf("\nType 'HELP', 'HELP XQ7', or a command.\n");
    g_quit = 0;
    while (!g_quit) AskAndRun1Cmd();
  }
  // Tables still open are closed, so that their headers are brought up to date.
  dbReset();
  std::fflush(stdout);
  return status;
}
