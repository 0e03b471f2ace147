// Full-screen test harness: build/xq7 runs under a 24x80 pseudo-terminal in a
// fresh folder of its own; keys are sent as a terminal sends them and the output
// is kept on a libvterm screen, whose rows the tests compare. Nothing sleeps:
// the Wait functions read output until the screen shows what is expected, or a
// timeout passes (the failure message then shows the whole screen).
//
//   Term t;
//   t.Put("form.cmd", "...");             // fixture files, before Start
//   t.Start({"form"});                    // build/xq7 form (no arguments: the prompt)
//   ASSERT_TRUE(t.WaitFor("Name:"));
//   t.Send("Smith" + keys::Down + keys::Ctrl('W'));
//   ASSERT_TRUE(t.WaitRow(3, " Name :Smith     :"));
//   EXPECT_EQ(t.WaitExit(), 0);
//   EXPECT_EQ(t.Get("out.txt"), "...");   // files written
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <string>
#include <vector>

// Keys as an xterm sends them.
namespace keys {
inline const std::string Up = "\x1b[A", Down = "\x1b[B", Right = "\x1b[C", Left = "\x1b[D";
inline const std::string Home = "\x1b[H", End = "\x1b[F", Ins = "\x1b[2~", Del = "\x1b[3~";
inline const std::string PgUp = "\x1b[5~", PgDn = "\x1b[6~", F1 = "\x1bOP", F10 = "\x1b[21~";
inline const std::string Enter = "\r", Tab = "\t", Esc = "\x1b", Backspace = "\x7f";
inline std::string Ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }
}  // namespace keys

struct Term {
  static constexpr int kRows = 24, kCols = 80;
  static constexpr int kTimeoutMs = 10000;

  std::string dir;  // the program's current folder; removed at the end
  std::string home;  // the program's HOME (the line editor's history); "" is dir
  std::vector<std::string> env;  // "NAME=VALUE" settings for the program, before Start
  Term();
  ~Term();
  Term(const Term&) = delete;
  Term& operator=(const Term&) = delete;

  // Files of the folder.
  void Put(const std::string& name, const std::string& bytes);
  std::string Get(const std::string& name) const;  // empty when missing
  bool Has(const std::string& name) const;

  // Starts build/xq7 with the arguments.
  void Start(const std::vector<std::string>& args = {});
  // Starts another program of the build (such as SCR_PROBE) the same way.
  void StartProgram(const std::string& path, const std::vector<std::string>& args);
  // Sends a signal to the program.
  void Kill(int sig);
  // Sends bytes to the program as typed keys.
  void Send(const std::string& keys);

  // Waits until the text stands somewhere on the screen.
  testing::AssertionResult WaitFor(const std::string& text, int timeoutMs = kTimeoutMs);
  // Waits until a row, without its trailing blanks, equals the text.
  testing::AssertionResult WaitRow(int row, const std::string& text, int timeoutMs = kTimeoutMs);
  // Waits until the cursor stands at (row, col).
  testing::AssertionResult WaitCursor(int row, int col, int timeoutMs = kTimeoutMs);
  // Waits until the terminal is in raw mode (no ICANON, no ECHO), as during a
  // single-key read; keys sent in line mode would be taken by the line editing.
  testing::AssertionResult WaitRawMode(int timeoutMs = kTimeoutMs);
  // Waits until the program has ended and returns its exit code; -1 when it
  // died from a signal, -2 when it still runs after the timeout.
  int WaitExit(int timeoutMs = kTimeoutMs);

  // Every byte the program has written to the terminal so far.
  const std::string& Output() const { return output; }

  // What the screen shows now.
  std::string Row(int row) const;  // without trailing blanks
  std::string Text() const;        // every row, numbered, for messages
  bool Reverse(int row, int col) const;  // shown in reverse video
  int CursorRow() const;
  int CursorCol() const;
  // The terminal's mode as the program left it (cooked: ICANON and ECHO on).
  struct termios Mode() const;

 private:
  pid_t pid = -1;
  int master = -1;
  bool ended = false;  // the program's side of the terminal is closed
  int status = 0;
  VTerm* vt = nullptr;
  VTermScreen* vs = nullptr;
  std::string output;
  // Reads what the program wrote, waiting at most ms for the first bytes;
  // false when nothing came.
  bool Pump(int ms);
  template <class Pred>
  bool WaitUntil(Pred done, int timeoutMs);
};
