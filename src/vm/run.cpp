// The stack-code interpreter: the run loop with its thirteen built-in
// instructions, opcode dispatch, the standard error reports and the prompts.
#include "vm/run.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/error.h"
#include "core/options.h"
#include "db/db.h"
#include "db/filelock.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/stack.h"
#include "support/terminal.h"
#include "vm/console.h"
#include "vm/opcodes.h"
#include "vm/optable.h"
#include "vm/values.h"

long g_runBudget = -1;
int errpc = 0;
const std::string* errstep = nullptr;
// The text of the last instruction of a finished run, which errstep then names.
static std::string lastStep;

constexpr int kMaxCalls = 49;
// Runs nest through DO, & and the expression evaluators. A program that nests
// without end is stopped after kMaxRunDepth runs, or earlier when the stack has
// less than kRunStackReserve bytes left for the next run and what its handlers
// need (compiling a command file, the screens), instead of overflowing it.
constexpr int kMaxRunDepth = 5000;
constexpr size_t kRunStackReserve = 1024 * 1024;
static int runDepth = 0;
constexpr int kMaxReadsPastEnd = 100;

Stack NewStack(int capacity) { return Stack{std::vector<Value>(static_cast<size_t>(capacity + kStackSpare))}; }

std::string& Stack::operator[](size_t i) {
  Value& v = cell[i];
  ValText(v);
  v.hasNum = v.hasTyp = false;
  return v.text;
}

const std::string& Stack::operator[](size_t i) const { return ValText(const_cast<Value&>(cell[i])); }
int StackCap(const Stack& stk) { return static_cast<int>(stk.size()) - kStackSpare; }

void IntErr(const std::string& detail) {
  char head[64];
  std::snprintf(head, sizeof head, "PC=%05d STEP=[", errpc);
  SetErr("INTERNAL ERROR", head + (errstep ? *errstep : std::string()) + "] " + detail);
}

int DbChk() {
  if (dbOPEN(-1)) return 1;
  SetErr("NO DATABASE FILE IN USE", "");
  return 0;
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

static void sayLabel(const std::string& operand) {
  if (!operand.empty() && operand[0] == 'L') std::printf("[%04d]\n", std::atoi(operand.c_str() + 1));
}

// JPX, the computed jump: to the index-th of count addresses below them on the
// stack (pc unchanged when the index is out of range). The compiler never emits
// it, nor CALL, RET and DUP: the run loop keeps them for hand-built programs.
static int computedJump(int sp, Stack& stk, int& pc) {
  if (sp < 2) return -sp - 1;  // leaves the depth negative: reported as underflow
  int k = static_cast<int>(std::atof(stk[sp - 1].c_str()) + 0.5);
  int count = static_cast<int>(std::atof(stk[sp - 2].c_str()));
  if (count < 0 || count + 2 > sp) return -(count + 2);
  if (k >= 1 && k <= count) pc = std::atoi(stk[sp - 2 - count + (k - 1)].c_str());
  return PopOperands(sp, stk, count + 2);
}

static int (*keyboardCommand)() = nullptr;

void SetKeyboardCommand(int (*command)()) { keyboardCommand = command; }

StopCause AskStep() {
  static bool active = false;
  if (active) return STOP_NONE;
  active = true;
  flLetGoKept();  // nothing stays locked while the question waits
  StopCause result;
  for (;;) {
    std::printf("SINGLE STEP  Y:=STEP,  N:=KEYBOARD CMD,  ESC:=CANCEL");
    std::fflush(stdout);
    int k = OS_WaitKey();
    std::printf("\n");
    if (g_interrupt) {
      result = STOP_NONE;  // Ctrl-C: the run loop stops at once, and says so
      break;
    }
    k &= 0x5F;
    if (k == 27) {
      result = STOP_ESCAPE;
      break;
    }
    if (k == 89) {
      result = STOP_NONE;
      break;
    }
    if (keyboardCommand) {
      // The typed command reports its own error, which ends only that command.
      ErrScope own;
      keyboardCommand();
    }
    // Ctrl-C in the typed command stops the program being stepped as well.
    if (OS_InputEnded() || g_stopCause == STOP_INTERRUPT) {
      result = STOP_ESCAPE;
      break;
    }
    g_stopCause = STOP_NONE;  // a CANCEL typed here ended only that command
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

// The relations of CMP, in the order of the operator's table.
static int relationOf(std::string_view operand) {
  static const char* const rels[] = {"LE", "GE", "NE", "EQ", "LT", "GT"};
  for (int i = 0; i < 6; ++i)
    if (operand == rels[i]) return i;
  return -1;
}

enum StepGroup : unsigned char { G_TYPED = 1, G_TYPED_CMP, G_GETV, G_STORE, G_BRANCH };

// A new GroupPart for the group step st begins.
static GroupPart& newPart(const Steps& steps, Step& st) {
  st.part = static_cast<int>(steps.parts.size());
  return steps.parts.emplace_back();
}

// Reads every step once: its row of the opcode table and its operand.
static void decode(const Steps& steps) {
  std::span<const OpEntry> table = OpTable();
  steps.decoded.assign(steps.size(), Step());
  steps.parts.clear();
  std::string word;
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string& ins = steps[i];
    Step& st = steps.decoded[i];
    size_t at = static_cast<size_t>(GetWordD(ins, 10, word));
    while (at < ins.size() && (ins[at] == ' ' || ins[at] == '\t' || ins[at] == '\r' || ins[at] == '\n')) ++at;
    // The operand as a C string: it ends at a NUL byte, as it always has.
    std::string operand(ins.c_str() + at);
    st.op = OpFind(word);
    if (st.op < 0) continue;
    const OpEntry& row = table[static_cast<size_t>(st.op)];
    st.kind = row.kind;
    st.handler = row.handler;
    st.needs = row.needs;
    // A step that waits for the user keeps no file locked.
    st.holdsFiles = !OpWaitsLong(row);
    switch (st.kind) {
      case OK_PUSH: st.operand = ValueOf(std::move(operand)); break;
      case OK_LBL:
      case OK_MARK: st.operand.text = std::move(operand); break;
      case OK_CMP: st.n = relationOf(operand); break;
      default: st.n = std::atoi(operand.c_str()); break;
    }
  }
  auto handlerAt = [&](size_t i) { return i < steps.size() ? steps.decoded[i].handler : nullptr; };
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    Step& st = steps.decoded[i];
    if (st.kind == OK_CMP && steps.decoded[i + 1].kind == OK_JPF) st.group = G_BRANCH;
    if (st.kind != OK_PUSH) continue;
    if (handlerAt(i + 1) == OpS2N && st.operand.hasTyp) {
      // A literal compared at once is compared where it stands, never pushed.
      st.group = i + 2 < steps.size() && steps.decoded[i + 2].kind == OK_CMP ? G_TYPED_CMP : G_TYPED;
      GroupPart& g = newPart(steps, st);
      g.typed = st.operand;
      ValS2N(g.typed);
    } else if (i + 2 < steps.size() && steps[i + 1] == "PUSH 1" && (handlerAt(i + 2) == OpGetV || handlerAt(i + 2) == OpStore)) {
      st.group = handlerAt(i + 2) == OpGetV ? G_GETV : G_STORE;
      GroupPart& g = newPart(steps, st);
      g.name = st.operand.text;
      strUpper(g.name);
    }
  }
}

// Runs the group a PUSH begins as one step; false (nothing done) when the group
// would stop with an error on the stack's room or depth, which the steps one
// by one then report.
static bool runGroup(const Step& st, const Steps& steps, int& pc, int& sp, Stack& stk) {
  int room = StackCap(stk) - sp;
  const bool typed = st.group == G_TYPED || st.group == G_TYPED_CMP;
  const bool takesOperand = st.group == G_STORE || st.group == G_TYPED_CMP;
  if (room < (typed ? 1 : 2) || (takesOperand && sp < 1)) return false;
  // The group's last step is the one executing, for the messages.
  errpc = st.group == G_TYPED ? pc : pc + 1;
  errstep = &steps[static_cast<size_t>(errpc)];
  pc = errpc + 1;
  GroupPart& g = steps.parts[static_cast<size_t>(st.part)];
  switch (st.group) {
    case G_TYPED: stk.cell[static_cast<size_t>(sp++)] = g.typed; break;
    case G_TYPED_CMP: CmpValues(steps.decoded[static_cast<size_t>(errpc)].n, stk.cell[static_cast<size_t>(sp - 1)], g.typed); break;
    case G_GETV: GetFValFound(g.name, g.found, 0, 0, stk.cell[static_cast<size_t>(sp++)]); break;
    default: {
      Value& value = stk.cell[static_cast<size_t>(sp - 1)];
      PutValFound(g.name, g.found, 0, 0, value);
      if (Talk()) SayValueLine(value);
      sp += PopOperands(sp, stk, 1);
    }
  }
  return true;
}

static bool push(int& sp, Stack& stk, const Value& v) {
  if (sp >= StackCap(stk)) {
    IntErr("STACK OVERFLOW");
    return false;
  }
  stk.cell[static_cast<size_t>(sp++)] = v;
  return true;
}

// JPF: to target when the value on top is false (its number truncated toward
// zero is 0); the value is taken off.
static int branchIfFalse(int target, int sp, Stack& stk, int& pc) {
  if (std::trunc(ValNum(stk.cell[static_cast<size_t>(sp - 1)])) == 0) pc = target;
  return PopOperands(sp, stk, 1);
}

// The JPF after the CMP that has just run (pc is at the JPF), run in the same turn
// when nothing traces or counts the steps and the comparison went through.
static void branchAfterCmp(const Steps& steps, int& pc, int& sp, Stack& stk) {
  errstep = &steps[static_cast<size_t>(pc)];
  errpc = pc++;
  sp += branchIfFalse(steps.decoded[static_cast<size_t>(errpc)].n, sp, stk, pc);
}

// Ctrl-C stops every run up to the prompt, as CANCEL does, and says so on a
// line of its own (after the "^C" a terminal shows, or the output of "??").
static void stopInterrupted() {
  OS_TakeInterrupt();
  if (outcol != 0 || OS_LineEditing()) std::printf("\n");
  std::printf("*** INTERRUPTED ***\n");
  std::fflush(stdout);
  g_stopCause = STOP_INTERRUPT;
}

// Set by doRun for the run it starts: the runs of commands and command files stop
// on Ctrl-C. An expression's run (a key, a FOR condition) is part of one
// instruction of its program and never stops on it, so no record or index write
// is left half done.
static bool nextRunIsProgram = false;

int doRun1(const Steps& steps, int sp, Stack& stk) {
  const bool program = std::exchange(nextRunIsProgram, false);
  outcol = 0;
  if (runDepth >= kMaxRunDepth || OS_StackRoom() < kRunStackReserve) {
    SetErr("NESTING LIMIT VIOLATION EXCEEDED", "");
    return sp;
  }
  ++runDepth;
  // Also when the run is left by an exception (memory ran out).
  struct Leave {
    ~Leave() { --runDepth; }
  } leave;
  // The run stops at its own first error, also when its caller has one pending,
  // and at any stop cause.
  const unsigned errs = ErrMark();
  if (steps.decoded.size() != steps.size()) decode(steps);
  const Step* code = steps.decoded.data();
  int pc = 0;
  int calls[kMaxCalls];
  int depth = 0;
  const int n = static_cast<int>(steps.size());
  while (!ErrSince(errs) && g_stopCause == STOP_NONE) {
    // -- Ctrl-C: a program run stops here, between two instructions --
    if (program && g_interrupt) {
      stopInterrupted();
      break;
    }
    if (static_cast<unsigned>(pc) >= static_cast<unsigned>(n)) break;  // a program without its END stops at its end
    if (g_runBudget >= 0 && g_runBudget-- == 0) {
      g_runBudget = 0;
      SetErr("INSTRUCTION BUDGET SPENT", "");
      break;
    }
    // A source marker does nothing unless it is echoed, stepped or traced: the
    // step after it runs in the same turn.
    const Step* at = &code[pc];
    if (at->kind == OK_MARK && pc + 1 < n && !(g_opt[OPT_ECHO] || g_opt[OPT_STEP] || g_opt[OPT_R1]) && g_runBudget < 0)
      at = &code[++pc];
    const Step& st = *at;
    errstep = &steps[static_cast<size_t>(pc)];
    errpc = pc;
    ++pc;
    if (g_opt[OPT_R1]) std::printf("%05d: %s\n", errpc, steps[static_cast<size_t>(errpc)].c_str());
    if (st.kind != OK_HANDLER && sp < st.needs) {
      // The run loop's own instructions report an underflow as a depth below 0 is.
      IntErr("STACK UNDERFLOW");
      break;
    }
    switch (st.kind) {
      case OK_PUSH:
        if (st.group == 0 || g_opt[OPT_R1] || g_runBudget >= 0 || !runGroup(st, steps, pc, sp, stk)) {
          push(sp, stk, st.operand);
        } else if (!ErrSince(errs) && !(program && g_interrupt)) {
          // What follows a group that went through runs in the same turn: the JPF
          // after its CMP, or the END of the run.
          if (st.group == G_TYPED_CMP && code[pc - 1].group == G_BRANCH) {
            branchAfterCmp(steps, pc, sp, stk);
          } else if (pc < n && code[pc].kind == OK_STOP && g_stopCause == STOP_NONE) {
            errstep = &steps[static_cast<size_t>(pc)];
            errpc = pc++;
            g_stopCause = STOP_END;
          }
        }
        break;
      case OK_STOP: g_stopCause = STOP_END; break;
      case OK_LBL: sayLabel(st.operand.text); break;
      case OK_JP: pc = st.n; break;
      case OK_JPF: sp += branchIfFalse(st.n, sp, stk, pc); break;
      case OK_JPX: sp += computedJump(sp, stk, pc); break;
      case OK_CMP:
        sp += OpCmp(st.n, sp, stk);
        // The JPF after it runs in the same turn when nothing traces or counts the
        // steps and the comparison went through.
        if (st.group == G_BRANCH && !g_opt[OPT_R1] && g_runBudget < 0 && !ErrSince(errs) && !(program && g_interrupt))
          branchAfterCmp(steps, pc, sp, stk);
        break;
      // CALL, RET and DUP (and JPX above) are never emitted by the compiler; they
      // are kept for hand-built programs.
      case OK_CALL:
        if (depth == kMaxCalls) {
          SetErr("NESTING LIMIT VIOLATION EXCEEDED", "");
        } else {
          calls[depth++] = pc;
          pc = st.n;
        }
        break;
      case OK_RET:
        if (depth == 0)
          IntErr("RET WITHOUT CALL");
        else
          pc = calls[--depth];
        break;
      case OK_DUP:
        if (st.n >= 1 && st.n <= sp) {
          Value copy = stk.cell[static_cast<size_t>(sp - st.n)];
          push(sp, stk, copy);
        }
        break;
      case OK_POP:
        if (st.n < 0) {
          IntErr("BAD OPERAND");
        } else {
          if (st.n <= sp) PopOperands(sp, stk, st.n);
          sp -= st.n;
        }
        break;
      case OK_MARK:
        if (g_opt[OPT_ECHO]) std::printf("%s\n", st.operand.text.c_str());
        if (g_opt[OPT_STEP]) g_stopCause = AskStep();
        break;
      default: {
        if (!st.handler) {
          IntErr("doRunX 1");
          break;
        }
        if (sp < st.needs) {
          IntErr("1");
          break;
        }
        int pastEnd = OS_ReadsPastEnd();
        {
          // The files a step reads stay locked until the step ends, not from one
          // record to the next.
          FileHold hold(st.holdsFiles);
          sp += st.handler(sp, stk);
        }
        flStepDone();
        // Reads after the end of input get their neutral answer (an empty line, ESC),
        // so a program with a few pauses still runs to its end; one that keeps asking,
        // such as a menu loop waiting for its key, is stopped instead of looping for ever.
        if (OS_ReadsPastEnd() != pastEnd && OS_ReadsPastEnd() >= kMaxReadsPastEnd) SetErr("END OF INPUT", "");
        if (sp > StackCap(stk)) {
          IntErr("STACK OVERFLOW");
          sp = StackCap(stk);
        }
      }
    }
    if (sp < 0) {
      IntErr("STACK UNDERFLOW");
      break;
    }
    if (g_opt[OPT_R1] && sp >= 1) std::printf("       stk[%d]=%s\n", sp - 1, ValText(stk.cell[static_cast<size_t>(sp - 1)]).c_str());
  }
  if (errstep && errpc >= 0 && errpc < n && errstep == &steps[static_cast<size_t>(errpc)]) {
    if (lastStep != *errstep) lastStep = *errstep;
    errstep = &lastStep;
  }
  if (g_stopCause == STOP_END) g_stopCause = STOP_NONE;
  return sp;
}

int doRun(const Steps& steps, Stack& stk) {
  nextRunIsProgram = true;
  StepsHold hold;
  int sp = doRun1(steps, 0, stk);
  PopOperands(std::min(sp, static_cast<int>(stk.size())), stk, sp);
  return 0;
}
