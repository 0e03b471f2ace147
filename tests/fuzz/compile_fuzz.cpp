// Fuzz target: arbitrary source text compiled as the lines of a command file with
// doCompile (source markers on), and each line compiled as an expression with doEval.
#include "compiler/compile.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    size_t to = text.find('\n', from);
    lines.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  Steps steps;
  doCompile(1, static_cast<int>(lines.size()), lines, 10000, steps);
  errnum = 0;
  errmsg.reset();
  for (const std::string& line : lines) {
    Steps expr;
    doEval(line, 1000, expr);
    errnum = 0;
    errmsg.reset();
  }
  fuzz::ResetState();
  return 0;
}
