// Fuzz target: key sequences. The first byte picks one of the programs below, the
// rest is standard input, read as keys by the screens (READ, EDIT, BROWSE, APPEND,
// MODIFY COMMAND, MODIFY STRUCTURE) and as lines by ACCEPT, INPUT and the CREATE
// dialog. The folder holds the fixture table and index, and NOTE.cmd.
#include "fuzz_common.h"
#include "support/terminal.h"

static const char* const kPrograms[] = {
    "USE PEOPLE INDEX PN\nSTORE \"abc\" TO X\nSTORE 12.5 TO N\nSTORE T TO B\n"
    "@ 2,5 SAY \"Name\" GET NAME PICTURE \"!!!!XXXX\"\n@ 3,5 SAY \"Age\" GET AGE PICTURE \"999\"\n"
    "@ 4,5 GET OK\n@ 5,5 GET X\n@ 6,75 GET N PICTURE \"99.99\"\n@ 7,0 GET B\nREAD\nLIST\n? X, N\n",
    "USE PEOPLE INDEX PN\nEDIT\nLIST\n",
    "USE PEOPLE INDEX PN\nGO 3\nBROWSE\nLIST\n",
    "USE PEOPLE INDEX PN\nAPPEND\nLIST\n",
    "MODIFY COMMAND NOTE\nDO NOTE\n",
    "USE PEOPLE\nMODIFY STRUCTURE\nDISPLAY STRUCTURE\nLIST\n",
    "ACCEPT \"A? \" TO A\nINPUT \"N? \" TO N\nWAIT TO K\n? A, N, K\nCREATE NEW\nUSE NEW\nDISPLAY STRUCTURE\n",
    "SET FORMAT TO ENTRY\nUSE PEOPLE\nREAD\nLIST\n",
};
static const char kNote[] = "STORE 1 TO X\n? X\n";
static const char kFormat[] = "@ 10,0 SAY \"Name\" GET NAME\n@ 11,0 SAY \"Age\" GET AGE\n";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  if (size < 1 || size > 4096) return 0;
  const char* prog = kPrograms[data[0] % (sizeof kPrograms / sizeof kPrograms[0])];
  fuzz::CleanFolder();
  fuzz::WriteFixture();
  fuzz::WriteFile("prog.cmd", reinterpret_cast<const uint8_t*>(prog), std::strlen(prog));
  fuzz::WriteFile("NOTE.cmd", reinterpret_cast<const uint8_t*>(kNote), sizeof kNote - 1);
  fuzz::WriteFile("ENTRY.fmt", reinterpret_cast<const uint8_t*>(kFormat), sizeof kFormat - 1);
  fuzz::WriteFile("keys.in", data + 1, size - 1);
  if (!std::freopen("keys.in", "r", stdin)) std::abort();
  OS_ResetInput();
  g_runBudget = 20000;
  RunXq7Prog("prog");
  g_runBudget = -1;
  if (!std::freopen("/dev/null", "r", stdin)) std::abort();
  OS_ResetInput();
  fuzz::ResetState();
  return 0;
}
