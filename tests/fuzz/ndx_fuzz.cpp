// Fuzz target: an index file of arbitrary bytes opened, walked forward and back,
// searched, and changed by inserts and deletes that are then walked again.
#include "db/ndx.h"
#include "fuzz_common.h"

static void walk(NdxFile& h) {
  // A sound tree of at most 65,535 entries ends within that many steps.
  int steps = 0;
  if (ndxTop(h) > 0)
    while (ndxFwd(h) > 0 && ++steps < 70000) {
    }
  steps = 0;
  if (ndxBottom(h) > 0)
    while (ndxBak(h) > 0 && ++steps < 70000) {
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  fuzz::CleanFolder();
  fuzz::WriteFile("i.ndx", data, size);
  NdxFile h;
  if (ndxOpen(h, "i") == 0) {
    walk(h);
    static const char* const keys[] = {"", "A", "M", "ZZZZ", "5", "-1.5", "\xff\xff"};
    for (const char* k : keys) {
      ndxFind(h, static_cast<int>(std::string(k).size()), k);
      ndxFindRno(h, 1, k);
    }
    for (int i = 0; i < 40; ++i) {
      std::string k = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i);
      ndxAdd(h, i + 1, h.ktype == 'N' ? std::to_string(i * 7 % 13) : k);
    }
    walk(h);
    for (int i = 0; i < 40; i += 3) {
      std::string k = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i);
      ndxDel(h, i + 1, h.ktype == 'N' ? std::to_string(i * 7 % 13) : k);
    }
    walk(h);
    ndxClose(h);
  }
  fuzz::ResetState();
  return 0;
}
