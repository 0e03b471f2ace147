/*
 * Runs a program as the child of a pseudo-terminal and feeds what it writes into a libvterm screen
 * that tests can query. StartProgram forks the child and keeps the master end; Send writes keys
 * there, and Pump reads output from it into both the emulator and the raw log. The query methods
 * such as Row and CursorRow never read from the program, so they show the screen as of the last
 * Pump. The Wait methods pump while they check, which is why a test waits for a state before
 * comparing rows.
 */
#include "term.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// mkdtemp fills in the template in place and returns a pointer into it, so the path is copied to
// dir before the local array goes away. If it fails, dir stays empty and the destructor removes
// nothing.
Term::Term() {
  char tmpl[] = "/tmp/xq7-screen-XXXXXX";
  const char* d = mkdtemp(tmpl);
  EXPECT_NE(d, nullptr);
  dir = d ? d : "";
  vt = vterm_new(kRows, kCols);
  vterm_set_utf8(vt, 1);
  vs = vterm_obtain_screen(vt);
  vterm_screen_reset(vs, 1);
}

Term::~Term() {
  if (pid > 0 && !ended) {
    kill(pid, SIGKILL);
  }
  // Reaps the child so that no zombie is left. WaitExit sets pid to -1 once it has done this
  // itself.
  if (pid > 0) waitpid(pid, &status, 0);
  if (master >= 0) close(master);
  vterm_free(vt);
  std::error_code ec;
  if (!dir.empty()) fs::remove_all(dir, ec);
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before a
// program is started.
void Term::Put(const std::string& name, const std::string& bytes) {
  std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

// A file that can't be opened reads as an empty string, the same as an empty file; Has tells the
// two apart.
std::string Term::Get(const std::string& name) const {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Term::Has(const std::string& name) const { return fs::exists(dir + "/" + name); }

void Term::Start(const std::vector<std::string>& args) { StartProgram(XQ7_BINARY, args); }

void Term::StartProgram(const std::string& path, const std::vector<std::string>& args) {
  ASSERT_LT(pid, 0) << "started twice";
  struct winsize ws {};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // These pointers go into the strings of argv, which must stay unchanged until execv; the list
  // ends with a null pointer, as execv requires.
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::fflush(nullptr);
  pid = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0) << std::strerror(errno);
  if (pid == 0) {
    // The child leaves through _exit on failure, so it never returns into the test runner or runs
    // its exit handlers. WaitExit then reports 126 for the folder or 127 for the program.
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("LINES", "24", 1);
    setenv("COLUMNS", "80", 1);
    // No test reads or writes the user's own files.
    setenv("HOME", (home.empty() ? dir : home).c_str(), 1);
    unsetenv("EDITRC");
    // A UTF-8 terminal, as the screen is; the code page is the one it implies
    // unless a test names another.
    setenv("LANG", "C.UTF-8", 1);
    // LC_ALL and LC_CTYPE take precedence over LANG, so inherited values would defeat the setting
    // above.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("XQ7_CODEPAGE");
    // Applied last, so a test's own settings override the defaults above. "A=b=c" sets A to "b=c",
    // since the split is at the first "="; an entry without one gets an empty value.
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), eq == std::string::npos ? "" : e.substr(eq + 1).c_str(), 1);
    }
    execv(cargv[0], cargv.data());
    _exit(127);
  }
}

void Term::Kill(int sig) {
  if (pid > 0) kill(pid, sig);
}

void Term::Send(const std::string& keys) {
  ASSERT_GE(master, 0) << "not started";
  size_t done = 0;
  // write may take only part of the bytes, so the rest is offered again from where it stopped.
  while (done < keys.size()) {
    ssize_t n = write(master, keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << "the program no longer reads keys";
    done += n;
  }
}

bool Term::Pump(int ms) {
  if (master < 0 || ended) return false;
  struct pollfd p {master, POLLIN, 0};
  int r = poll(&p, 1, ms);
  if (r <= 0) return false;
  bool got = false;
  for (;;) {
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) {
      vterm_input_write(vt, buf, n);
      output.append(buf, static_cast<size_t>(n));
      got = true;
      // Answers to the program's queries go back as a terminal's would.
      char reply[256];
      size_t m;
      while ((m = vterm_output_read(vt, reply, sizeof reply)) > 0) {
        if (write(master, reply, m) < 0) break;
      }
      // Looks without waiting for more output, so a burst is taken in whole but the blocking read
      // is not entered with nothing to read.
      struct pollfd q {master, POLLIN, 0};
      if (poll(&q, 1, 0) <= 0) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO: every descriptor of the program's side is closed.
    ended = true;
    break;
  }
  return got;
}

template <class Pred>
bool Term::WaitUntil(Pred done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Output already waiting is taken in first, so a condition that holds now succeeds without a
    // delay.
    Pump(0);
    if (done()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ended) return done();
    // Waits in slices of at most 100 ms, and the condition is checked again after each.
    Pump(static_cast<int>(std::min<long>(left.count(), 100)));
  }
}

testing::AssertionResult Term::WaitFor(const std::string& text, int timeoutMs) {
  if (WaitUntil([&] { return Text().find(text) != std::string::npos; }, timeoutMs))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the screen does not show \"" << text << "\":\n" << Text();
}

testing::AssertionResult Term::WaitRow(int row, const std::string& text, int timeoutMs) {
  if (WaitUntil([&] { return Row(row) == text; }, timeoutMs)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "row " << row << " is \"" << Row(row) << "\", not \"" << text
                                     << "\":\n" << Text();
}

testing::AssertionResult Term::WaitCursor(int row, int col, int timeoutMs) {
  if (WaitUntil([&] { return CursorRow() == row && CursorCol() == col; }, timeoutMs))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the cursor is at " << CursorRow() << "," << CursorCol()
                                     << ", not " << row << "," << col << ":\n" << Text();
}

testing::AssertionResult Term::WaitRawMode(int timeoutMs) {
  auto isRaw = [&] {
    struct termios m {};
    // Asking the master end gives the mode the program set on its own side of the terminal.
    return tcgetattr(master, &m) == 0 && !(m.c_lflag & (ICANON | ECHO));
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!isRaw()) {
    if (std::chrono::steady_clock::now() >= deadline || ended)
      return testing::AssertionFailure() << "the terminal is not in raw mode:\n" << Text();
    Pump(1);  // the mode is not announced on the terminal: look again shortly
  }
  return testing::AssertionSuccess();
}

int Term::WaitExit(int timeoutMs) {
  if (pid <= 0) return -2;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    Pump(0);
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      // Output can still be queued after the program has exited; it is drained so that later
      // checks see the final screen.
      while (Pump(0)) {
      }
      ended = true;
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // The process is reaped and its number may be reused, so Kill and the destructor must not
      // signal it. A second WaitExit returns -2.
      pid = -1;
      return code;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -2;
    if (ended) {
      // The terminal is closed; the program is about to be reaped.
      usleep(1000);
    } else {
      Pump(20);
    }
  }
}

// Encodes one code point in one to four bytes: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3
// A9.
static void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Term::Row(int row) const {
  std::string out;
  if (row < 0 || row >= kRows) return out;
  for (int col = 0; col < kCols; ++col) {
    VTermScreenCell cell;
    VTermPos pos{row, col};
    vterm_screen_get_cell(vs, pos, &cell);
    if (cell.width == 0) continue;  // the right half of a wide character
    // A cell never written holds 0 and counts as a blank, so written and untouched blanks at the
    // end of a row are trimmed alike.
    appendUtf8(out, cell.chars[0] ? cell.chars[0] : ' ');
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Term::Text() const {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    // Row 3 becomes " 3|" and its text. WaitFor searches this form, so a text that runs over two
    // rows is not found.
    out += num + Row(r) + "\n";
  }
  return out;
}

bool Term::Reverse(int row, int col) const {
  VTermScreenCell cell;
  VTermPos pos{row, col};
  vterm_screen_get_cell(vs, pos, &cell);
  // Reverse video proper, or the black-on-white colours the program uses for it.
  if (cell.attrs.reverse) return true;
  VTermState* st = vterm_obtain_state(vt);
  VTermColor fg = cell.fg, bg = cell.bg;
  // A cell's colour may be a palette index, so both are converted before their RGB parts are read.
  // Black on white compares 765 with 0 and counts as reverse; equal sums do not.
  vterm_state_convert_color_to_rgb(st, &fg);
  vterm_state_convert_color_to_rgb(st, &bg);
  int fgSum = fg.rgb.red + fg.rgb.green + fg.rgb.blue;
  int bgSum = bg.rgb.red + bg.rgb.green + bg.rgb.blue;
  return bgSum > fgSum;
}

int Term::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  return pos.row;
}

int Term::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  return pos.col;
}

struct termios Term::Mode() const {
  struct termios m {};
  EXPECT_EQ(tcgetattr(master, &m), 0);
  return m;
}
