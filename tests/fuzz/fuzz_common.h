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
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "db/db.h"
#include "db/ndx.h"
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
  OptInit();
  ErrClear();
  g_stopCause = STOP_NONE;  // a CANCEL of the last input stops no run of this one
  g_quit = 0;
}

// Once per process: the folder, the streams and the confinement.
inline void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/xq7fuzz-XXXXXX";
  const char* made = mkdtemp(tmpl.data());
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

// The fixture of the program and key targets, made once with the table and index
// layers: PEOPLE.dbf (NAME C 10, AGE N 3, OK L 1; five records, one marked deleted)
// and PN.ndx on NAME.
inline const std::map<std::string, std::string>& fixture() {
  static std::map<std::string, std::string> files;
  if (!files.empty()) return files;
  DbfTable t;
  if (dbfCreate(t, "PEOPLE") != 0) std::abort();
  dbfFld(t, 1, "NAME", 'C', 10, 0);
  dbfFld(t, 2, "AGE", 'N', 3, 0);
  dbfFld(t, 3, "OK", 'L', 1, 0);
  dbfFld(t, 0, "", ' ', 0, 0);
  static const char* const rows[] = {" SMITH      42T", " JONES       7F", "*BROWN      19T",
                                     " ADAMS       0F", " SMITH       8T"};
  for (const char* row : rows) {
    dbfAppend(t);
    t.row = row;
    dbfReplace(t);
  }
  dbfClose(t);
  NdxFile h;
  if (ndxMakeFile("PN", "NAME", 'C', 10) != 0 || ndxOpen(h, "PN") != 0) std::abort();
  int r = 0;
  for (const char* row : rows) ndxAdd(h, ++r, std::string(row + 1, 10));
  ndxClose(h);
  for (const char* name : {"PEOPLE.dbf", "PN.ndx"}) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) std::abort();
    std::string bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    files[name] = bytes;
  }
  return files;
}

inline void WriteFixture() {
  for (const auto& [name, bytes] : fixture())
    WriteFile(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace fuzz
