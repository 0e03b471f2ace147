// Fuzz target: an arbitrary short program written to PROG.CMD and run as
// "xq7 PROG" runs it, with standard input at its end, in a folder that holds only
// a small table PEOPLE.dbf (NAME C 10, AGE N 3, OK L 1; five records, one marked
// deleted) with its index PN.ndx on NAME. Each input may execute a bounded number
// of instructions, so that a loop without end is no hang.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  if (size > 4096) return 0;
  fuzz::CleanFolder();
  fuzz::WriteFixture();
  fuzz::WriteFile("prog.cmd", data, size);
  g_runBudget = 20000;
  RunXq7Prog("prog");
  g_runBudget = -1;
  fuzz::ResetState();
  return 0;
}
