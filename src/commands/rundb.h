// Shared pieces of the record commands: the FOR condition, the scoped walk and the
// record line. Calls the work areas, the compiler (doEval), the evaluators and
// the console output.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vm/run.h"

// A FOR condition or listed expression compiled once and run per record.
struct RecExpr {
  Steps code;
  bool ok = false;
  bool always = false;  // the condition of a command without FOR: nothing to run
};
// The condition the compiler gives a command without FOR: it always holds.
constexpr const char* kNoCondition = "1=1";
// Compiles an expression text; a text that is no expression raises a syntax error.
RecExpr CompileRecExpr(const std::string& text);
// Runs the expression on the current record; false when it left no value.
bool RunRecExpr(const RecExpr& e, std::string& value);
// The same for the number of the value, read without forming its text.
bool RunRecNumber(const RecExpr& e, double& x);
// A FOR condition: as CompileRecExpr, a blank text holding on every record.
RecExpr CompileFor(const std::string& text);
// The condition holds on the current record: its value is true. An error inside the
// condition leaves errnum set.
bool CondHolds(const RecExpr& cond);

// Walks the scope (start record, count) of the selected area and calls act on each
// record where the condition holds; stops early on an error (errnum set, by the
// condition or by act). 0, or -1 when the condition does not compile. This is the
// one FOR-walk: every command that visits a scope goes through it.
int ScopedWalk(const std::string& forText, int start, int count, const std::function<void()>& act);
// The same walk with a condition compiled beforehand (CompileFor), for a command
// that must check its condition before it creates anything.
int ScopedWalk(const RecExpr& cond, int start, int count, const std::function<void()>& act);

// The record line of LIST and DISPLAY: number, deletion mark, then the displayed
// values, or every field's raw text when values is empty.
void RecordLine(const std::vector<std::string>* values);

