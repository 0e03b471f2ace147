// The error state of the running command and the stop causes.
#include "core/error.h"

int errnum = 0;
std::optional<std::string> errmsg;
StopCause g_stopCause = STOP_NONE;
int g_quit = 0;

static unsigned raised = 0;

int SetErr(const std::string& message, const std::string& detail) {
  if (g_stopCause != STOP_NONE) return -1;
  // Counted before the pending test, so ErrSince also sees a refused error; the stop test above
  // returns first and counts nothing.
  ++raised;
  if (errnum != 0) return -1;
  errmsg = message + " " + detail;
  errnum = 1;
  return 0;
}

void SetErrShown() {
  ++raised;
  errnum = 1;
}

void ErrClear() {
  errnum = 0;
  errmsg.reset();
}

void SynErr(const std::string& detail) { SetErr("*** SYNTAX ERROR ***", detail); }
void ArgErr(const std::string& usage) { SetErr("ARG ERROR", usage); }

unsigned ErrMark() { return raised; }

ErrScope::ErrScope() : mark(raised), num(errnum), msg(errmsg) {}

// The counter goes back as well, so an ErrSince outside the scope does not notice errors raised
// inside it.
ErrScope::~ErrScope() {
  raised = mark;
  errnum = num;
  errmsg = std::move(msg);
}
