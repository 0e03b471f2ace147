// The opcodes of the screen statements: CLS, CLGETS, CLEOL, SAY, GET, READ,
// EDIT, BROWSE and MDCOMM, and CLALL, which clears the GETs with the memory
// variables and work areas (declared with the other handlers in vm/opcodes.h).
// Calls the screen modules below it, the evaluators, the memory variables, the
// work areas, the value layer and support.
#pragma once
#include <string>

// The file READ runs first under SET FORMAT TO: the option's text with ".fmt"
// added when it has no extension; empty when no format is set.
std::string FormatFile();
