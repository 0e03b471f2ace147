// The error state of the running command and what stops its runs. Every module
// records its errors here (SetErr and the standard reports) and reads them back
// (errnum, errmsg); the run loop stops on them and on the stop causes below.
// The bottom of the program: calls nothing else of it.
#pragma once
#include <optional>
#include <string>

// 1 while an error is pending, 0 otherwise. Cleared only when a command starts
// (ErrClear): a nested run or compile leaves an error of its caller in place.
extern int errnum;
// The message of the pending error; none for an error that wrote its own text.
extern std::optional<std::string> errmsg;

// Records "message detail" and sets errnum to 1. Refused (-1) while an error is
// pending, so the first error of a command is the one reported, and while the
// runs are stopping (STOP, RETURN, CANCEL, Esc, Ctrl-C), when nothing is reported.
int SetErr(const std::string& message, const std::string& detail);
// An error whose text was written already (a link error, a table that did not
// open): it stops the runs as any error does and leaves no message to write.
void SetErrShown();
// A new command starts: no error pending, no message.
void ErrClear();

// The standard reports.
void SynErr(const std::string& detail);  // "*** SYNTAX ERROR ***"
void ArgErr(const std::string& usage);   // "ARG ERROR" with the function's usage

// Every error raised counts, also one refused because another was pending: a
// run or a compile begun while an error is pending (an index key computed after
// a failed write) still stops at its own first error and can tell it happened.
// (g_errorsRaised: the count; the run loop reads it at every step.)
extern unsigned g_errorsRaised;
inline unsigned ErrMark() { return g_errorsRaised; }
inline bool ErrSince(unsigned mark) { return ErrMark() != mark; }

// Errors raised while an ErrScope lives stay inside it: when it ends, the error
// state is again what it was when it began. For the tests that may fail without
// failing the command (TYPE3, compiling a key read from an index file) and for
// the keyboard command of the single-step prompt, which reports its own error.
struct ErrScope {
  ErrScope();
  ~ErrScope();
  ErrScope(const ErrScope&) = delete;
  ErrScope& operator=(const ErrScope&) = delete;
  bool failed() const { return ErrSince(mark); }  // an error was raised inside

  unsigned mark;
  int num;
  std::optional<std::string> msg;
};

// What stops the runs besides an error.
enum StopCause {
  STOP_NONE,
  STOP_END,        // STOP, END, RETURN: ends the current run only; its caller goes on
  STOP_CANCEL,     // CANCEL: every run up to the prompt
  STOP_ESCAPE,     // Esc at the single-step prompt: every run up to the prompt
  STOP_INTERRUPT,  // Ctrl-C: every run up to the prompt, and the program's exit status
};
// Set by the run loop and the handlers; STOP_END is cleared by the run it ends,
// the others stay until the next command starts.
extern StopCause g_stopCause;

// Nonzero ends the interactive loop after the current command (QUIT).
extern int g_quit;
