// Line output with its routing to the console, the alternate file and the
// printer, and the console statements ?, ??, ACCEPT, INPUT and WAIT.
#include "vm/console.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/error.h"
#include "core/options.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/terminal.h"
#include "vm/opcodes.h"
#include "vm/values.h"

int outcol = 0;

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

// Appends a text to a file, opened and closed for this one piece. The console
// output goes on regardless; a piece that does not reach the file (a full disk)
// stops the command with "CANNOT WRITE FILE" and the file's name.
static void appendTo(const std::string& path, std::string_view text) {
  File f(std::fopen(path.c_str(), "a"));
  if (!f) return;
  bool ok = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
  if (std::fclose(f.release()) != 0 || !ok) SetErr("CANNOT WRITE FILE", path);
}

int PrTxt(std::string_view text) {
  // Only the thread that runs the interpreter writes to the console.
  if (g_opt[OPT_CONSOLE]) fwrite_unlocked(text.data(), 1, text.size(), stdout);
  if (g_opt[OPT_ALTERNATE] && g_optval[OPT_ALTERNATE] && !g_optval[OPT_ALTERNATE]->empty())
    appendTo(OS_MapName(*g_optval[OPT_ALTERNATE]), text);
  if (g_opt[OPT_PRINT]) appendTo(kPrinterFile, text);
  return 0;
}

int SayTxt(int column, std::string_view text) {
  if (column == 0) outcol = 0;
  while (outcol < 80 && outcol < column) {
    PrTxt(" ");
    ++outcol;
  }
  std::string_view shown = text;
  if (outcol < 80 && outcol + static_cast<long>(text.size()) > 79) shown = text.substr(0, static_cast<size_t>(80 - outcol));
  if (outcol < 80) PrTxt(shown);
  outcol += static_cast<int>(text.size());
  return 0;
}

int SayNL() {
  PrTxt("\n");
  outcol = 0;
  return 0;
}

int SayVal(int column, std::string_view value) { return SayTxt(column, fmtExpr(value)); }

int SayValueLine(Value& value) {
  std::string line = fmtValue(value);
  if (line.size() > 80) line.resize(80);
  line += '\n';
  PrTxt(line);
  outcol = 0;
  return 0;
}

static int truncInt(const std::string& s) { return N_Trunc(s); }

int OpPr(int sp, Stack& stk) {
  SayTxt(-1, " ");
  SayVal(-1, stk[sp - 1]);
  SayTxt(-1, " ");
  if (outcol > 80) SayNL();
  return PopOperands(sp, stk, 1);
}

int OpPrLn(int, Stack&) {
  SayNL();
  return 0;
}

int OpPrAt(int sp, Stack& stk) {
  auto clamp = [](int v) { return v < 1 ? 1 : v > 999 ? 999 : v; };
  int row = clamp(truncInt(stk[sp - 2]));
  int col = clamp(truncInt(stk[sp - 1]));
  std::printf("%c[%d;%dH", 27, row, col);
  outcol = col - 1;
  return PopOperands(sp, stk, 2);
}

// Writes the prompt of ACCEPT and INPUT and reads the reply.
static std::string askLine(const std::string& prompt) {
  std::string shown = qs2s(prompt) + ":";
  // On a terminal the line editor writes the prompt on the console.
  bool editor = g_opt[OPT_CONSOLE] && OS_LineEditing();
  if (editor) g_opt[OPT_CONSOLE] = 0;
  PrTxt(shown);
  if (editor) g_opt[OPT_CONSOLE] = 1;
  std::string line;
  OS_EditLine(editor ? shown : "", line, LINE_REPLY);
  return rm_nl(line);
}

int OpAccept(int sp, Stack& stk) {
  stk[sp - 1] = s2qs(askLine(stk[sp - 1]));
  return 0;
}

int OpInput(int sp, Stack& stk) {
  std::string line = askLine(stk[sp - 1]);
  for (;;) {
    char typ;
    int len, dec;
    GetTyp(line, typ, len, dec);
    if (line.find(',') == std::string::npos) trim(line);
    // A reply the typing could not read stops the run after this statement.
    if (typ == 'N' || typ == 'L' || errnum != 0 || OS_InputEnded()) break;
    OS_EditLine("INPUT ERROR, RE-ENTER:", line, LINE_REPLY);
    rm_nl(line);
  }
  stk[sp - 1] = line;
  return 0;
}

int OpWait(int sp, Stack& stk) {
  int f = truncInt(stk[sp - 1]);
  if (f != 0 && f != 1) f = 0;
  if (f + 1 > sp) {
    IntErr("1");
    return 0;
  }
  int key = Talk() ? AskWait() : OS_WaitKey();
  if (key < 32 || key > 126) key = ' ';
  std::string value = s2qs(std::string(1, static_cast<char>(key)));
  if (f == 1) {
    std::string& name = stk[sp - 2];
    strUpper(name);
    PutV(name, 0, 0, value);
  }
  return PopOperands(sp, stk, f + 1);
}
