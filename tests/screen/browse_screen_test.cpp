// BROWSE in a real terminal.
#include <gtest/gtest.h>

#include "screens.h"
#include "term.h"

using namespace scrfix;

namespace {

std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// The grid row of generated record r: NAME C 10, CITY C 20, NOTE C 30, QTY N 4.
std::string GenRow(int r) {
  std::string n = "R" + std::to_string(r);
  std::string q = std::to_string(r);
  return Pad(n, 11) + Pad(n, 21) + Pad(n, 31) + std::string(4 - q.size(), ' ') + q;
}

}  // namespace

TEST(BrowseScreen, ScrollsDownAndUpAcrossAPage) {
  Term t;
  MkDbf(t, "many", "NAME:C:10,CITY:C:20,NOTE:C:30,QTY:N:4", {}, 30);
  t.Put("prog.cmd", "USE many\nBROWSE\n? \"AT\" + STR(RECNO(),3)\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(20, GenRow(19)));
  EXPECT_EQ(t.Row(0), "RECORD # :00001");
  // Names cut to the width and filled with "-": columns 0, 11, 32 and 63.
  EXPECT_EQ(t.Row(1), "NAME------ CITY---------------- NOTE-------------------------- QTY-");
  EXPECT_EQ(t.Row(2), GenRow(1));
  EXPECT_EQ(t.Row(21), "");
  EXPECT_TRUE(t.Reverse(2, 0));
  EXPECT_FALSE(t.Reverse(3, 0));
  ASSERT_TRUE(t.WaitRawMode());
  for (int i = 0; i < 18; ++i) t.Send(keys::Down);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00019"));
  ASSERT_TRUE(t.WaitCursor(20, 0));
  EXPECT_TRUE(t.Reverse(20, 0));
  // Down on row 18 with a record after the page: that record starts the page.
  t.Send(keys::Down);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00020"));
  ASSERT_TRUE(t.WaitRow(12, GenRow(30)));
  EXPECT_EQ(t.Row(2), GenRow(20));
  EXPECT_EQ(t.Row(13), "");
  ASSERT_TRUE(t.WaitCursor(2, 0));
  // Down past the last record keeps the cursor on it.
  for (int i = 0; i < 12; ++i) t.Send(keys::Down);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00030"));
  ASSERT_TRUE(t.WaitCursor(12, 0));
  for (int i = 0; i < 10; ++i) t.Send(keys::Up);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00020"));
  // Up on the first row goes back 5 records: the page starts at 15, the cursor
  // on 19 (row 4).
  t.Send(keys::Up);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00019"));
  ASSERT_TRUE(t.WaitRow(2, GenRow(15)));
  EXPECT_EQ(t.Row(17), GenRow(30));
  EXPECT_EQ(t.Row(18), "");
  ASSERT_TRUE(t.WaitCursor(6, 0));
  t.Send(keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("AT 19"));
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(BrowseScreen, UpNearTheTopStartsAtTheRecordBefore) {
  Term t;
  MkDbf(t, "many", "NAME:C:10,CITY:C:20,NOTE:C:30,QTY:N:4", {}, 30);
  t.Put("prog.cmd", "USE many\nGO 3\nBROWSE\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(2, GenRow(3)));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send(keys::Up);
  ASSERT_TRUE(t.WaitRow(2, GenRow(2)));
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00002"));
  ASSERT_TRUE(t.WaitCursor(2, 0));
  t.Send(keys::Up);  // before record 1 there is none: the page stays
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00001"));
  ASSERT_TRUE(t.WaitRow(2, GenRow(1)));
  t.Send(keys::Ctrl('Q'));
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(BrowseScreen, EditsRowsAndMovesSideways) {
  Term t;
  MkDbf(t, "people", "NAME:C:10,CITY:C:20,QTY:N:4",
        {"ann|Oslo|9999", "bob|Rome|5", "cy|Lima|7"});
  t.Put("prog.cmd",
        "SET COLON ON\nUSE people\nBROWSE\nSTORE \"q\" TO X\n@ 22,0 GET X\nCLEAR GETS\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(4, "cy         Lima                    7"));
  // No colons during BROWSE.
  EXPECT_EQ(t.Row(2), "ann        Oslo                 9999");
  ASSERT_TRUE(t.WaitRawMode());
  // Typing into NAME and moving down writes the row.
  t.Send("Al" + keys::Down);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00002"));
  // Ctrl-A on the first field changes nothing; Tab shifts the grid by a field.
  t.Send(keys::Ctrl('A') + keys::Tab);
  ASSERT_TRUE(t.WaitRow(1, "CITY---------------- QTY-"));
  EXPECT_EQ(t.Row(2), "Oslo                 9999");
  EXPECT_EQ(t.Row(3), "Rome                    5");
  ASSERT_TRUE(t.WaitCursor(3, 0));
  t.Send("Pisa" + keys::Tab);  // leaving the row sideways writes it
  ASSERT_TRUE(t.WaitRow(1, "QTY-"));
  t.Send(keys::Tab);  // on the last field Tab changes nothing
  // Passing over a number that fills its field leaves it as it is.
  t.Send(keys::Up);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00001"));
  t.Send(keys::Down + keys::Down + "12" + keys::Ctrl('Z'));
  ASSERT_TRUE(t.WaitRow(1, "CITY---------------- QTY-"));
  ASSERT_TRUE(t.WaitCursor(4, 0));
  // Ctrl-U marks the record at once; Ctrl-Q drops the row's typing.
  t.Send(keys::Ctrl('U'));
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00003                 DELETED"));
  t.Send("Quito" + keys::Ctrl('Q'));
  ASSERT_TRUE(t.WaitRow(22, ":q:"));  // COLON is on again after BROWSE
  EXPECT_EQ(t.WaitExit(), 0);
  std::vector<std::string> recs = Records(t, "people.dbf");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0], " Aln       Oslo                9999");
  EXPECT_EQ(recs[1], " bob       Pisa                   5");
  EXPECT_EQ(recs[2], "*cy        Lima                  12");
}

TEST(BrowseScreen, EmptyTableShowsTheGridAndWritesNothing) {
  Term t;
  MkDbf(t, "empty", "NAME:C:10,QTY:N:4");
  t.Put("prog.cmd", "USE empty\nBROWSE\n? \"DONE\"\n");
  const std::string before = t.Get("empty.dbf");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(1, "NAME------ QTY-"));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("abc" + keys::Down + keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("DONE"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Get("empty.dbf"), before);
}

TEST(BrowseScreen, ChangedKeyMovesTheRecordAndTheCursorGoesOn) {
  Term t;
  MkDbf(t, "people", "NAME:C:8,AGE:N:3", {"ann|1", "bob|2", "cy|3", "dan|4", "eve|5"});
  t.Put("prog.cmd",
        "USE people\nINDEX ON NAME TO pname\nUSE people INDEX pname\nGO TOP\nBROWSE\n"
        "? \"AT\" + STR(RECNO(),2)\nLIST\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(6, "eve        5"));
  ASSERT_TRUE(t.WaitRawMode());
  // The top row's new key puts its record last: Down goes on to the record
  // that stood below it, and the grid shows the new order.
  t.Send("zzz" + keys::Down);
  ASSERT_TRUE(t.WaitRow(6, "zzz        1"));
  EXPECT_EQ(t.Row(0), "RECORD # :00002");
  EXPECT_EQ(t.Row(2), "bob        2");
  ASSERT_TRUE(t.WaitCursor(2, 0));
  // A record moved above the top leaves the page; Down still reaches the next one.
  t.Send(keys::Down + "a" + keys::Down);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00004"));
  EXPECT_EQ(t.Row(2), "bob        2");
  EXPECT_EQ(t.Row(3), "dan        4");
  ASSERT_TRUE(t.WaitCursor(3, 0));
  // Moving sideways keeps the cursor on the record that was written.
  t.Send("b" + keys::Tab);
  ASSERT_TRUE(t.WaitRow(1, "AGE"));
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00004"));
  ASSERT_TRUE(t.WaitCursor(2, 0));
  // A change that leaves the record in its place moves as without an index.
  t.Send("9" + keys::Down);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # :00002"));
  EXPECT_EQ(t.Row(2), "  9");
  ASSERT_TRUE(t.WaitCursor(3, 0));
  t.Send(keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("AT 2"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_NE(t.Text().find("00003  ay         3"), std::string::npos) << t.Text();
  std::vector<std::string> recs = Records(t, "people.dbf");
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(recs[0], " zzz       1");
  EXPECT_EQ(recs[2], " ay        3");
  EXPECT_EQ(recs[3], " ban       9");
}
