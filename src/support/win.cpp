// Placeholder console until the terminal layer lands: plain stdio, no raw mode.
#include "support/win.h"

#include <cstdio>

// Line and key reads take bytes from the same stdin buffer and share this flag, which stays set
// once either meets the end.
static bool inputEnded = false;

int ansi_on() { return 0; }

bool OS_ReadLine(std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  // An unterminated last line still counts: "ab" before EOF returns true, flag unset.
  if (c == EOF && line.empty()) {
    inputEnded = true;
    return false;
  }
  return true;
}

bool OS_InputEnded() { return inputEnded; }

int OS_GetKey() {
  int c = std::fgetc(stdin);
  if (c == EOF) {
    inputEnded = true;
    return -1;
  }
  return c;
}

int OS_KeyWaiting() { return 0; }

ScreenMode::ScreenMode() {}
ScreenMode::~ScreenMode() {}

int OS_WaitKey() {
  int k = OS_GetKey();
  // OS_GetKey has already set inputEnded when -1 becomes 27.
  return k < 0 ? 27 : k;
}
