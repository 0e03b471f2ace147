// The stack-code interpreter: runs compiled programs and dispatches opcode words.
#pragma once
#include <string>
#include <vector>

// A compiled program: one instruction text per entry, the last one "END".
using Steps = std::vector<std::string>;

// The value stack. A stack made by NewStack(n) holds n values; entries beyond the
// depth are unused. Handlers receive the depth sp, find their operands at sp-1 and
// below, write results from sp-k on, and return the change of the depth.
using Stack = std::vector<std::string>;
using OpHandler = int (*)(int sp, Stack& stk);

// Room every stack keeps above its capacity, so that a handler may write its
// results before the interpreter checks the depth against the capacity.
constexpr int kStackSpare = 8;
Stack NewStack(int capacity);
int StackCap(const Stack& stk);

// For test harnesses that run arbitrary programs (the fuzzers): when not negative,
// the number of instructions every run may still execute; at 0 each run stops with
// an error. -1 (the default): no limit.
extern long g_runBudget;

extern int errpc;            // index of the instruction being executed
extern std::string errstep;  // its text

int doRun(const Steps& steps, Stack& stk);
int doRun1(const Steps& steps, int sp, Stack& stk);
int doRunEx(const std::string& word, int sp, Stack& stk);
int GetWordD(const std::string& text, int max, std::string& word);
int IL_JPX(int sp, Stack& stk, int& pc);
void SayLbl(const std::string& operand);
int AskStep();
int AskWait();

void SynErr(const std::string& detail);
void ArgErr(const std::string& usage);
void IntErr(const std::string& detail);
int DbChk();
int _popStk(int sp, Stack& stk, int n);
int RunInit();
