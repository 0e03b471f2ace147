// The working environment: SET, HELP, DISPLAY FILES LIKE, DO and the program
// control commands, DELETE FILE and RENAME, the run-time expression evaluators and
// the table layer's hooks.
#include "vm/env.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "compiler/compile.h"
#include "core/error.h"
#include "core/options.h"
#include "core/result.h"
#include "db/dbhooks.h"
#include "support/files.h"
#include "support/misc.h"
#include "vm/inuse.h"
#include "vm/opcodes.h"
#include "vm/values.h"

// Handlers here take their operands from the top of the stack and mostly drop them through
// PopOperands, reporting failures through the error state. DO compiles a command file and runs it
// on a stack of its own, while CANCEL, RETURN and QUIT only set shared flags and unwind nothing
// themselves. Expression texts are compiled and run in one go by EvalExpr; RunExpr and
// RunExprValue run an already compiled program, on stacks kept between calls.
constexpr int kEvalStack = 30;
constexpr int kExprStack = 32;
constexpr int kEvalSteps = 100;
constexpr int kDoStack = 100;
constexpr int kHelpPage = 21;

static int truncInt(const std::string& s) { return N_Trunc(s); }

int OpOpt(int sp, Stack& stk) {
  int n = truncInt(stk[sp - 1]);
  // The count on top tells the form: 2 means name, value and count (three cells); any other number
  // is itself the switch setting, with only the name below it.
  int used = n == 2 ? 3 : 2;
  if (sp < used) {
    IntErr("1");
    return 0;
  }
  int opt = OptFind(stk[sp - used]);
  if (opt < 0) {
    SynErr("");
  } else if (n == 2) {
    std::string value = qs2s(stk[sp - 2]);
    // For FORMAT, the words PRINT and SCREEN in any case flip the switch; any other text is kept
    // as the option's value.
    if (opt == OPT_FORMAT && strcasecmp(value.c_str(), "PRINT") == 0)
      g_opt[OPT_FORMAT] = 1;
    else if (opt == OPT_FORMAT && strcasecmp(value.c_str(), "SCREEN") == 0)
      g_opt[OPT_FORMAT] = 0;
    else if (opt != OPT_ALTERNATE || !TargetInUse(value, InUseAllow::Alternate))
      g_optval[opt] = value;  // output is never appended to a table or index in use
  } else {
    g_opt[opt] = n;
  }
  return PopOperands(sp, stk, used);
}

// The help file: in the current folder, beside the program, or in the shared
// folder of an installed program.
static std::optional<std::string> helpPath() {
  const char* name = "xq7help.txt";
  if (access(name, R_OK) == 0) return std::string(name);
  std::error_code ec;
  // The link gives the real path of the program, so for /opt/bin/xq7 the places tried are /opt/bin
  // and then /opt/share/xq7.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  std::filesystem::path dir = exe.parent_path();
  for (const std::filesystem::path& p : {dir / name, dir / ".." / "share" / "xq7" / name})
    if (access(p.c_str(), R_OK) == 0) return p.string();
  return std::nullopt;
}

int OpHelp(int sp, Stack& stk) {
  std::string topic = qs2s(stk[sp - 1]);
  strUpper(topic);
  std::optional<std::string> path = helpPath();
  std::ifstream in;
  if (path) in.open(*path, std::ios::binary);
  if (!in) {
    std::printf("  xq7help.txt file missing.\n");
    std::fflush(stdout);
    return PopOperands(sp, stk, 1);
  }
  bool found = false;
  int shown = 0;
  std::string line;
  while (std::getline(in, line)) {
    trim(line);
    bool header = !line.empty() && line[0] == '#';
    if (!found) {
      // A topic starts at a line of # and its name, matched whole against the upper-cased operand,
      // and runs to the next # line.
      if (header && line.substr(1) == topic) found = true;
      continue;
    }
    if (header) break;
    // A W in the first column forces a pause before its line; otherwise one comes after 21 lines.
    // Escape (27) ends the help.
    if (shown == kHelpPage || (!line.empty() && line[0] == 'W')) {
      std::printf("\n");
      if (AskWait() == 27) break;
      std::printf("\n");
      shown = 0;
    }
    // The first column is a control column and is not printed.
    std::printf("%s\n", line.size() > 1 ? line.c_str() + 1 : "");
    ++shown;
  }
  if (!found) std::printf("NO HELP MESSAGES FOUND\n");
  std::fflush(stdout);
  return PopOperands(sp, stk, 1);
}

int OpDspFn(int sp, Stack& stk) {
  std::vector<std::string> names = OS_GetFileList(stk[sp - 1]);
  for (size_t i = 0; i < names.size(); ++i) {
    if (i % 4 == 0) std::printf("\n");
    std::printf("%-18s ", names[i].c_str());
  }
  if (!names.empty()) std::printf("\n\n");
  std::fflush(stdout);
  return PopOperands(sp, stk, 1);
}

// Only an unreadable file gives RC_FAIL. A file that does not compile is not run, yet the result
// is still 0.
int DoFile(const std::string& path) {
  std::optional<std::vector<std::string>> lines = ReadLines(OS_MapName(path));
  if (!lines) return RC_FAIL;
  int count = static_cast<int>(lines->size());
  Steps steps;
  if (doCompile(1, count, *lines, (count + 250) * 4, steps) == 0) {
    Stack stk = NewStack(kDoStack);
    doRun(steps, stk);
  }
  return 0;
}

int OpDoCmd(int sp, Stack& stk) {
  std::string name = FnExtDflt(qs2s(stk[sp - 1]), ".cmd");
  if (DoFile(name) == RC_FAIL) SetErr("COMMAND FILE CANNOT BE FOUND\n", "DO CANCELLED");
  return PopOperands(sp, stk, 1);
}

int OpCancel(int, Stack&) {
  if (Talk()) {
    std::printf("DO CANCELLED\n");
    std::fflush(stdout);
  }
  g_stopCause = STOP_CANCEL;
  return 0;
}

int OpReturn(int, Stack&) {
  g_stopCause = STOP_END;
  return 0;
}

int OpQuit(int, Stack&) {
  g_quit = 1;
  return 0;
}

int OpReset(int sp, Stack& stk) {
  return PopOperands(sp, stk, 1);
}

int OpDel(int sp, Stack& stk) {
  // unlink, not remove: a folder is never deleted, also when it is empty.
  if (unlink(OS_MapName(qs2s(stk[sp - 1])).c_str()) != 0) SetErr("DELETE FILE FAILED", "");
  return PopOperands(sp, stk, 1);
}

// Renames without ever replacing a file that has the new name.
static bool renameNew(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors mean that the call or its flag is not supported; any other, such as EEXIST,
  // is final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace form: test first, then rename.
  struct stat st;
  // lstat rather than stat, so a symbolic link that leads nowhere also counts as a taken name.
  if (lstat(to.c_str(), &st) == 0) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

int OpRen(int sp, Stack& stk) {
  std::string from = OS_MapName(qs2s(stk[sp - 2]));
  std::string to = OS_MapName(qs2s(stk[sp - 1]));
  if (!renameNew(from, to)) SetErr("RENAME FAILED", "");
  return PopOperands(sp, stk, 2);
}

// Takes the one value a run left on its stack; false when it left another number.
static bool takeResult(int sp, Stack& stk, std::string& result) {
  bool one = sp == 1;
  result = one ? stk[0] : std::string();
  // The cells are emptied after the value is copied; the bound keeps a count beyond the stack's
  // size from reaching outside it.
  for (int i = 0; i < sp && i < static_cast<int>(stk.size()); ++i) stk[i].clear();
  return one;
}

int EvalExpr(const std::string& text, int size, std::string& result) {
  result.clear();
  Steps steps;
  if (doEval(text, kEvalSteps, steps) != 0 || steps.empty()) return -1;
  Stack stk = NewStack(kEvalStack);
  int sp = doRun1(steps, 0, stk);
  if (!takeResult(sp, stk, result)) return -1;
  // Size counts one place more than the text may have: 11 keeps at most 10 characters, and 0 skips
  // the cut.
  if (size >= 1 && static_cast<int>(result.size()) > size - 1) result.resize(static_cast<size_t>(size - 1));
  return 0;
}

// Runs program on a stack of its nesting level and hands the one value it left to
// use; false (use not called) when it left another number of values.
template <class Use>
static bool runExpr(const Steps& program, Use use) {
  // One stack per nesting level, kept for the next record's run; each stays where
  // it is while deeper levels are added.
  static std::vector<std::unique_ptr<Stack>> stacks;
  static size_t level = 0;
  if (level == stacks.size()) stacks.push_back(std::make_unique<Stack>(NewStack(kExprStack)));
  Stack& stk = *stacks[level++];
  int sp = doRun1(program, 0, stk);
  bool one = sp == 1;
  if (one) use(stk.cell[0]);
  for (int i = 0; i < sp && i < static_cast<int>(stk.size()); ++i) {
    Value& v = stk.cell[static_cast<size_t>(i)];
    v.text.clear();
    v.hasText = true;
    v.hasNum = v.hasTyp = false;
  }
  --level;
  return one;
}

int RunExprValue(const Steps& program, Value& result) {
  if (runExpr(program, [&](Value& v) { TakeValue(result, v); })) return 0;
  SetText(result, std::string());
  return -1;
}

bool RunExprTrue(const Steps& program) {
  bool truth = false;
  // The truth is asked for only when the run went through.
  return runExpr(program, [&](Value& v) { truth = errnum == 0 && ValTrue(v) != 0; }) && truth;
}

bool RunExprNumber(const Steps& program, double& x) {
  return runExpr(program, [&](Value& v) { x = ValNum(v); });
}

int RunExpr(const Steps& program, std::string& result) {
  Value v;
  int rc = RunExprValue(program, v);
  // The value may be held as a number only, so its text must be made before it is moved out.
  ValText(v);
  result = std::move(v.text);
  return rc;
}

// ---- the key expressions of the indexes, for the table layer ----

struct KeyCode {
  Steps steps;
};

static int compileKey(const std::string& expr, KeyCodeRef& code) {
  // Compiling records no error of its own (the caller reports the file), nor
  // changes the source line the running command's messages name.
  int savedLineNo = curlineno;
  std::string savedLine = curline;
  auto compiled = std::make_shared<KeyCode>();
  int c;
  {
    ErrScope test;
    c = doEval(expr, 100, compiled->steps);
  }
  curline = savedLine;
  curlineno = savedLineNo;
  if (c != 0 || compiled->steps.empty()) return -1;
  if (!PureExpr(compiled->steps)) return RC_KEY_NOT_PURE;
  code = std::move(compiled);
  return 0;
}

// The key text of a value left by a key while building: a string's characters, a
// number's text, nothing for any other value.
static std::string buildKeyText(const std::string& v) {
  if (!v.empty() && v[0] == '"') return qs2s(v);  // a string value, held quoted
  char typ = 'C';
  int len = 0, dec = 0;
  GetTyp(v, typ, len, dec);
  if (typ == 'C') return qs2s(v);
  if (typ == 'N') return v;
  return "";
}

// A key is cut to its longest text after its quotes come off, building or not, so
// that a record's entry is found again under the key its record gives later.
static int runKey(const KeyCode& code, KeyUse use, std::string& text) {
  std::string v;
  if (use == KeyUse::Entry) {
    int rc = RunExpr(code.steps, v);
    text = qs2s(v);
    if (text.size() > kMaxKeyText) text.resize(kMaxKeyText);
    return rc;
  }
  const unsigned errs = ErrMark();
  if (RunExpr(code.steps, v) != 0 || ErrSince(errs)) {
    text.clear();
    return -1;
  }
  text = buildKeyText(v);
  if (text.size() > kMaxKeyText) text.resize(kMaxKeyText);
  return 0;
}

static void keyType(const std::string& expr, char& type, int& width) {
  std::string v;
  EvalExpr(expr, kMaxKeyText + 1, v);
  int dec = 0;
  if (!v.empty()) GetTyp(v, type, width, dec);
}

// Reports of the table layer go to standard output as they come, beside the
// console's own output and in its order.
static void writeReport(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// The table layer has its keys and its reports from the start of the program.
static const struct InstallDbHooks {
  InstallDbHooks() { g_dbHooks = {compileKey, runKey, keyType, writeReport}; }
} installDbHooks;
