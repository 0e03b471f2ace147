// MODIFY COMMAND and MODIFY STRUCTURE in a real terminal.
#include <gtest/gtest.h>

#include "screens.h"
#include "term.h"

using namespace scrfix;

TEST(EdScreen, TypesSplitsJoinsAndSaves) {
  Term t;
  t.Put("prog.cmd", "ABCDEF   \nXYZ\n");
  t.Put("main.cmd", "MODIFY COMMAND prog\n? \"DONE\"\n");
  t.Start({"main"});
  ASSERT_TRUE(t.WaitRow(2, "XYZ"));
  EXPECT_EQ(t.Row(0), "                  INSERT");
  EXPECT_EQ(t.Row(1), "ABCDEF");
  ASSERT_TRUE(t.WaitCursor(1, 0));
  ASSERT_TRUE(t.WaitRawMode());
  // Enter at column 3 splits the line; the cursor starts the new one.
  t.Send(keys::Right + keys::Right + keys::Right + keys::Enter);
  ASSERT_TRUE(t.WaitRow(2, "DEF"));
  EXPECT_EQ(t.Row(1), "ABC");
  EXPECT_EQ(t.Row(3), "XYZ");
  ASSERT_TRUE(t.WaitCursor(2, 0));
  // Delete at the end of "ABC" joins the next line to it.
  t.Send(keys::Up + keys::Right + keys::Right + keys::Right + keys::Del);
  ASSERT_TRUE(t.WaitRow(1, "ABCDEF"));
  EXPECT_EQ(t.Row(2), "XYZ");
  ASSERT_TRUE(t.WaitCursor(1, 3));
  // Insert mode pushes the rest right; Ins turns it off and typing overwrites.
  t.Send(keys::Down + keys::Left + keys::Left + keys::Left + "12");
  ASSERT_TRUE(t.WaitRow(2, "12XYZ"));
  t.Send(keys::Ins + "Q");
  ASSERT_TRUE(t.WaitRow(0, ""));
  ASSERT_TRUE(t.WaitRow(2, "12QYZ"));
  // Delete inside a line; Left stops at column 0.
  for (int i = 0; i < 5; ++i) t.Send(keys::Left);
  t.Send(keys::Del);
  ASSERT_TRUE(t.WaitRow(2, "2QYZ"));
  ASSERT_TRUE(t.WaitCursor(2, 0));
  // Down from the last line adds empty lines; typing at column 10 fills the gap.
  t.Send(keys::Down);
  ASSERT_TRUE(t.WaitCursor(3, 0));
  for (int i = 0; i < 10; ++i) t.Send(keys::Right);
  t.Send("X" + keys::Down + keys::Down + keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Get("prog.cmd"), "ABCDEF\n2QYZ\n          X\n");
}

TEST(EdScreen, ScrollsByEightAndCtrlQKeepsTheFile) {
  Term t;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  t.Put("long.txt", text);
  t.Put("main.cmd", "MODIFY COMMAND long.txt\n? \"DONE\"\n");
  t.Start({"main"});
  ASSERT_TRUE(t.WaitRow(23, "line 23"));
  ASSERT_TRUE(t.WaitRawMode());
  for (int i = 0; i < 23; ++i) t.Send(keys::Down);
  // Past row 23 the view moves on by 8 lines: line 9 at the top.
  ASSERT_TRUE(t.WaitRow(1, "line 9"));
  EXPECT_EQ(t.Row(22), "line 30");
  ASSERT_TRUE(t.WaitCursor(16, 0));
  for (int i = 0; i < 16; ++i) t.Send(keys::Up);
  ASSERT_TRUE(t.WaitRow(1, "line 1"));
  ASSERT_TRUE(t.WaitCursor(8, 0));
  t.Send("junk" + keys::Ctrl('Q'));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Get("long.txt"), text);
}

TEST(EdScreen, NewFileSavedEmpty) {
  Term t;
  t.Put("main.cmd", "MODIFY COMMAND fresh\n? \"DONE\"\n");
  t.Start({"main"});
  ASSERT_TRUE(t.WaitRow(0, "                  INSERT"));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send(keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_TRUE(t.Has("fresh.cmd"));
  EXPECT_EQ(t.Get("fresh.cmd"), "");
}

TEST(EdScreen, JoinBeyondTheWorkBufferIsRefused) {
  Term t;
  std::string a(100, 'a'), b(70, 'b');
  t.Put("j.cmd", a + "\n" + b + "\n");
  t.Put("main.cmd", "MODIFY COMMAND j\n? \"DONE\"\n");
  t.Start({"main"});
  ASSERT_TRUE(t.WaitRawMode());
  for (int i = 0; i < 79; ++i) t.Send(keys::Right);
  t.Send(keys::Right + keys::Del + keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  // Column 79 is not past the end of line 1, so Delete removed its character 80.
  EXPECT_EQ(t.Get("j.cmd"), std::string(99, 'a') + "\n" + b + "\n");
}

TEST(ModiStruScreen, ChangesAFieldAndRebuildsTheTable) {
  Term t;
  MkDbf(t, "people", "NAME:C:20,AGE:N:3,CITY:C:10", {"ann|31|Oslo", "bob|42|Rome"});
  t.Put("prog.cmd", "USE people\nMODIFY STRUCTURE\n? \"DONE\"\n?? RECNO()\nDISPLAY STRUCTURE\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitFor("MODIFY ERASES ALL DATA RECORDS ... PROCEED? (Y/N)"));
  ASSERT_TRUE(t.WaitCursor(0, 50));  // after the blank that ends the question
  ASSERT_TRUE(t.WaitRawMode());  // the question shows before the key is read
  t.Send("y");
  ASSERT_TRUE(t.WaitRow(23, "FIELD 22  :                        :"));
  EXPECT_EQ(t.Row(1), "           NAME      TYP LEN  DEC");
  EXPECT_EQ(t.Row(2), "FIELD 01  :NAME       C  020  000  :");
  EXPECT_EQ(t.Row(3), "FIELD 02  :AGE        N  003  000  :");
  EXPECT_EQ(t.Row(4), "FIELD 03  :CITY       C  010  000  :");
  ASSERT_TRUE(t.WaitCursor(2, 11));
  ASSERT_TRUE(t.WaitRawMode());
  // AGE becomes 5 wide with 1 decimal.
  t.Send(keys::Down);
  for (int i = 0; i < 14; ++i) t.Send(keys::Right);
  t.Send("005" + keys::Right + keys::Right + "001" + keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(Fields(t, "people.dbf"),
            (std::vector<std::string>{"NAME C 20 0", "AGE N 5 1", "CITY C 10 0"}));
  EXPECT_TRUE(Records(t, "people.dbf").empty());
  EXPECT_NE(t.Text().find("NUMBER OF RECORDS:   00000"), std::string::npos) << t.Text();
}

TEST(ModiStruScreen, EmptiedLineEndsTheFieldsAndPagesBy8) {
  Term t;
  MkDbf(t, "people", "NAME:C:20,AGE:N:3,CITY:C:10", {"ann|31|Oslo"});
  t.Put("prog.cmd", "USE people\nMODIFY STRUCTURE\n? \"DONE\"\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitFor("PROCEED? (Y/N)"));
  ASSERT_TRUE(t.WaitRawMode());  // the question shows before the key is read
  t.Send("Y");
  ASSERT_TRUE(t.WaitCursor(2, 11));
  ASSERT_TRUE(t.WaitRawMode());
  // Down on the last line of the first page shows the page from field 9.
  for (int i = 0; i < 22; ++i) t.Send(keys::Down);
  ASSERT_TRUE(t.WaitRow(2, "FIELD 09  :                        :"));
  t.Send(keys::Up);
  ASSERT_TRUE(t.WaitRow(2, "FIELD 01  :NAME       C  020  000  :"));
  t.Send(keys::Down);
  for (int i = 0; i < 24; ++i) t.Send(keys::Del);
  ASSERT_TRUE(t.WaitRow(3, "FIELD 02  :                        :"));
  t.Send(keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(Fields(t, "people.dbf"), (std::vector<std::string>{"NAME C 20 0"}));
}

TEST(ModiStruScreen, NoAtTheQuestionLeavesTheTable) {
  Term t;
  MkDbf(t, "people", "NAME:C:20", {"ann"});
  t.Put("prog.cmd", "USE people\nMODIFY STRUCTURE\n? \"DONE\"\n");
  const std::string before = t.Get("people.dbf");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitFor("PROCEED? (Y/N)"));
  ASSERT_TRUE(t.WaitRawMode());  // the question shows before the key is read
  t.Send("x");
  ASSERT_TRUE(t.WaitFor("PROCEED? (Y/N) N"));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Get("people.dbf"), before);
}

TEST(EdScreen, ControlCharactersTakeOneColumnEach) {
  // A tab or an escape sequence in the text would move the terminal's cursor away
  // from the column being edited; each is shown as one character and kept.
  Term t;
  t.Put("prog.cmd", "\tIF X\nA\x1b[9GB\n");
  t.Put("main.cmd", "MODIFY COMMAND prog\n");
  t.Start({"main"});
  ASSERT_TRUE(t.WaitRow(2, "A?[9GB"));
  EXPECT_EQ(t.Row(1), " IF X");
  ASSERT_TRUE(t.WaitRawMode());
  t.Send(keys::Right + keys::Right + keys::Right + "Z");
  ASSERT_TRUE(t.WaitRow(1, " IFZ X"));
  ASSERT_TRUE(t.WaitCursor(1, 4));
  t.Send(keys::Ctrl('W'));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Get("prog.cmd"), "\tIFZ X\nA\x1b[9GB\n");
}

TEST(EdScreen, TypingIntoAFullLineIsRefused) {
  // Inserting into a line of 160 characters would push its last one out.
  Term t;
  const std::string full = std::string(150, 'a') + "0123456789";
  t.Put("j.cmd", full + "\nshort\n");
  t.Put("main.cmd", "MODIFY COMMAND j\n? \"DONE\"\n");
  t.Start({"main"});
  ASSERT_TRUE(t.WaitRow(2, "short"));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("Z" + keys::Down + "Z");
  ASSERT_TRUE(t.WaitRow(2, "Zshort"));
  EXPECT_EQ(t.Row(1), std::string(80, 'a'));
  t.Send(keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Get("j.cmd"), full + "\nZshort\n");
}
