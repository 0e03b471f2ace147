// Line editing and history at the prompts, in a real terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "screens.h"
#include "term.h"

using namespace keys;

// Types a line at the prompt on row `row` and waits for the next prompt on row `next`.
static void Type(Term& t, const std::string& keys, int next) {
  t.Send(keys + Enter);
  ASSERT_TRUE(t.WaitRow(next, ".")) << "after " << keys;
}

TEST(LineEditScreen, RecallAndEditEarlierCommands) {
  Term t;
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("? \"abc\"" + Enter);
  ASSERT_TRUE(t.WaitRow(6, " abc"));
  ASSERT_TRUE(t.WaitRow(7, "."));
  t.Send("? 1+2" + Enter);
  ASSERT_TRUE(t.WaitRow(8, "  3"));
  ASSERT_TRUE(t.WaitRow(9, "."));
  // Up twice brings back the first command; the cursor keys move in it.
  t.Send(Up + Up);
  ASSERT_TRUE(t.WaitRow(9, ". ? \"abc\""));
  t.Send(Left + Left + "X" + Home + Right + "?" + Enter);
  ASSERT_TRUE(t.WaitRow(10, " abXc ."));
  EXPECT_EQ(t.Row(9), ". ?? \"abXc\"");
  t.Send(Enter);
  ASSERT_TRUE(t.WaitRow(11, "."));
  // Down past the newest line gives back an empty line.
  t.Send(Up + Down + "? 4" + Enter);
  ASSERT_TRUE(t.WaitRow(12, "  4"));
  ASSERT_TRUE(t.WaitRow(13, "."));
  // Ctrl-A and Ctrl-E go to the start and the end, Ctrl-K cuts to the end and
  // Ctrl-U to the start; End and Home as the keys.
  t.Send("1+1 junk" + Ctrl('A') + "? " + Ctrl('E') + Left + Left + Left + Left + Left + Ctrl('K') + Enter);
  ASSERT_TRUE(t.WaitRow(14, "  2"));
  ASSERT_TRUE(t.WaitRow(15, "."));
  t.Send("junk" + Ctrl('U') + "5" + Home + "? " + End + "*2" + Enter);
  ASSERT_TRUE(t.WaitRow(16, "  10"));
  ASSERT_TRUE(t.WaitRow(17, "."));
  // The lines of an open block are recalled one by one.
  t.Send("IF 1 = 1" + Enter);
  ASSERT_TRUE(t.WaitRow(18, ">"));
  t.Send("? \"in\"" + Enter);
  ASSERT_TRUE(t.WaitRow(19, ">"));
  t.Send(Up + Up + Home + Del + Del + Del + Del + Del + Del + Del + Del + "ENDIF" + Enter);
  ASSERT_TRUE(t.WaitRow(20, " in"));
  ASSERT_TRUE(t.WaitRow(19, "> ENDIF"));
  t.Send("QUIT" + Enter);
  EXPECT_EQ(t.WaitExit(), 0);
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO));
}

TEST(LineEditScreen, HistorySurvivesARestartAndStaysBounded) {
  Term first;
  first.Start();
  ASSERT_TRUE(first.WaitCursor(5, 2));
  Type(first, "? 11", 7);
  Type(first, "", 8);         // blank lines are not kept
  Type(first, "? 22", 10);
  Type(first, "? 22", 12);    // nor a repeat of the line before
  // A reply to ACCEPT is edited but kept out of the history.
  first.Send("ACCEPT \"Name\" TO nm" + Enter);
  ASSERT_TRUE(first.WaitRow(13, "Name:"));
  first.Send(Up + "Smth" + Left + Left + "i" + Enter);
  ASSERT_TRUE(first.WaitRow(14, "."));
  Type(first, "? nm", 16);
  EXPECT_EQ(first.Row(15), " Smith");
  first.Send(Ctrl('D'));
  EXPECT_EQ(first.WaitExit(), 0);
  EXPECT_EQ(first.Get(".xq7_history"), "? 11\n? 22\nACCEPT \"Name\" TO nm\n? nm\n");
  // Only its owner may read what was typed.
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(first.dir + "/.xq7_history").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // The next session walks the same history, its home being the first's folder.
  Term second;
  second.home = first.dir;
  second.Start();
  ASSERT_TRUE(second.WaitCursor(5, 2));
  second.Send(Up + Up + Up);
  ASSERT_TRUE(second.WaitRow(5, ". ? 22"));
  second.Send(Enter);
  ASSERT_TRUE(second.WaitRow(6, "  22"));
  second.Send("QUIT" + Enter);
  EXPECT_EQ(second.WaitExit(), 0);
  EXPECT_EQ(first.Get(".xq7_history"), "? 11\n? 22\nACCEPT \"Name\" TO nm\n? nm\n? 22\nQUIT\n");

  // A long history file is cut to its newest 500 lines when a session starts.
  Term third;
  std::string lines;
  for (int i = 1; i <= 600; ++i) lines += "? " + std::to_string(i) + "\n";
  third.Put(".xq7_history", lines);
  third.Start();
  ASSERT_TRUE(third.WaitCursor(5, 2));
  third.Send(Up);
  ASSERT_TRUE(third.WaitRow(5, ". ? 600"));
  third.Send(Ctrl('U') + "QUIT" + Enter);
  EXPECT_EQ(third.WaitExit(), 0);
  std::string kept = third.Get(".xq7_history");
  EXPECT_EQ(kept.substr(0, 6), "? 101\n");
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 501);
}

TEST(LineEditScreen, TabCompletesStatementWordsAndFileNames) {
  Term t;
  t.Put("Addresses.cmd", "? \"ran\"\n");
  t.Put("addr.cmd", "");
  t.Put("addr.dbf", "");
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("qu" + Tab);
  ASSERT_TRUE(t.WaitRow(5, ". quit"));
  // Two names share "addr" (ignoring case): the first Tab goes that far, the
  // second lists them under the line and writes the line again. DO is offered
  // command files, without the ".cmd" it adds.
  t.Send(Ctrl('U') + "DO ad" + Tab);
  ASSERT_TRUE(t.WaitRow(5, ". DO Addr"));
  t.Send(Tab);
  ASSERT_TRUE(t.WaitRow(6, "Addresses  addr"));
  ASSERT_TRUE(t.WaitRow(7, ". DO Addr"));
  t.Send("e" + Tab);
  ASSERT_TRUE(t.WaitRow(7, ". DO Addresses"));
  t.Send(Enter);
  ASSERT_TRUE(t.WaitRow(8, " ran"));
  ASSERT_TRUE(t.WaitRow(9, "."));
  t.Send(Ctrl('D'));
  EXPECT_EQ(t.WaitExit(), 0);
}

// What Tab completes runs: a table, an index and command files, by name in the
// folder and by a quoted path in another one.
TEST(LineEditScreen, TabOffersNamesTheStatementTakes) {
  Term t;
  scrfix::MkDbf(t, "people", "NAME:C:8", {"Okafor", "Berg"});
  t.Put("test.cmd", "? \"test ran\"\n");  // TEST is a word of the language
  std::filesystem::create_directory(t.dir + "/examples");
  t.Put("examples/menu.cmd", "? \"menu ran\"\n");
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("USE peo" + Tab);
  ASSERT_TRUE(t.WaitRow(5, ". USE people"));
  // Each line is typed at its prompt: typed ahead, the terminal would echo it.
  t.Send(Enter);
  ASSERT_TRUE(t.WaitCursor(6, 2));
  t.Send("INDEX ON NAME TO byname" + Enter);
  ASSERT_TRUE(t.WaitRow(7, "00002 RECORDS INDEXED"));
  ASSERT_TRUE(t.WaitCursor(8, 2));
  t.Send("SET INDEX TO by" + Tab);
  ASSERT_TRUE(t.WaitRow(8, ". SET INDEX TO byname"));
  t.Send(Enter);
  ASSERT_TRUE(t.WaitCursor(9, 2));
  t.Send("? NAME" + Enter);
  ASSERT_TRUE(t.WaitRow(10, " Berg"));
  ASSERT_TRUE(t.WaitCursor(11, 2));
  // A name that is a word of the language comes in quotes.
  t.Send("DO te" + Tab);
  ASSERT_TRUE(t.WaitRow(11, ". DO \"test\""));
  t.Send(Enter);
  ASSERT_TRUE(t.WaitRow(12, " test ran"));
  ASSERT_TRUE(t.WaitCursor(13, 2));
  // No folder for a bare name; after a quote a path, closed at the file.
  t.Send("DO exa" + Tab + "!");
  ASSERT_TRUE(t.WaitRow(13, ". DO exa!"));
  t.Send(Ctrl('U') + "DO \"exa" + Tab + "m" + Tab);
  ASSERT_TRUE(t.WaitRow(13, ". DO \"examples/menu\""));
  t.Send(Enter);
  ASSERT_TRUE(t.WaitRow(14, " menu ran"));
  ASSERT_TRUE(t.WaitRow(15, "."));
  t.Send(Ctrl('D'));
  EXPECT_EQ(t.WaitExit(), 0);
}

// Full-screen input after edited lines, and edited lines after it: the modes
// of the terminal stay right on both sides.
TEST(LineEditScreen, FullScreenStatementsBetweenEditedLines) {
  Term t;
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("WAIT TO k" + Enter);
  ASSERT_TRUE(t.WaitRow(6, "WAITING"));
  t.Send("z");
  ASSERT_TRUE(t.WaitRow(7, "."));
  t.Send("? ASC(k)" + Enter);
  ASSERT_TRUE(t.WaitRow(8, "  122"));
  ASSERT_TRUE(t.WaitRow(9, "."));
  t.Send("STORE \"abc\" TO v" + Enter);
  ASSERT_TRUE(t.WaitRow(11, "."));
  t.Send("@ 20,0 SAY \"V\" GET v" + Enter);
  ASSERT_TRUE(t.WaitRow(20, "V:abc:."));
  t.Send("READ" + Enter);
  ASSERT_TRUE(t.WaitCursor(20, 2));
  t.Send("XY" + Enter);
  ASSERT_TRUE(t.WaitCursor(23, 2));
  t.Send("? v" + Enter);
  ASSERT_TRUE(t.WaitRow(22, " XYc"));
  ASSERT_TRUE(t.WaitRow(23, "."));
  // The editor works as before: the history holds the lines around READ.
  t.Send(Up + Up);
  ASSERT_TRUE(t.WaitRow(23, ". READ"));
  t.Send(Ctrl('U'));
  ASSERT_TRUE(t.WaitRow(23, "."));
  t.Send(Ctrl('D'));
  EXPECT_EQ(t.WaitExit(), 0);
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO));
}

// A fatal signal while a line is being edited gives the terminal back in line
// mode, and only the program ends.
TEST(LineEditScreen, SignalWhileEditingRestoresTheTerminal) {
  Term t;
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("LIST");
  ASSERT_TRUE(t.WaitRow(5, ". LIST"));
  t.Kill(SIGTERM);
  EXPECT_EQ(t.WaitExit(), -1);
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO));
}
