// Ctrl-C and Esc at the prompt and in running programs, in a real terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "screens.h"
#include "term.h"

using namespace keys;

// The row on which the text stands, -1 when it stands on none.
static int RowOf(const Term& t, const std::string& text) {
  for (int r = 0; r < Term::kRows; ++r)
    if (t.Row(r).find(text) != std::string::npos) return r;
  return -1;
}

// Starts the prompt, types "DO name", waits for the marker the program writes and
// sends Ctrl-C. The looping programs write their marker once they have looped a
// while (and a line end after it, for the terminal shows a line when it ends).
// Returns the row of the message, once the prompt shows under it; -1 on failure.
static int DoAndInterrupt(Term& t, const std::string& name, const std::string& marker) {
  t.Start();
  EXPECT_TRUE(t.WaitCursor(5, 2));
  t.Send("DO " + name + Enter);
  testing::AssertionResult shown = t.WaitFor(marker);
  EXPECT_TRUE(shown);
  if (!shown) return -1;
  t.Send(Ctrl('C'));
  shown = t.WaitFor("*** INTERRUPTED ***");
  EXPECT_TRUE(shown);
  if (!shown) return -1;
  int row = RowOf(t, "*** INTERRUPTED ***");
  EXPECT_TRUE(t.WaitRow(row + 1, "."));
  return row;
}

TEST(PromptKeysScreen, CtrlCStopsARunawayLoopAndThePromptGoesOn) {
  Term t;
  t.Put("loop.cmd",
        "SET TALK OFF\nSTORE 0 TO n\n"
        "DO WHILE T\n  STORE n + 1 TO n\n  IF n = 100\n    ? \"looping\"\n    ?\n  ENDIF\nENDDO\n"
        "? \"never\"\n");
  int row = DoAndInterrupt(t, "loop", "looping");
  ASSERT_GE(row, 0);
  // The message has its line; the rest of the program did not run.
  EXPECT_EQ(t.Row(row), "*** INTERRUPTED ***") << t.Text();
  EXPECT_EQ(t.Text().find("never"), std::string::npos) << t.Text();
  // The variables are kept and the next command works.
  t.Send("? n >= 100" + Enter);
  ASSERT_TRUE(t.WaitRow(row + 2, " .T.")) << t.Text();
  ASSERT_TRUE(t.WaitRow(row + 3, "."));
  t.Send("QUIT" + Enter);
  EXPECT_EQ(t.WaitExit(), 0);
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO));
}

TEST(PromptKeysScreen, CtrlCGivesUpTheLineTheBlockOrTheReply) {
  Term t;
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("? \"lost\"");
  ASSERT_TRUE(t.WaitRow(5, ". ? \"lost\""));
  t.Send(Ctrl('C'));
  ASSERT_TRUE(t.WaitRow(6, "."));
  // An open block is given up whole: the next line is a command of its own.
  t.Send("IF T" + Enter);
  ASSERT_TRUE(t.WaitRow(7, ">"));
  t.Send("? \"in\"" + Enter);
  ASSERT_TRUE(t.WaitRow(8, ">"));
  t.Send(Ctrl('C'));
  ASSERT_TRUE(t.WaitRow(9, "."));
  t.Send("? \"kept\"" + Enter);
  ASSERT_TRUE(t.WaitRow(10, " kept"));
  ASSERT_TRUE(t.WaitRow(11, "."));
  // A reply that is being typed: the program stops, the prompt comes back.
  t.Send("ACCEPT \"Name\" TO nm" + Enter);
  ASSERT_TRUE(t.WaitRow(12, "Name:"));
  t.Send("Smi");
  ASSERT_TRUE(t.WaitRow(12, "Name:Smi"));
  t.Send(Ctrl('C'));
  ASSERT_TRUE(t.WaitRow(13, "*** INTERRUPTED ***"));
  ASSERT_TRUE(t.WaitRow(14, "."));
  // INPUT asks again after a reply it cannot read, but not after Ctrl-C.
  t.Send("INPUT \"Number\" TO x" + Enter);
  ASSERT_TRUE(t.WaitRow(15, "Number:"));
  t.Send("\"abc\"" + Enter);
  ASSERT_TRUE(t.WaitRow(16, "INPUT ERROR, RE-ENTER:"));
  t.Send(Ctrl('C'));
  ASSERT_TRUE(t.WaitRow(17, "*** INTERRUPTED ***"));
  ASSERT_TRUE(t.WaitRow(18, "."));
  t.Send(Ctrl('D'));
  EXPECT_EQ(t.WaitExit(), 0);
}

// A program waiting for a key outside the full-screen operations is stopped too:
// Ctrl-C is no answer to WAIT.
TEST(PromptKeysScreen, CtrlCAtAPauseStopsTheProgram) {
  Term t;
  t.Put("menu.cmd", "DO WHILE T\n  WAIT TO k\n  ? \"key \" + k\nENDDO\n");
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("DO menu" + Enter);
  ASSERT_TRUE(t.WaitRow(6, "WAITING"));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("a");
  ASSERT_TRUE(t.WaitRow(7, " key a"));
  ASSERT_TRUE(t.WaitRow(8, "WAITING"));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send(Ctrl('C'));
  ASSERT_TRUE(t.WaitFor("*** INTERRUPTED ***"));
  int row = RowOf(t, "*** INTERRUPTED ***");
  ASSERT_TRUE(t.WaitRow(row + 1, "."));
  EXPECT_EQ(t.Text().find("| key\n"), std::string::npos) << t.Text();  // the loop went no further
  t.Send(Ctrl('D'));
  EXPECT_EQ(t.WaitExit(), 0);
}

// A loop that keeps changing indexed records, stopped anywhere: every record is
// whole and the index holds each record once, under its key as it now stands.
TEST(PromptKeysScreen, CtrlCInAReplaceLoopLeavesRecordsAndIndexInStep) {
  Term t;
  scrfix::MkDbf(t, "t.dbf", "NAME:C:10,N:N:6", {}, 5);
  t.Put("rep.cmd",
        "SET TALK OFF\nUSE t\nINDEX ON NAME TO tn\nUSE t INDEX tn\nSTORE 0 TO c\n"
        "DO WHILE T\n  STORE c + 1 TO c\n  REPLACE NAME WITH STR(c, 10), N WITH c\n"
        "  IF c = 50\n    ? \"replacing\"\n    ?\n  ENDIF\n  SKIP\n  IF EOF()\n    GO TOP\n  ENDIF\nENDDO\n");
  int row = DoAndInterrupt(t, "rep", "replacing");
  ASSERT_GE(row, 0);
  t.Send("? c >= 50" + Enter);
  ASSERT_TRUE(t.WaitRow(row + 2, " .T.")) << t.Text();
  ASSERT_TRUE(t.WaitRow(row + 3, "."));
  // A REPLACE stopped half way left nothing in the record buffer that writing
  // the current record again would store.
  t.Send("REPLACE N WITH N" + Enter);
  ASSERT_TRUE(t.WaitRow(row + 4, "."));
  row += 1;

  // The records as stored: each one written whole (N and NAME agree).
  std::vector<std::string> recs = scrfix::Records(t, "t.dbf");
  ASSERT_EQ(recs.size(), 5u);
  std::vector<std::pair<std::string, int>> byKey;
  for (size_t i = 0; i < recs.size(); ++i) {
    std::string name = recs[i].substr(1, 10);
    int n = std::atoi(recs[i].substr(11, 6).c_str());
    EXPECT_EQ(std::atoi(name.c_str()), n) << "record " << i + 1 << ": " << recs[i];
    byKey.emplace_back(name, static_cast<int>(i + 1));
  }
  std::sort(byKey.begin(), byKey.end());
  // The table, still open with its index, lists in the order of the keys.
  t.Send("LIST" + Enter);
  ASSERT_TRUE(t.WaitRow(row + 9, ".")) << t.Text();
  for (int i = 0; i < 5; ++i) {
    char recno[8];
    std::snprintf(recno, sizeof recno, "%05d", byKey[static_cast<size_t>(i)].second);
    EXPECT_EQ(t.Row(row + 4 + i).substr(0, 5), recno) << t.Text();
  }
  t.Send("QUIT" + Enter);
  EXPECT_EQ(t.WaitExit(), 0);
}

// A program named on the command line: Ctrl-C ends the process with 130, after
// its tables are closed (the date of the last update is written on closing).
TEST(PromptKeysScreen, CtrlCEndsAProgramOfTheCommandLineWith130) {
  Term t;
  scrfix::MkDbf(t, "t.dbf", "N:N:6", {"--date", "01/02/03"});  // the options go after the records
  t.Put("grow.cmd",
        "SET TALK OFF\nUSE t\n"
        "DO WHILE T\n  APPEND BLANK\n  REPLACE N WITH RECNO()\n"
        "  IF RECNO() = 20\n    ? \"growing\"\n    ?\n  ENDIF\nENDDO\n");
  t.Start({"grow"});
  ASSERT_TRUE(t.WaitFor("growing"));
  t.Send(Ctrl('C'));
  ASSERT_TRUE(t.WaitFor("*** INTERRUPTED ***"));
  EXPECT_EQ(t.WaitExit(), 130);
  std::string after = t.Get("t.dbf");
  ASSERT_GE(after.size(), 6u);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  EXPECT_EQ(static_cast<int>(after[3]), tm.tm_mday);
  EXPECT_EQ(static_cast<int>(after[4]), tm.tm_mon + 1);
  std::vector<std::string> recs = scrfix::Records(t, "t.dbf");
  ASSERT_GE(recs.size(), 20u);
  // Each record numbered by the REPLACE after its APPEND BLANK; the stop may
  // have come between the two for the last one.
  for (size_t i = 0; i < recs.size(); ++i) {
    int n = std::atoi(recs[i].c_str() + 1);
    if (i + 1 == recs.size() && n == 0) break;
    EXPECT_EQ(n, static_cast<int>(i + 1)) << "record " << i + 1;
  }
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO));
}

// A lone Esc clears the line being typed; it is never taken together with the
// key after it (Esc then U would upper-case a word and lose the U).
TEST(PromptKeysScreen, LoneEscClearsTheLineAndLeavesTheNextKeyAlone) {
  Term t;
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("? \"junk\"");
  ASSERT_TRUE(t.WaitRow(5, ". ? \"junk\""));
  t.Send(Esc);
  ASSERT_TRUE(t.WaitRow(5, "."));
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("USE people" + Enter);
  ASSERT_TRUE(t.WaitRow(6, "FILE DOES NOT EXIST")) << t.Text();
  EXPECT_EQ(t.Row(5), ". USE people");
  ASSERT_TRUE(t.WaitRow(7, "."));
  // The keys that send Esc sequences still work.
  t.Send("? \"ab\"" + Left + Left + "X" + Enter);
  ASSERT_TRUE(t.WaitRow(8, " aXb")) << t.Text();
  ASSERT_TRUE(t.WaitRow(9, "."));
  t.Send(Ctrl('D'));
  EXPECT_EQ(t.WaitExit(), 0);
}
