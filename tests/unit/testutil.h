// Shared helpers of the unit tests.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "shell/shell.h"
#include "vm/run.h"

// A fresh temporary folder made the current one for the life of the object.
struct TempDir {
  std::filesystem::path old, dir;
  TempDir() {
    old = std::filesystem::current_path();
    char tmpl[] = "/tmp/xq7-unit-XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
  }
  ~TempDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Captures what the code under test writes to standard output.
struct CaptureStdout {
  int saved;
  std::FILE* tmp;
  CaptureStdout() {
    std::fflush(stdout);
    saved = dup(1);
    tmp = std::tmpfile();
    dup2(fileno(tmp), 1);
  }
  std::string Take() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    saved = -1;
    std::rewind(tmp);
    std::string out;
    int c;
    while ((c = std::fgetc(tmp)) != EOF) out += static_cast<char>(c);
    std::fclose(tmp);
    tmp = nullptr;
    return out;
  }
  ~CaptureStdout() {
    if (saved >= 0) Take();
  }
};

// Compiles and runs one command as the prompt does; the message it recorded.
inline std::string Cmd(const std::string& src) {
  std::vector<std::string> lines{src};
  Steps steps;
  errnum = 0;
  errmsg.reset();
  CaptureStdout out;
  if (doCompile(0, 1, lines, 10000, steps) == 0) {
    Stack stk = NewStack(101);
    doRun(steps, stk);
  }
  out.Take();
  std::string msg = errnum ? errmsg.value_or("") : "";
  errnum = 0;
  return msg;
}

// The temporaries of files being written whole in the current folder.
inline int Temporaries() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind(".xq7tmp-", 0) == 0) ++n;
  return n;
}
