// The compile driver: TEXT blocks, comments, continuation lines, the per-line
// parse, source markers, the program-size limit and the two link passes.
#include "compiler/compile.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "compiler/addrtbl.h"
#include "compiler/tokenizer.h"
#include "compiler/xq7_gmr.h"
#include "core/error.h"
#include "core/options.h"
#include "core/result.h"
#include "support/misc.h"
#include "support/strreplace.h"
#include "vm/vars.h"

std::string curline;
int curlineno = 0;

constexpr int kTokenBudget = 100;

// True when, after leading blanks and tabs, the line begins with word (any case).
static bool beginsWith(const std::string& line, const char* word) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  return strncasecmp(line.c_str() + i, word, std::char_traits<char>::length(word)) == 0;
}

static bool isRem(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  return i != std::string::npos && (line[i] == '*' || beginsWith(line, "NOTE"));
}

static bool isText(const std::string& line) { return beginsWith(line, "TEXT"); }
static bool isEndText(const std::string& line) { return beginsWith(line, "ENDTEXT"); }

// Turns each TEXT ... ENDTEXT block into print statements of its lines; -2 when a
// TEXT line has no ENDTEXT after it.
static int preprocess(int count, std::vector<std::string>& lines) {
  int open = -1;
  for (int i = 0; i < count; ++i) {
    if (isText(lines[i]) && open < 0) {
      open = i;
    } else if (isEndText(lines[i]) && open >= 0) {
      for (int k = open + 1; k < i; ++k) lines[k] = "? " + s2qs(lines[k]);
      lines[open].clear();
      lines[i].clear();
      open = -1;
    }
  }
  return open >= 0 ? -2 : 0;
}

// Appends the instructions of generated code, one for each of its lines, while the
// program holds fewer than max.
static void appendCode(std::string_view code, int max, Steps& steps) {
  while (!code.empty() && (code.back() == '\r' || code.back() == '\n')) code.remove_suffix(1);
  if (code.empty()) return;
  for (size_t from = 0;;) {
    size_t end = code.find('\n', from);
    if (static_cast<int>(steps.size()) < max) steps.push_back(std::string(code.substr(from, end - from)));
    if (end == std::string_view::npos) return;
    from = end + 1;
  }
}

void fail(const std::string& text) {
  std::string detail = text + "\nLINE " + std::to_string(curlineno + 1) + ": " + curline;
  SynErr(detail);
}

void saySteps(const Steps& steps) {
  for (size_t i = 0; i < steps.size(); ++i) std::printf("%05d: %s\n", static_cast<int>(i), steps[i].c_str());
  std::printf("\n");
}

// "SETP name, rows, columns": dimensions a memory array while the program is linked.
static void doSetP(const std::string& text) {
  std::string w[3];
  size_t at = 0;
  for (std::string& word : w) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    while (at < text.size() && static_cast<unsigned char>(text[at]) >= '!' && text[at] != 0x7F &&
           text[at] != ',' && word.size() < 20)
      word += text[at++];
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at < text.size() && text[at] == ',') ++at;
  }
  VarDim(strUpper(w[0]), std::atoi(w[1].c_str()), std::atoi(w[2].c_str()));
}

static std::string afterPrefix(const std::string& ins, size_t n) { return std::string(dlb(std::string_view(ins).substr(n))); }

int Pass1(Steps& steps) {
  ATClear();
  size_t w = 0;
  for (size_t r = 0; r < steps.size(); ++r) {
    const std::string& ins = steps[r];
    if (ins.compare(0, 4, "LBL ") == 0) {
      if (ATAdd(afterPrefix(ins, 4), static_cast<int>(w)) < 0) SetErr("TOO MANY LABELS", "");
    } else if (ins.compare(0, 5, "SETP ") == 0) {
      doSetP(ins.substr(5));
    } else {
      if (w != r) steps[w] = std::move(steps[r]);
      ++w;
    }
  }
  steps.resize(w);
  return static_cast<int>(w);
}

void Pass2(const std::string& prefix, const std::string& newPrefix, Steps& steps) {
  for (std::string& ins : steps) {
    if (ins.compare(0, prefix.size(), prefix) != 0) continue;
    int addr = ATLookup(afterPrefix(ins, prefix.size()));
    if (addr < 0) {
      std::printf("  PASS2 ERROR: missing ELSE / ENDIF\n");
      SetErrShown();
      return;
    }
    ins = newPrefix + std::to_string(addr);
  }
}

int doCompile(int markers, int count, std::vector<std::string>& lines, int max, Steps& steps) {
  if (preprocess(count, lines) == RC_MORE_LINES) return RC_MORE_LINES;
  steps.clear();
  BlkInit();
  // The compile fails at its own first error (an error of the caller stays).
  const unsigned errs = ErrMark();
  Tokens tk;
  int carried = 0;
  for (int i = 0; i < count && !ErrSince(errs); ++i) {
    const std::string& line = lines[i];
    if (isRem(line) || isBlank(line)) continue;
    std::string marker = (markers && carried == 0) ? ": " + line + "\n" : "";
    int n = prog2tkn(line, kTokenBudget - carried, tk);
    if (g_opt[OPT_C0]) {
      std::printf("\n   %s\n", line.c_str());
      for (int k = carried; k < carried + n; ++k) std::printf("%2d:%2d,%s\n", k, tk.typ[k], tk.txt[k].c_str());
    }
    if (tk.overflow) {
      // More tokens than a line may hold: refuse it rather than run a piece of it.
      curline = line;
      curlineno = i;
      fail("");
      return 1;
    }
    if (n > 0 && tk.typ.back() == TK_OP && tk.txt.back()[0] == ';') {
      tk.typ.pop_back();
      tk.txt.pop_back();
      carried += n - 1;
      continue;
    }
    carried = 0;
    curline = line;
    curlineno = i;
    int pos = 0;
    std::string code;
    if (!lrline(pos, tk, code) || ErrSince(errs)) {
      fail("");
      return 1;
    }
    if (pos < static_cast<int>(tk.txt.size()) && tk.txt[pos][0] != '\'') {
      fail("");
      return -1;
    }
    // Emptied rather than replaced: the next line reuses the arrays' storage.
    tk.typ.clear();
    tk.txt.clear();
    appendCode(str_replace(code, ":*\n", marker), max, steps);
    if (static_cast<int>(steps.size()) >= max) {
      SetErr("OUT OF MEMORY", "");
      return 1;
    }
  }
  if (ErrSince(errs)) return 1;
  // A block still open waits for more lines. So does a statement continued past the
  // last line typed at the prompt; a command file has no more lines, so there the
  // unfinished statement is dropped and the rest of the file runs.
  if (BlkDepth() > 0 || (carried > 0 && markers == 0)) return RC_MORE_LINES;
  steps.push_back("END");
  if (g_opt[OPT_C1]) saySteps(steps);
  Pass1(steps);
  if (ErrSince(errs)) {
    // Labels were refused: the jumps cannot be resolved, and that is already reported.
    ATClear();
    return 1;
  }
  Pass2("JP ", "JP ", steps);
  Pass2("JPF ", "JPF ", steps);
  Pass2("CALL ", "CALL ", steps);
  Pass2("PUSHA ", "PUSH ", steps);
  ATClear();
  if (g_opt[OPT_C2]) saySteps(steps);
  return ErrSince(errs) ? 1 : 0;
}

int doEval(const std::string& text, int max, Steps& steps) {
  steps.clear();
  if (isBlank(text)) return 0;
  Tokens tk;
  prog2tkn(text, kTokenBudget, tk);
  curline = text;
  curlineno = 0;
  const unsigned errs = ErrMark();
  if (tk.overflow) return 1;
  int pos = 0;
  std::string code;
  if (!lrexpr(pos, tk, code) || ErrSince(errs)) return 1;
  if (pos < static_cast<int>(tk.txt.size())) return -1;
  appendCode(code, max, steps);
  if (static_cast<int>(steps.size()) >= max) {
    SetErr("OUT OF MEMORY", "");
    return 1;
  }
  steps.push_back("END");
  if (g_opt[OPT_C1] || g_opt[OPT_C2]) saySteps(steps);
  return ErrSince(errs) ? 1 : 0;
}

bool PureExpr(const Steps& steps) {
  // The words that only compute. Each instruction's word is read as the
  // interpreter reads it, so no other spelling of a word slips past.
  static const char* const pure[] = {
      "PUSH", "END", "CMP", "S2N", "ADD", "SUB", "MUL", "DIV", "POW", "NEG", "NOT", "AND", "OR",
      "INC", "DEC", "GETV", "=ABS", "=ASC", "=CHR", "=COLOR", "=DATE", "=DELETED", "=EOF",
      "=INSTR", "=INT", "=LCASE", "=LEFT", "=LEN", "=MID", "=RECNO", "=RIGHT", "=RND", "=SQR",
      "=STR", "=TRIM", "=UCASE", "=VAL"};
  std::string word;
  for (const std::string& ins : steps) {
    GetWordD(ins, 10, word);
    bool ok = false;
    for (const char* w : pure) ok = ok || strcasecmp(word.c_str(), w) == 0;
    if (!ok) return false;
  }
  return true;
}
