// The error state of the running command and the stop causes.
#include "core/error.h"

// Keeps the first error of a command until it is cleared, while later ones only raise the counter.
int errnum = 0;
std::optional<std::string> errmsg;
StopCause g_stopCause = STOP_NONE;
int g_quit = 0;

unsigned g_errorsRaised = 0;

// Returns 0 only when the message was stored; after a stop cause, not even the counter moves.
int SetErr(const std::string& message, const std::string& detail) {
  if (g_stopCause != STOP_NONE) return -1;
  ++g_errorsRaised;
  if (errnum != 0) return -1;
  errmsg = message + " " + detail;
  errnum = 1;
  return 0;
}

void SetErrShown() {
  ++g_errorsRaised;
  errnum = 1;
}

void ErrClear() {
  errnum = 0;
  errmsg.reset();
}

void SynErr(const std::string& detail) { SetErr("*** SYNTAX ERROR ***", detail); }
void ArgErr(const std::string& usage) { SetErr("ARG ERROR", usage); }

ErrScope::ErrScope() : mark(g_errorsRaised), num(errnum), msg(errmsg) {}

// Errors raised within the scope vanish, their count included.
ErrScope::~ErrScope() {
  g_errorsRaised = mark;
  errnum = num;
  errmsg = std::move(msg);
}
