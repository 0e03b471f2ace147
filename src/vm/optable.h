// The opcode table: the one list of the instruction words the compiler may emit
// and the run loop executes, with what each does to the value stack.
// Calls the opcode handlers (it names them).
#pragma once
#include <span>
#include <string_view>

#include "vm/run.h"

// How the run loop executes a row: through its handler, or as one of the
// instructions it runs itself (they need the program counter or the operand).
enum OpKind : unsigned char {
  OK_HANDLER,
  OK_PUSH,
  OK_STOP,  // STOP and END
  OK_LBL,
  OK_JP,
  OK_JPF,
  OK_JPX,
  OK_CMP,
  OK_CALL,
  OK_RET,
  OK_DUP,
  OK_POP,
  OK_MARK,  // ":", the source marker
};

struct OpEntry {
  const char* word;
  OpKind kind;
  OpHandler handler;  // null for the instructions the run loop runs itself
  int needs;          // values the instruction takes from the stack at least; checked before it runs
  const char* effect; // the stack effect: what it takes (deepest first) -- what it leaves
};

// The rows, sorted by word as a case-insensitive comparison orders them.
std::span<const OpEntry> OpTable();

// The row of an instruction word, or -1. The run loop's own words match only as
// written (upper case); handler words match in any case.
int OpFind(std::string_view word);

// Whether a row's handler can wait for the user (a key, a line, a screen) or runs
// a whole program: the run loop keeps no file locked across such a step.
bool OpWaitsLong(const OpEntry& e);
