// Fuzz target: a memory file of arbitrary bytes restored, the variables it gave
// read back and saved again.
#include "fuzz_common.h"
#include "vm/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  fuzz::CleanFolder();
  fuzz::WriteFile("m.mem", data, size);
  Xq7RestoreMem("m", "*", 1);
  for (int i = 0; i < VarCount(); ++i) {
    (void)VarName(i);
    (void)VarGetI2(i, 0, 0);
  }
  Xq7SaveMem("again", "*", 1);
  Xq7RestoreMem("again", "*", 1);
  fuzz::ResetState();
  return 0;
}
