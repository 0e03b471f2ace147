// The stack-code interpreter: the run loop with its thirteen built-in
// instructions, opcode dispatch, the standard error reports and the prompts.
#include "vm/run.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "db/db.h"
#include "shell/shell.h"
#include "support/files.h"
#include "support/stack.h"
#include "support/win.h"
#include "vm/console.h"
#include "vm/opcodes.h"
#include "vm/optable.h"

long g_runBudget = -1;
int errpc = 0;
std::string errstep;

constexpr int kMaxCalls = 49;
// Runs nest through DO, & and the expression evaluators. A program that nests
// without end is stopped after kMaxRunDepth runs, or earlier when the stack has
// less than kRunStackReserve bytes left for the next run and what its handlers
// need (compiling a command file, the screens), instead of overflowing it.
constexpr int kMaxRunDepth = 5000;
constexpr size_t kRunStackReserve = 1024 * 1024;
static int runDepth = 0;
constexpr int kMaxReadsPastEnd = 100;

Stack NewStack(int capacity) { return Stack(static_cast<size_t>(capacity + kStackSpare)); }
int StackCap(const Stack& stk) { return static_cast<int>(stk.size()) - kStackSpare; }

void SynErr(const std::string& detail) { SetErr("*** SYNTAX ERROR ***", detail); }
void ArgErr(const std::string& usage) { SetErr("ARG ERROR", usage); }

void IntErr(const std::string& detail) {
  char head[64];
  std::snprintf(head, sizeof head, "PC=%05d STEP=[", errpc);
  SetErr("INTERNAL ERROR", head + errstep + "] " + detail);
}

int DbChk() {
  if (dbOPEN(-1)) return 1;
  SetErr("NO DATABASE FILE IN USE", "");
  return 0;
}

int _popStk(int sp, Stack& stk, int n) {
  for (int i = 1; i <= n && sp - i >= 0; ++i) stk[sp - i].clear();
  return -n;
}

int RunInit() {
  dbInit();
  return 0;
}

int GetWordD(const std::string& text, int max, std::string& word) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  word.clear();
  while (i < text.size() && static_cast<int>(word.size()) < max) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!((c > '/' && c < 0x7F) || c == '$')) break;
    word += text[i++];
  }
  return static_cast<int>(i);
}

void SayLbl(const std::string& operand) {
  if (!operand.empty() && operand[0] == 'L') std::printf("[%04d]\n", std::atoi(operand.c_str() + 1));
}

int IL_JPX(int sp, Stack& stk, int& pc) {
  if (sp < 2) return -sp - 1;  // leaves the depth negative: reported as underflow
  int k = static_cast<int>(std::atof(stk[sp - 1].c_str()) + 0.5);
  int count = static_cast<int>(std::atof(stk[sp - 2].c_str()));
  if (count < 0 || count + 2 > sp) return -(count + 2);
  if (k >= 1 && k <= count) pc = std::atoi(stk[sp - 2 - count + (k - 1)].c_str());
  return _popStk(sp, stk, count + 2);
}

int AskStep() {
  static bool active = false;
  if (active) return 0;
  active = true;
  int result;
  for (;;) {
    std::printf("SINGLE STEP  Y:=STEP,  N:=KEYBOARD CMD,  ESC:=CANCEL");
    std::fflush(stdout);
    int k = OS_WaitKey();
    std::printf("\n");
    k &= 0x5F;
    if (k == 27) {
      result = 998;
      break;
    }
    if (k == 89) {
      result = 0;
      break;
    }
    AskAndRun1Cmd();
    if (OS_InputEnded()) {
      result = 998;
      break;
    }
  }
  active = false;
  return result;
}

int AskWait() {
  std::printf("WAITING");
  std::fflush(stdout);
  int k = OS_WaitKey();
  std::printf("\n");
  return k;
}

int doRunEx(const std::string& word, int sp, Stack& stk) {
  int lo = 0, hi = kOpCount - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = strcasecmp(word.c_str(), g_optable[mid].word);
    if (c == 0) return g_optable[mid].handler(sp, stk);
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  IntErr("doRunX 1");
  return 0;
}

// The truth of a value for JPF: its number truncated toward zero is not 0.
static bool isTrue(const std::string& v) { return std::trunc(std::atof(v.c_str())) != 0; }

static bool push(int& sp, Stack& stk, const std::string& v) {
  if (sp >= StackCap(stk)) {
    IntErr("STACK OVERFLOW");
    return false;
  }
  stk[sp++] = v;
  return true;
}

int doRun1(const Steps& steps, int sp, Stack& stk) {
  outcol = 0;
  if (runDepth >= kMaxRunDepth || OS_StackRoom() < kRunStackReserve) {
    SetErr("NESTING LIMIT VIOLATION EXCEEDED", "");
    return sp;
  }
  ++runDepth;
  errnum = 0;
  int pc = 0;
  int calls[kMaxCalls];
  int depth = 0;
  const int n = static_cast<int>(steps.size());
  std::string word;
  while (errnum == 0) {
    if (pc < 0 || pc >= n) break;  // a program without its END stops at its end
    if (g_runBudget >= 0 && g_runBudget-- == 0) {
      g_runBudget = 0;
      SetErr("INSTRUCTION BUDGET SPENT", "");
      break;
    }
    const std::string& ins = steps[pc];
    errstep = ins;
    errpc = pc;
    ++pc;
    if (g_opt[OPT_R1]) std::printf("%05d: %s\n", errpc, ins.c_str());
    size_t at = static_cast<size_t>(GetWordD(ins, 10, word));
    while (at < ins.size() && (ins[at] == ' ' || ins[at] == '\t' || ins[at] == '\r' || ins[at] == '\n')) ++at;
    const char* operand = ins.c_str() + at;
    if (word == "PUSH") {
      push(sp, stk, operand);
    } else if (word == "STOP" || word == "END") {
      errnum = 999;
    } else if (word == "LBL") {
      SayLbl(operand);
    } else if (word == "JP") {
      pc = std::atoi(operand);
    } else if (word == "JPF") {
      if (sp < 1) {
        IntErr("STACK UNDERFLOW");
        break;
      }
      if (!isTrue(stk[sp - 1])) pc = std::atoi(operand);
      sp += _popStk(sp, stk, 1);
    } else if (word == "JPX") {
      sp += IL_JPX(sp, stk, pc);
    } else if (word == "CMP") {
      sp += OpCmp(operand, sp, stk);
    } else if (word == "CALL") {
      if (depth == kMaxCalls) {
        SetErr("NESTING LIMIT VIOLATION EXCEEDED", "");
      } else {
        calls[depth++] = pc;
        pc = std::atoi(operand);
      }
    } else if (word == "RET") {
      if (depth == 0)
        IntErr("RET WITHOUT CALL");
      else
        pc = calls[--depth];
    } else if (word == "DUP") {
      int k = std::atoi(operand);
      if (k >= 1 && k <= sp) push(sp, stk, stk[sp - k]);
    } else if (word == "POP") {
      int k = std::atoi(operand);
      if (k < 0) {
        IntErr("BAD OPERAND");
      } else {
        if (k <= sp) _popStk(sp, stk, k);
        sp -= k;
      }
    } else if (word == ":") {
      if (g_opt[OPT_ECHO]) std::printf("%s\n", operand);
      if (g_opt[OPT_STEP]) errnum = AskStep();
    } else {
      int pastEnd = OS_ReadsPastEnd();
      sp += doRunEx(word, sp, stk);
      // Reads after the end of input get their neutral answer (an empty line, ESC),
      // so a program with a few pauses still runs to its end; one that keeps asking,
      // such as a menu loop waiting for its key, is stopped instead of looping for ever.
      if (OS_ReadsPastEnd() != pastEnd && OS_ReadsPastEnd() >= kMaxReadsPastEnd) SetErr("END OF INPUT", "");
      if (sp > StackCap(stk)) {
        IntErr("STACK OVERFLOW");
        sp = StackCap(stk);
      }
    }
    if (sp < 0) {
      IntErr("STACK UNDERFLOW");
      break;
    }
    if (g_opt[OPT_R1] && sp >= 1) std::printf("       stk[%d]=%s\n", sp - 1, stk[sp - 1].c_str());
  }
  --runDepth;
  if (errnum == 999) errnum = 0;
  return sp;
}

int doRun(const Steps& steps, Stack& stk) {
  int sp = doRun1(steps, 0, stk);
  for (int i = 0; i < sp && i < static_cast<int>(stk.size()); ++i) stk[i].clear();
  FpCloseAll();
  return 0;
}
