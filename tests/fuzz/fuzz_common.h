// Shared set-up of the fuzz targets: each runs in a private temporary folder with
// console output thrown away, standard input at its end, no programs started and
// no file name reaching outside that folder. Built with libFuzzer for fuzzing and
// with a plain main (replay_main.cpp) that feeds saved inputs in the test suite.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "db/db.h"
#include "shell/shell.h"
#include "support/files.h"
#include "vm/run.h"
#include "vm/vars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

inline std::filesystem::path& rootDir() {
  static std::filesystem::path root;
  return root;
}

inline void removeRoot() {
  std::error_code ec;
  if (!rootDir().empty()) std::filesystem::remove_all(rootDir(), ec);
}

// The SET options and areas as the program has them at start.
inline void ResetState() {
  dbReset();
  VarClear();
  FpCloseAll();
  for (int i = 0; i < OPT_COUNT; ++i) {
    g_opt[i] = 0;
    g_optval[i].reset();
  }
  for (int o : {OPT_CONSOLE, OPT_COLON, OPT_INTENSITY, OPT_TALK, OPT_SCREEN}) g_opt[o] = 1;
  errnum = 0;
  errmsg.reset();
  g_quit = 0;
}

// Once per process: the folder, the streams and the confinement.
inline void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[] = "/tmp/xq7fuzz-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (!made) {
    std::perror("mkdtemp");
    std::abort();
  }
  rootDir() = made;
  std::filesystem::path work = rootDir() / "w";
  std::filesystem::create_directories(work);
  if (chdir(work.c_str()) != 0) std::abort();
  std::atexit(removeRoot);
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  if (!std::freopen("/dev/null", "r", stdin)) std::abort();
  g_sandbox = 1;
  RunInit();
  ResetState();
}

// Removes whatever the last input left in the folder.
inline void CleanFolder() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(e.path(), ec);
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fuzz
