// The interactive prompt in a real terminal.
#include <gtest/gtest.h>

#include "term.h"

TEST(ShellScreen, BannerAndPrompt) {
  Term t;
  t.Start();
  ASSERT_TRUE(t.WaitRow(4, "Type 'HELP', 'HELP XQ7', or a command."));
  ASSERT_TRUE(t.WaitRow(5, "."));
  EXPECT_EQ(t.Row(0), "");
  EXPECT_EQ(t.Row(1).rfind("XQ7 Version ", 0), 0u) << t.Text();
  EXPECT_EQ(t.Row(3), "");
  EXPECT_TRUE(t.WaitCursor(5, 2));
}

TEST(ShellScreen, TypedLinesAndEndOfInput) {
  Term t;
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  // A comment runs as an empty program: the next prompt follows at once.
  t.Send("* just a comment" + keys::Enter);
  ASSERT_TRUE(t.WaitRow(6, "."));
  EXPECT_EQ(t.Row(5), ". * just a comment");
  EXPECT_TRUE(t.WaitCursor(6, 2));
  // The terminal's own line editing works at the prompt: Backspace and Ctrl-U.
  t.Send("garbage" + keys::Ctrl('U') + "WRONX" + keys::Backspace + "G" + keys::Enter);
  ASSERT_TRUE(t.WaitFor("LINE 1: WRONG"));
  EXPECT_EQ(t.Row(6), ". WRONG");
  EXPECT_EQ(t.Row(7), "*** SYNTAX ERROR ***");
  EXPECT_EQ(t.Row(8), "LINE 1: WRONG");
  ASSERT_TRUE(t.WaitRow(9, "."));
  // Ctrl-D at the prompt ends the input, and with it the program.
  t.Send(keys::Ctrl('D'));
  EXPECT_EQ(t.WaitExit(), 0);
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO));
}
