// The working environment: SET, command files and the evaluators that compile and
// run expression texts at run time, among them the key expressions of the
// indexes, which the table layer reaches through the hooks installed here
// (db/dbhooks.h) together with the output of its reports. Calls the compiler,
// the run loop, the value layer and support.
#pragma once
#include <string>
#include "vm/run.h"

// Compiles and runs a command file; -1 when it cannot be read.
int DoFile(const std::string& path);

// Compiles and runs an expression text. 0 with the value in result, cut to
// size - 1 characters when size is 1 or more (index keys), whole when size is
// 0; -1 when it is no expression (blank included) or leaves not exactly one value.
int EvalExpr(const std::string& text, int size, std::string& result);

// Runs an expression program compiled before with doEval. 0 with the value in
// result, or -1 with result empty. The program is kept for the next run.
int RunExpr(const Steps& program, std::string& result);
// RunExpr with the value as the run left it (a number stays a number).
int RunExprValue(const Steps& program, Value& result);
// RunExprValue for a condition: true when the run went through (errnum 0) and
// left one value that is true.
bool RunExprTrue(const Steps& program);
// RunExprValue for a sum: the number of the one value left (ValNum); false when
// the run left another number of values.
bool RunExprNumber(const Steps& program, double& x);
