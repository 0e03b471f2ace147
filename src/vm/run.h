// The stack-code interpreter: runs compiled programs and dispatches opcode words,
// and the reports and prompts every handler uses. Calls the handlers (through the
// opcode table), the value layer, the work areas and support; the shell only
// through the keyboard-command hook below.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "core/error.h"

// One value of the value stack. Its text form is the typed text every handler
// sees through the stack's operator[]; a number computed by an operator is kept
// as its double, a logical as its truth, and written as text only when something
// looks at the text. What is learnt about a text (its number, its type) is kept
// beside it until the text changes.
struct Value {
  std::string text;  // the text form, unless hasText is false
  // !hasText: the number the text is written from (a logical's text is formed
  // from num instead)
  double raw = 0;
  double num = 0;    // hasNum: the number of the text, as atof reads it
  int len = 0, dec = 0;
  char typ = 0;           // hasTyp: the type letter of the text
  signed char truth = 0;  // hasTyp: the type lookup's result (-1 / -2: a bare true / false letter)
  bool hasText = true, hasNum = false, hasTyp = false;
  // !hasText: text holds a number field's bytes, and the text form is those
  // bytes with the suffix of len and dec (else the text is written from raw)
  bool fieldBytes = false;
  // (TakeValue copies the fields one by one: a new field goes there too.)
};

// The value stack. A stack made by NewStack(n) holds n values; entries beyond the
// depth are unused. Handlers receive the depth sp, find their operands at sp-1 and
// below, write results from sp-k on, and return the change of the depth.
struct Stack {
  std::vector<Value> cell;
  // The text of value i, which the caller may change: what was known about the
  // old text is forgotten.
  std::string& operator[](size_t i);
  // The text of value i, to read: forming it changes nothing the value means.
  const std::string& operator[](size_t i) const;
  size_t size() const { return cell.size(); }
};
using OpHandler = int (*)(int sp, Stack& stk);

// Where a name a step reads or stores was found last time, kept with the step so
// that the next run looks again only when that may have changed: the field
// number is right while the table layout it was found in (dbLayoutId) is the one
// open, and the memory variable's index is tried first.
struct NameCache {
  unsigned layout = 0;  // the layout the field was looked up in; 0: none yet
  int field = -1;       // the field in that layout, -1: the name is no field of it
  // The field's type letter, offset in the record, width and decimals, and for a
  // number field the suffix ",N,width,decimals" its value carries.
  char typ = 0;
  int pos = 0, len = 0, dec = 0;
  std::string suffix;
  int var = -1;  // the variable's index when last found
};

// A step as the run loop executes it: its row in the opcode table and its
// operand, read once from the step text.
struct Step {
  int op = -1;         // row of the opcode table; -1: a word with no row
  unsigned char kind = 0;  // the row's OpKind (0, a handler's, for a word with no row)
  OpHandler handler = nullptr;  // the row's handler
  int needs = 0;                // the row's least depth
  bool holdsFiles = false;      // the files it reads stay locked for the whole step
  int n = 0;           // the operand as a decimal integer (atoi); CMP: the relation
  Value operand;       // PUSH: the value pushed; LBL and ":": the operand text
  // A step that begins a group the run loop may run as one step when nothing
  // traces or counts the steps: "PUSH lit / S2N" (a literal whose type reads
  // without an error), the same followed by "CMP rel", "PUSH name / PUSH 1 /
  // GETV", "PUSH name / PUSH 1 / STORE" and "CMP rel / JPF addr".
  unsigned char group = 0;
  int part = -1;  // a group's: its GroupPart in Steps::parts
};

// What the first step of a group needs besides its own operand.
struct GroupPart {
  Value typed;       // S2N: the typed literal
  std::string name;  // GETV, STORE: the name, upper-cased
  NameCache found;   // GETV, STORE: where the name was found
};

// A compiled program: one instruction text per entry, the last one "END". The
// texts stay for listings and traces; the decoded steps are made from them at
// the first run and kept until a text changes.
struct Steps {
  using value_type = std::string;
  using iterator = std::vector<std::string>::iterator;
  using const_iterator = std::vector<std::string>::const_iterator;

  std::vector<std::string> text;
  mutable std::vector<Step> decoded;
  mutable std::vector<GroupPart> parts;  // of the decoded groups

  Steps() = default;
  Steps(std::vector<std::string> t) : text(std::move(t)) {}
  Steps(std::initializer_list<std::string> l) : text(l) {}
  template <class It>
  Steps(It first, It last) : text(first, last) {}

  size_t size() const { return text.size(); }
  bool empty() const { return text.empty(); }
  const std::string& operator[](size_t i) const { return text[i]; }
  std::string& operator[](size_t i) { return changed()[i]; }
  const std::string& back() const { return text.back(); }
  const_iterator begin() const { return text.begin(); }
  const_iterator end() const { return text.end(); }
  iterator begin() { return changed().begin(); }
  iterator end() { return text.end(); }
  void push_back(std::string s) { changed().push_back(std::move(s)); }
  void clear() { changed().clear(); }
  void resize(size_t n) { changed().resize(n); }
  bool operator==(const Steps& o) const { return text == o.text; }

 private:
  std::vector<std::string>& changed() {
    decoded.clear();
    parts.clear();
    return text;
  }
};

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
extern const std::string* errstep;  // its text

// Runs a whole program on the stack from depth 0 and clears the stack after it.
int doRun(const Steps& steps, Stack& stk);
// doRun1: one run (a nested one included) on the stack as it stands at depth sp;
// returns the depth it leaves.
int doRun1(const Steps& steps, int sp, Stack& stk);
// GetWordD: the instruction word at the start of a step text, by the decoder's
// rule ("D"): printable characters above "/", and "$"; returns the index after it.
int GetWordD(const std::string& text, int max, std::string& word);
// The single-step prompt: STOP_NONE to go on, STOP_ESCAPE when Esc cancels the runs.
StopCause AskStep();
// Writes "WAITING" and returns the key pressed.
int AskWait();
// The command the single-step prompt runs for any key but Y and Esc: the shell's
// one interactive command, set at start-up. Without one the key asks again.
void SetKeyboardCommand(int (*command)());

// Records "INTERNAL ERROR" with the current step and the detail.
void IntErr(const std::string& detail);
// 1 when the selected area has a table open; otherwise 0 with
// "NO DATABASE FILE IN USE" recorded.
int DbChk();
// Releases the top n operands (below depth sp) and returns -n, the change of the
// depth a handler returns.
inline int PopOperands(int sp, Stack& stk, int n) {
  for (int i = 1; i <= n && sp - i >= 0; ++i) {
    Value& v = stk.cell[static_cast<size_t>(sp - i)];
    v.text.clear();
    v.hasText = true;
    v.hasNum = v.hasTyp = false;
  }
  return -n;
}
// Start-up of the run time: the work areas.
int RunInit();
