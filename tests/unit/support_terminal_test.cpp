#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "support/codepage.h"
#include "support/terminal.h"

namespace {

// Replaces standard input with the read end of a pipe for the life of the object.
struct PipedStdin {
  int saved = -1, wr = -1;
  PipedStdin() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    wr = fds[1];
    OS_ResetInput();
  }
  void Send(const std::string& bytes) { EXPECT_EQ(write(wr, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
  void Close() {
    if (wr >= 0) close(wr);
    wr = -1;
  }
  ~PipedStdin() {
    Close();
    dup2(saved, 0);
    close(saved);
    OS_ResetInput();
  }
};

// Standard input on the slave side of a fresh pseudo-terminal.
struct PtyStdin {
  int master = -1, slave = -1, saved = -1;
  PtyStdin() {
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    saved = dup(0);
    dup2(slave, 0);
    OS_ResetInput();
  }
  void Send(const std::string& bytes) { EXPECT_EQ(write(master, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
  struct termios Mode() {
    struct termios m;
    EXPECT_EQ(tcgetattr(slave, &m), 0);
    return m;
  }
  ~PtyStdin() {
    dup2(saved, 0);
    close(saved);
    close(slave);
    close(master);
    OS_ResetInput();
  }
};

std::vector<int> KeysUntilEnd() {
  std::vector<int> keys;
  for (int k; (k = OS_GetKey()) >= 0 && keys.size() < 100;) keys.push_back(k);
  return keys;
}

bool IsRaw(const struct termios& m) {
  return !(m.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) && !(m.c_iflag & (IXON | ICRNL));
}
bool IsCooked(const struct termios& m) {
  return (m.c_lflag & (ECHO | ICANON | ISIG)) == (ECHO | ICANON | ISIG) && (m.c_iflag & ICRNL);
}

}  // namespace

TEST(Win, EscapeSequencesBecomePcKeyPairs) {
  struct Case {
    const char* bytes;
    std::vector<int> keys;
  } cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {224, 0x48, 224, 0x50, 224, 0x4D, 224, 0x4B}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {224, 0x48, 224, 0x50, 224, 0x4D, 224, 0x4B}},
      {"\x1b[1;5A", {224, 0x48}},  // with a modifier
      {"\x1b[2~\x1b[3~", {224, 0x52, 224, 0x53}},
      {"\x1b[H\x1b[1~\x1b[7~\x1bOH", {224, 0x47, 224, 0x47, 224, 0x47, 224, 0x47}},
      {"\x1b[F\x1b[4~\x1b[8~\x1bOF", {224, 0x4F, 224, 0x4F, 224, 0x4F, 224, 0x4F}},
      {"\x1b[5~\x1b[6~", {224, 0x49, 224, 0x51}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {0, 0x3B, 0, 0x3F, 0, 0x40, 0, 0x44}},
      {"\x1b[[A\x1b[[E", {0, 0x3B, 0, 0x3F}},  // Linux console
      {"a\x7f\r\n\x11", {'a', 8, 13, 10, 17}},
      {"\x1b", {27}},                              // lone ESC at the end of input
      {"\x1bx", {27, 'x'}},                        // ESC, then a key
      {"\x1b\x1b[A", {27, 224, 0x48}},
      {"\x1b[23~z\x1b[Zy", {'z', 'y'}},            // sequences of no known key are dropped
      {"\x1b[12", {27}},                           // broken off by the end of input
      {"\xe9", {0xE9}},
  };
  for (const Case& c : cases) {
    PipedStdin in;
    in.Send(c.bytes);
    in.Close();
    EXPECT_EQ(KeysUntilEnd(), c.keys) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(Win, LoneEscIsDecidedByTimeout) {
  PipedStdin in;
  in.Send("\x1b");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(OS_GetKey(), 27);  // the pipe stays open: nothing more arrives
  auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(waited, std::chrono::milliseconds(40));
  EXPECT_LT(waited, std::chrono::milliseconds(1000));
  // What comes later is read as keys of its own.
  in.Send("[A");
  EXPECT_EQ(OS_GetKey(), '[');
  EXPECT_EQ(OS_GetKey(), 'A');
  EXPECT_EQ(OS_KeyWaiting(), 0);
  in.Send("q");
  EXPECT_EQ(OS_KeyWaiting(), 1);
  EXPECT_EQ(OS_GetKey(), 'q');
  in.Close();
  EXPECT_EQ(OS_KeyWaiting(), 0);
  EXPECT_FALSE(OS_InputEnded());
  EXPECT_EQ(OS_GetKey(), -1);
}

TEST(Win, EndOfInputNeverBlocks) {
  {
    PipedStdin in;
    in.Close();
    EXPECT_EQ(OS_GetKey(), -1);
    EXPECT_TRUE(OS_InputEnded());
    EXPECT_EQ(OS_GetKey(), -1);
    EXPECT_EQ(OS_WaitKey(), 27);
    EXPECT_EQ(OS_KeyWaiting(), 0);
    std::string line = "old";
    EXPECT_FALSE(OS_ReadLine(line));
    EXPECT_EQ(line, "");
  }
  {
    PipedStdin in;
    in.Close();
    std::string line = "old";
    EXPECT_FALSE(OS_ReadLine(line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(OS_InputEnded());
    EXPECT_FALSE(OS_ReadLine(line));
    EXPECT_EQ(OS_GetKey(), -1);
  }
}

TEST(Win, LinesAndKeysShareOneStream) {
  PipedStdin in;
  std::string big(60000, 'y');
  in.Send("ab\r\n" + big + "\n\x1bxyz\n\x1b[A\nlast");
  in.Close();
  std::string line;
  EXPECT_EQ(OS_GetKey(), 'a');
  ASSERT_TRUE(OS_ReadLine(line));
  EXPECT_EQ(line, "b");  // CR LF line end removed
  ASSERT_TRUE(OS_ReadLine(line));
  EXPECT_EQ(line, big);  // read whole
  EXPECT_EQ(OS_GetKey(), 27);
  ASSERT_TRUE(OS_ReadLine(line));
  EXPECT_EQ(line, "xyz");  // the byte after ESC was not lost
  EXPECT_EQ(OS_WaitKey(), 224);  // the scan code goes with it
  EXPECT_EQ(OS_GetKey(), '\n');
  ASSERT_TRUE(OS_ReadLine(line));
  EXPECT_EQ(line, "last");  // a last line without line end
  EXPECT_FALSE(OS_ReadLine(line));
  EXPECT_TRUE(OS_InputEnded());
}

TEST(Win, ScreenModeHoldsRawModeAndRestoresIt) {
  PtyStdin pty;
  ASSERT_TRUE(IsCooked(pty.Mode()));
  {
    ScreenMode outer;
    EXPECT_TRUE(IsRaw(pty.Mode()));
    EXPECT_EQ(pty.Mode().c_cc[VMIN], 1);
    {
      ScreenMode inner;
    }
    EXPECT_TRUE(IsRaw(pty.Mode()));  // still the outer one's
    pty.Send("\r\x1b[D\x7f");
    EXPECT_EQ(OS_GetKey(), 13);  // Enter arrives as CR
    EXPECT_EQ(OS_GetKey(), 224);
    EXPECT_EQ(OS_GetKey(), 0x4B);
    EXPECT_EQ(OS_GetKey(), 8);
    EXPECT_TRUE(IsRaw(pty.Mode()));
  }
  EXPECT_TRUE(IsCooked(pty.Mode()));
}

TEST(Win, SingleKeyReadSwitchesForTheReadOnly) {
  PtyStdin pty;
  pty.Send("\x1b");
  EXPECT_EQ(OS_GetKey(), 27);  // a lone ESC on a terminal, after the timeout
  EXPECT_TRUE(IsCooked(pty.Mode()));
  pty.Send("k");
  EXPECT_EQ(OS_KeyWaiting(), 1);  // seen without waiting for a whole line
  EXPECT_EQ(OS_WaitKey(), 'k');
  EXPECT_TRUE(IsCooked(pty.Mode()));
  // A line read inside a full-screen operation gets the terminal's line mode.
  pty.Send("typed line\n");
  ScreenMode screen;
  std::string line;
  EXPECT_TRUE(OS_ReadLine(line));
  EXPECT_EQ(line, "typed line");
  EXPECT_TRUE(IsRaw(pty.Mode()));
}

// On a terminal with a code page, a character typed is its byte in the page;
// what the page cannot hold, or what is no character, is passed over.
TEST(Win, TypedCharactersBecomeTheirCodePageBytes) {
  struct Case {
    const char* page;
    std::string typed;
    std::vector<int> keys;
  } cases[] = {
      {"437", "ü€ö", {0x81, 0x94}},
      {"437", "\xC3" "a\xBC" "b", {'a', 'b'}},  // a sequence broken off, a stray continuation byte
      {"437", "😀c", {'c'}},
      {"1252", "àÿ", {224, 224, 0xFF}},  // 224 as a pair of its own, apart from the cursor keys
      {"858", "€", {0xD5}},
      {"none", "ü", {0xC3, 0xBC}},  // bytes as they come
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CP_Select(c.page));
    PtyStdin pty;
    ScreenMode screen;
    pty.Send(c.typed);
    std::vector<int> got;
    for (size_t i = 0; i < c.keys.size(); ++i) got.push_back(OS_GetKey());
    EXPECT_EQ(got, c.keys) << c.page << " " << c.typed;
    EXPECT_EQ(OS_PollKey(), -1) << c.page << " " << c.typed;
  }
  // INKEY's read never waits, also when what was typed makes no key.
  ASSERT_TRUE(CP_Select("437"));
  {
    PtyStdin pty;
    pty.Send("€");
    EXPECT_EQ(OS_PollKey(), -1);
    pty.Send("ü");
    EXPECT_EQ(OS_PollKey(), 0x81);
  }
  CP_Select("none");
}

// The terminal is given back when the program ends inside a full-screen
// operation, by exit or by a fatal signal.
TEST(Win, ModeRestoredAtExitAndOnSignal) {
  for (int how : {0, SIGTERM, SIGHUP}) {
    PtyStdin pty;
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ScreenMode screen;
      if (!IsRaw(pty.Mode())) _exit(9);
      if (how == 0) std::exit(0);
      std::raise(how);
      _exit(8);
    }
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (how == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == how) << status;
    }
    EXPECT_TRUE(IsCooked(pty.Mode())) << how;
  }
}
