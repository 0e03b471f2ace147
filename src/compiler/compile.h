// The compile driver: source lines to linked stack code, and expression texts to
// unlinked code for run-time evaluation.
// Calls the tokenizer, the grammar, the address table, the memory variables (names for
// the listings), support and the error state.
#pragma once
#include <string>
#include <vector>
#include "vm/run.h"

extern std::string curline;  // the source line being compiled, for messages
extern int curlineno;        // its index among the source lines, from 0

// 0 compiled and linked; 1 error reported; -1 tokens left over (reported);
// -2 source incomplete (open TEXT or block; nothing reported).
int doCompile(int markers, int count, std::vector<std::string>& lines, int max, Steps& steps);
// 0 compiled (or blank text: empty program); 1 not an expression or too long; -1 leftovers.
int doEval(const std::string& text, int max, Steps& steps);
// True when compiled expression code only computes a value: constants, operators,
// reads of fields and variables, and the functions without effects. A program,
// a keyboard read, a file listing or a text evaluated as code (EVAL, TYPE, "&")
// makes it false.
bool PureExpr(const Steps& steps);
void fail(const std::string& text);
void saySteps(const Steps& steps);
int Pass1(Steps& steps);
void Pass2(const std::string& prefix, const std::string& newPrefix, Steps& steps);
