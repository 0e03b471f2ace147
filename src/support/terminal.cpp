// The console on Linux: line input and single keys from standard input, the
// terminal's raw mode, and the translation of the terminal's escape sequences
// into the PC key pairs (0 or 224, then a scan code) that the callers expect.
//
// Every byte is read through the stdio stream stdin, also in raw mode and also
// when waiting for the rest of an escape sequence, so that line input and key
// input never lose bytes to each other's buffers.
#include "support/terminal.h"

#include "support/codepage.h"
#include "support/lineedit.h"

#include <poll.h>
#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>

static bool inputEnded = false;
static int readsPastEnd = 0;
static std::deque<int> pushedBytes;  // input bytes read ahead and not yet taken
static std::deque<int> pendingKeys;  // the second half of a key pair already delivered

// How long the rest of an escape sequence may take to arrive.
constexpr int kEscTimeoutMs = 50;

int ansi_on() {
  // Terminals on Linux interpret ANSI escape sequences without being asked.
  return 0;
}

// ---- terminal modes ----

static struct termios savedMode;             // the mode to give back
static volatile sig_atomic_t rawActive = 0;  // raw mode is on
static volatile sig_atomic_t editActive = 0;  // the line editor holds the terminal
static int screenDepth = 0;                  // ScreenMode objects alive
static bool hooksInstalled = false;

static bool onTerminal() { return isatty(STDIN_FILENO) == 1; }

static void restoreMode() {
  if (rawActive) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    rawActive = 0;
  }
}

static void restoreAtExit() { restoreMode(); }

// A fatal signal gives the terminal back, then takes its usual course.
static void restoreOnSignal(int sig) {
  if (rawActive || editActive) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  rawActive = 0;
  editActive = 0;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

static void installHooks() {
  if (hooksInstalled) return;
  hooksInstalled = true;
  std::atexit(restoreAtExit);
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0) continue;
    // Signals that are ignored or already handled elsewhere are left alone.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL) {
      struct sigaction sa {};
      sa.sa_handler = restoreOnSignal;
      sigemptyset(&sa.sa_mask);
      sigaction(sig, &sa, nullptr);
    }
  }
}

// Switches the terminal to raw mode: no echo, no line editing, no signal keys,
// no XON/XOFF, no CR-to-LF, so every key reaches the program as its byte.
// Output processing stays on. Returns false when stdin is no terminal.
static bool enterRaw() {
  if (rawActive) return true;
  if (!onTerminal()) return false;
  struct termios mode;
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return false;
  installHooks();
  savedMode = mode;
  mode.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  // TCSANOW: keys typed ahead stay in the input queue.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) return false;
  rawActive = 1;
  return true;
}

ScreenMode::ScreenMode() {
  if (screenDepth++ == 0) enterRaw();
}

ScreenMode::~ScreenMode() {
  if (--screenDepth == 0) restoreMode();
}

// ---- Ctrl-C ----

volatile sig_atomic_t g_interrupt = 0;

static void markInterrupt(int) { g_interrupt = 1; }

void OS_CatchInterrupt() {
  struct sigaction sa {};
  sa.sa_handler = markInterrupt;
  sigemptyset(&sa.sa_mask);
  // Interrupted system calls go on (a write is never cut short); the line reads
  // wait in ppoll, which the signal always ends.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
}

bool OS_TakeInterrupt() {
  if (!g_interrupt) return false;
  g_interrupt = 0;
  return true;
}

// ---- reading bytes ----

// True when stdio already holds bytes of stdin that it has read ahead; then a
// wait on the descriptor would not see them. (glibc's FILE fields.)
static bool stdioHasBytes() { return stdin->_IO_read_ptr < stdin->_IO_read_end; }

// Waits up to ms milliseconds for stdin to become readable; true when it did.
static bool waitReadable(int ms) {
  if (!pushedBytes.empty() || stdioHasBytes()) return true;
  struct pollfd p {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    int r = poll(&p, 1, ms);
    if (r >= 0) return r > 0;
    if (errno != EINTR) return true;  // let the read report what is wrong
  }
}

// One byte of input, or -1 at the end of input (which is final).
static int readByte() {
  if (!pushedBytes.empty()) {
    int c = pushedBytes.front();
    pushedBytes.pop_front();
    return c;
  }
  if (inputEnded) {
    ++readsPastEnd;
    return -1;
  }
  for (;;) {
    int c = std::fgetc(stdin);
    if (c != EOF) return c;
    if (std::ferror(stdin) && errno == EINTR) {
      std::clearerr(stdin);
      continue;
    }
    inputEnded = true;
    return -1;
  }
}

// Waits until a byte of a line can be read; false when Ctrl-C comes first.
// SIGINT is held back from the look at the mark until the wait has begun, so
// that one arriving in between still ends the wait.
static bool waitForLine() {
  if (!pushedBytes.empty() || stdioHasBytes() || inputEnded) return true;
  sigset_t hold, old;
  sigemptyset(&hold);
  sigaddset(&hold, SIGINT);
  sigprocmask(SIG_BLOCK, &hold, &old);
  bool ready = true;
  for (;;) {
    if (g_interrupt) {
      ready = false;
      break;
    }
    struct pollfd p {STDIN_FILENO, POLLIN, 0};
    int r = ppoll(&p, 1, nullptr, &old);
    if (r > 0 || (r < 0 && errno != EINTR)) break;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return ready;
}

// One byte of a line: as readByte, or kReadInterrupted for a Ctrl-C while waiting.
static int lineByte() { return waitForLine() ? readByte() : kReadInterrupted; }

// One byte for the line editor. An Esc that no other byte follows at once is a
// key of its own, not the start of a key's sequence: kReadLoneEsc.
static int editorByte() {
  int c = lineByte();
  if (c == 27 && !waitReadable(kEscTimeoutMs)) return kReadLoneEsc;
  return c;
}

// The next byte if it arrives within the escape timeout; -1 when it does not
// (or the input ends), in which case nothing is consumed.
static int readByteSoon() {
  if (inputEnded && pushedBytes.empty()) return -1;
  if (!waitReadable(kEscTimeoutMs)) return -1;
  return readByte();
}

// ---- escape sequences ----

enum : int {
  kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F,
  kPgUp = 0x49, kPgDn = 0x51, kIns = 0x52, kDel = 0x53, kF1 = 0x3B
};

// A cursor-block key (224 + scan), or a function key (0 + scan).
static int cursorKey(int scan) { return 0x10000 | scan; }
static int functionKey(int n) { return kF1 + n - 1; }

// The key of a final letter shared by the CSI and SS3 forms; 0 when none.
static int letterKey(int c) {
  switch (c) {
    case 'A': return cursorKey(kUp);
    case 'B': return cursorKey(kDown);
    case 'C': return cursorKey(kRight);
    case 'D': return cursorKey(kLeft);
    case 'H': return cursorKey(kHome);
    case 'F': return cursorKey(kEnd);
    case 'P': return functionKey(1);
    case 'Q': return functionKey(2);
    case 'R': return functionKey(3);
    case 'S': return functionKey(4);
    default: return 0;
  }
}

// The key of "ESC [ n ~"; 0 when none.
static int tildeKey(int n) {
  switch (n) {
    case 1: case 7: return cursorKey(kHome);
    case 2: return cursorKey(kIns);
    case 3: return cursorKey(kDel);
    case 4: case 8: return cursorKey(kEnd);
    case 5: return cursorKey(kPgUp);
    case 6: return cursorKey(kPgDn);
    default:
      if (n >= 11 && n <= 15) return functionKey(n - 10);
      if (n >= 17 && n <= 21) return functionKey(n - 11);
      return 0;
  }
}

// Reads the rest of a sequence after ESC. Returns the key as cursorKey/function
// key value, 27 for a lone ESC, or 0 for a sequence that means no key we know
// (it is swallowed whole). The byte after a lone ESC that starts no sequence
// stays to be read as the next key.
static int readEscape() {
  int c = readByteSoon();
  if (c < 0) return 27;
  if (c == 'O') {
    int f = readByteSoon();
    if (f < 0) return 27;
    return letterKey(f);
  }
  if (c != '[') {
    pushedBytes.push_front(c);
    return 27;
  }
  // CSI: parameter bytes, intermediate bytes, a final byte.
  int f = readByteSoon();
  if (f < 0) return 27;
  if (f == '[') {  // the Linux console's F1 to F5: ESC [ [ A..E
    int g = readByteSoon();
    if (g < 0) return 27;
    return g >= 'A' && g <= 'E' ? functionKey(g - 'A' + 1) : 0;
  }
  int first = -1;  // the first numeric parameter
  bool inFirst = true;
  while (f >= 0x20 && f <= 0x3F) {
    // A parameter too long for any key stops growing (it names no key either way).
    if (f >= '0' && f <= '9' && inFirst && first < 100000) first = (first < 0 ? 0 : first * 10) + (f - '0');
    else if (f == ';') inFirst = false;
    f = readByteSoon();
  }
  if (f < 0x40 || f > 0x7E) {
    // Broken off: what has come is dropped; a byte that is no part of it is kept.
    if (f >= 0) pushedBytes.push_front(f);
    return 27;
  }
  if (f == '~') return tildeKey(first);
  return letterKey(f);
}

// A character typed on a UTF-8 terminal, from its first byte: its byte in the
// code page, or -1 when the page cannot hold it or the bytes are no character
// (a byte that cannot continue it stays to be read as the next key).
static int typedChar(int first) {
  int more = first >= 0xC2 && first <= 0xDF ? 1 : first >= 0xE0 && first <= 0xEF ? 2 : first >= 0xF0 && first <= 0xF4 ? 3 : -1;
  if (more < 0) return -1;
  uint32_t ch = static_cast<uint32_t>(first) & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    int c = readByteSoon();
    if (c < 0) return -1;
    if ((c & 0xC0) != 0x80) {
      pushedBytes.push_front(c);
      return -1;
    }
    ch = ch << 6 | static_cast<uint32_t>(c & 0x3F);
  }
  return ch < 0x80 ? -1 : CP_FromUnicode(ch);
}

// The value of readKey when it passed over what came and was not to wait.
constexpr int kNoKey = -2;

// One key, as OS_GetKey gives it. Input that makes no key (a character the code
// page cannot hold, a sequence that names no key) is passed over: then the next
// key is waited for, or, without wait, kNoKey is the result.
static int readKey(bool wait) {
  if (!pendingKeys.empty()) {
    int k = pendingKeys.front();
    pendingKeys.pop_front();
    return k;
  }
  bool raw = screenDepth == 0 && enterRaw();
  int key;
  for (;;) {
    int c = readByte();
    if (c < 0) {
      key = -1;
      break;
    }
    if (c == 0x7F) {
      key = 8;
      break;
    }
    if (c >= 0x80 && CP_InUse() && onTerminal()) {
      key = typedChar(c);
      if (key < 0) {  // refused without a sound
        if (wait) continue;
        key = kNoKey;
        break;
      }
      // The character 224 comes as a pair of its own (224 is the first byte of
      // the cursor keys), which ScrGetKey gives back as the one character.
      if (key == 224) pendingKeys.push_back(224);
      break;
    }
    if (c != 27) {
      key = c;
      break;
    }
    int k = readEscape();
    if (k == 0) {  // a sequence that names no key
      if (wait) continue;
      key = kNoKey;
      break;
    }
    if (k == 27) {
      key = 27;
      break;
    }
    if (k & 0x10000) {
      key = 224;
      pendingKeys.push_back(k & 0xFF);
    } else {
      key = 0;
      pendingKeys.push_back(k);
    }
    break;
  }
  if (raw) restoreMode();
  return key;
}

int OS_GetKey() { return readKey(true); }

int OS_PollKey() {
  while (OS_KeyWaiting()) {
    int k = readKey(false);
    if (k != kNoKey) return k;
  }
  return -1;
}

int OS_KeyWaiting() {
  if (!pendingKeys.empty() || !pushedBytes.empty() || stdioHasBytes()) return 1;
  if (inputEnded) return 0;
  // In line mode a key shows only when its line is complete, so look in raw mode.
  bool raw = screenDepth == 0 && enterRaw();
  struct pollfd p {STDIN_FILENO, POLLIN, 0};
  int r;
  do r = poll(&p, 1, 0);
  while (r < 0 && errno == EINTR);
  if (raw) restoreMode();
  // A pipe whose writer has gone reports only POLLHUP: no key is waiting.
  return r > 0 && (p.revents & POLLIN) ? 1 : 0;
}

int OS_WaitKey() {
  int k = OS_GetKey();
  if (k < 0) return 27;
  if (k == 0 || k == 224) OS_GetKey();  // the scan code belongs to this key
  // A pause outside the full-screen operations is part of a running program:
  // Ctrl-C there stops it, as it does between two instructions.
  if (k == 3 && screenDepth == 0) {
    g_interrupt = 1;
    return 27;
  }
  return k;
}

// ---- lines ----

bool OS_ReadLine(std::string& line) {
  line.clear();
  pendingKeys.clear();
  // Inside a full-screen operation the line still gets the terminal's echo and editing.
  bool wasRaw = rawActive;
  if (wasRaw) restoreMode();
  bool any = false;
  int c;
  try {
    while ((c = lineByte()) >= 0) {
      any = true;
      if (c == '\n') break;
      line += static_cast<char>(c);
    }
  } catch (const std::bad_alloc&) {
    // A line longer than memory allows: the rest of it is passed over, so that
    // it does not come back as the next lines, and the failure goes on up.
    std::string().swap(line);
    while ((c = lineByte()) >= 0 && c != '\n') {
    }
    if (wasRaw) enterRaw();
    throw;
  }
  if (wasRaw) enterRaw();
  if (c == kReadInterrupted) {
    line.clear();
    return true;
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool OS_LineEditing() { return onTerminal() && isatty(STDOUT_FILENO) == 1; }

bool OS_EditLine(const std::string& prompt, std::string& line, LineUse use) {
  if (!OS_LineEditing()) {
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    return OS_ReadLine(line);
  }
  line.clear();
  pendingKeys.clear();
  if (inputEnded && pushedBytes.empty()) {
    ++readsPastEnd;
    return false;
  }
  // The editor sets the terminal's modes itself, from the line mode.
  bool wasRaw = rawActive;
  if (wasRaw) restoreMode();
  // A fatal signal while the editor holds the terminal gives back this mode.
  struct termios mode;
  if (tcgetattr(STDIN_FILENO, &mode) == 0) {
    installHooks();
    savedMode = mode;
    editActive = 1;
  }
  bool got = LE_ReadLine(prompt, line, use == LINE_COMMAND, editorByte);
  editActive = 0;
  if (wasRaw) enterRaw();
  if (!got && g_interrupt) {
    line.clear();
    return true;
  }
  // The end-of-input key ends the input for good, as it does without the editor.
  if (!got) inputEnded = true;
  return got;
}

bool OS_InputEnded() { return inputEnded; }
int OS_ReadsPastEnd() { return readsPastEnd; }

void OS_ResetInput() {
  inputEnded = false;
  readsPastEnd = 0;
  pushedBytes.clear();
  pendingKeys.clear();
  __fpurge(stdin);
  std::clearerr(stdin);
}
