// The key reader and the field editor in a real terminal (through scr_probe).
#include <gtest/gtest.h>

#include "screens.h"
#include "term.h"

using namespace scrfix;

TEST(ScrScreen, KeysArriveTranslatedOneReadAtATime) {
  Term t;
  t.StartProgram(SCR_PROBE, {"keys", "7"});
  ASSERT_TRUE(t.WaitFor("READY"));
  // Each key is read in raw mode: no echo, no waiting for Enter, Ctrl-Q and
  // Ctrl-S get through, Enter is 13 and Backspace 8. (Between two reads the
  // terminal is in line mode, so each key is sent once the next read has begun.)
  struct {
    std::string key;
    int row;
    const char* shows;
  } steps[] = {{"x", 1, "KEY 120"},         {keys::Ctrl('Q'), 2, "KEY 17"}, {keys::Ctrl('S'), 3, "KEY 19"},
               {keys::Enter, 4, "KEY 13"},  {keys::Backspace, 5, "KEY 8"},  {keys::Up, 7, "KEY 72"}};
  for (auto& s : steps) {
    ASSERT_TRUE(t.WaitRawMode());
    t.Send(s.key);
    ASSERT_TRUE(t.WaitRow(s.row, s.shows));
  }
  EXPECT_EQ(t.Row(6), "KEY 224");
  EXPECT_EQ(t.WaitExit(), 0);
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO) && (m.c_iflag & ICRNL));
}

TEST(ScrScreen, LoneEscOnTheTerminal) {
  Term t;
  t.StartProgram(SCR_PROBE, {"keys", "2"});
  ASSERT_TRUE(t.WaitRawMode());
  t.Send(keys::Esc);
  ASSERT_TRUE(t.WaitRow(1, "KEY 27"));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send(keys::Ctrl('D'));  // in raw mode Ctrl-D is a key, not the end of input
  ASSERT_TRUE(t.WaitRow(2, "KEY 4"));
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(ScrScreen, FieldEditorOnTheScreen) {
  Term t;
  t.StartProgram(SCR_PROBE, {"get", "12/31", "99/99"});
  // COLON and INTENSITY: the field in reverse video between colons; the
  // picture's fixed position keeps its character; the cursor on the first position.
  ASSERT_TRUE(t.WaitRow(2, "          :12/31:"));
  ASSERT_TRUE(t.WaitCursor(2, 11));
  EXPECT_FALSE(t.Reverse(2, 10));
  for (int c = 11; c <= 15; ++c) EXPECT_TRUE(t.Reverse(2, c)) << c;
  EXPECT_FALSE(t.Reverse(2, 16));
  // Letters are refused, digits typed over, Right passes the "/", Ins shows.
  t.Send("a0" + keys::Right + keys::Right + "5" + keys::Ins);
  ASSERT_TRUE(t.WaitRow(0, "                  INSERT"));
  ASSERT_TRUE(t.WaitRow(2, "          :02/51:"));
  ASSERT_TRUE(t.WaitCursor(2, 15));
  // Typing the last position with CONFIRM off ends the edit with 13.
  t.Send("9");
  ASSERT_TRUE(t.WaitRow(4, "KEY 13 [02/59]"));
  t.Send(keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitRow(4, "KEY 23 [02/59]"));
  ASSERT_TRUE(t.WaitRow(5, "DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO) && (m.c_iflag & ICRNL));
}

TEST(ScrScreen, TerminalGivenBackWhenKilledInsideAnEdit) {
  Term t;
  t.StartProgram(SCR_PROBE, {"get", "abc"});
  ASSERT_TRUE(t.WaitRow(2, "          :abc:"));
  struct termios raw = t.Mode();
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO));
  t.Kill(SIGTERM);
  EXPECT_EQ(t.WaitExit(), -1);
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO) && (m.c_iflag & ICRNL));
}

TEST(ScrScreen, EveryScreenShowsTheCharacterThatFillsAField) {
  // Typing the last position of a field ends its edit (CONFIRM off); the field
  // must show that character before the screen moves on to the next one.
  struct Case {
    const char* name;
    const char* prog;
    std::string answer;  // the key for a question before the screen, if any
    int row, col;        // where the cursor waits for the typing
    std::string keys;
    int shownRow;
    const char* shows;
  } cases[] = {
      {"EDIT", "USE t\nEDIT\n", "", 1, 11, "xyz", 1, "F1        :xyz:"},
      {"APPEND", "USE t\nAPPEND\n", "", 1, 11, "xyz", 1, "F1        :xyz:"},
      {"READ", "STORE \"a01\" TO X\nSTORE \"b02\" TO Y\n@ 1,0 GET X\n@ 2,0 GET Y\nREAD\n", "", 1,
       1, "xyz", 1, ":xyz:"},
      {"BROWSE", "USE t\nBROWSE\n", "", 2, 0, "xyz", 2, "xyz b02"},
      {"MODIFY STRUCTURE", "USE t\nMODIFY STRUCTURE\n", "y", 2, 11, std::string(23, '\x04') + "9", 2,
       "FIELD 01  :F1         C  003  000 9:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Term t;
    MkDbf(t, "t", "F1:C:3,F2:C:3", {"a01|b02"});
    t.Put("prog.cmd", c.prog);
    t.Start({"prog"});
    if (!c.answer.empty()) {
      ASSERT_TRUE(t.WaitRawMode());
      t.Send(c.answer);
    }
    ASSERT_TRUE(t.WaitCursor(c.row, c.col));
    ASSERT_TRUE(t.WaitRawMode());
    t.Send(c.keys);
    EXPECT_TRUE(t.WaitRow(c.shownRow, c.shows));
    t.Send(keys::Ctrl('Q'));
    EXPECT_EQ(t.WaitExit(), 0);
  }
}
