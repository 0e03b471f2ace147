// EDIT and APPEND in a real terminal.
#include <gtest/gtest.h>

#include "screens.h"
#include "term.h"

using namespace scrfix;

TEST(EditScreen, LayoutNumbersCtrlUAndSave) {
  Term t;
  MkDbf(t, "people", "NAME:C:8,AGE:N:6:2,OK:L:1", {"ann|31|T", "bob|42|F"});
  t.Put("prog.cmd", "USE people\nEDIT 2\nIF DELETED()\n? \"IS DELETED\"\nELSE\n? \"NOT DELETED\"\nENDIF\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(3, "OK        :F:"));
  EXPECT_EQ(t.Row(0), "RECORD # 00002");
  EXPECT_EQ(t.Row(1), "NAME      :bob     :");
  EXPECT_EQ(t.Row(2), "AGE       : 42.00:");
  ASSERT_TRUE(t.WaitCursor(1, 11));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("Bo\"" + keys::Down);
  ASSERT_TRUE(t.WaitCursor(2, 11));
  // A numeric entry is reformatted in the field's width and decimals; one whose
  // integer part does not fit becomes stars.
  t.Send("1234" + keys::Up);
  ASSERT_TRUE(t.WaitRow(2, "AGE       :******:"));
  t.Send(keys::Down + "-9.5" + keys::Enter);
  ASSERT_TRUE(t.WaitRow(2, "AGE       : -9.50:"));
  ASSERT_TRUE(t.WaitCursor(3, 11));
  t.Send(keys::Ctrl('U'));
  ASSERT_TRUE(t.WaitRow(0, "RECORD # 00002                  DELETED"));
  // Ins shows its indicator; typing into the logical field takes any character.
  t.Send(keys::Ins);
  ASSERT_TRUE(t.WaitRow(0, "RECORD # 00002    INSERT        DELETED"));
  t.Send(keys::Ins + "y");  // filling the last field ends EDIT (CONFIRM off)
  ASSERT_TRUE(t.WaitFor("IS DELETED"));
  EXPECT_EQ(t.WaitExit(), 0);
  std::vector<std::string> recs = Records(t, "people.dbf");
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0], " ann      31.00T");
  EXPECT_EQ(recs[1], "*Bo\"      -9.50y");
}

TEST(EditScreen, CtrlQChangesNothingAlsoAfterCtrlU) {
  Term t;
  MkDbf(t, "people", "NAME:C:8,AGE:N:6:2", {"ann|31"});
  t.Put("prog.cmd", "USE people\nEDIT\n? \"NAME \" + NAME\nIF DELETED()\n? \"IS DELETED\"\nELSE\n? \"NOT DELETED\"\nENDIF\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitCursor(1, 11));
  t.Send("zed" + keys::Ctrl('U'));
  ASSERT_TRUE(t.WaitRow(0, "RECORD # 00001                  DELETED"));
  t.Send(keys::Ctrl('Q'));
  ASSERT_TRUE(t.WaitFor("NOT DELETED"));
  EXPECT_NE(t.Text().find("NAME ann"), std::string::npos) << t.Text();
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(Records(t, "people.dbf")[0], " ann      31.00");
}

TEST(EditScreen, ConfirmKeepsTheLastFieldAndPagesBy23) {
  Term t;
  std::string layout;
  for (int i = 1; i <= 30; ++i) layout += (i > 1 ? "," : "") + std::string("F") + std::to_string(i) + ":C:3";
  MkDbf(t, "wide", layout, {}, 1);
  t.Put("prog.cmd", "SET CONFIRM ON\nUSE wide\nEDIT\n? \"END \" + F1 + F24 + F30\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(23, "F23       :R1 :"));
  EXPECT_EQ(t.Row(1), "F1        :R1 :");
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("a");
  for (int i = 0; i < 23; ++i) t.Send(keys::Enter);
  // Enter on field 23 starts a page whose first row is field 24.
  ASSERT_TRUE(t.WaitRow(1, "F24       :R1 :"));
  EXPECT_EQ(t.Row(7), "F30       :R1 :");
  EXPECT_EQ(t.Row(8), "");
  t.Send("b" + keys::Up);
  ASSERT_TRUE(t.WaitRow(1, "F23       :R1 :"));  // Up above the page starts it there
  for (int i = 0; i < 8; ++i) t.Send(keys::Enter);
  ASSERT_TRUE(t.WaitCursor(8, 11));  // on F30, and Enter keeps it there
  t.Send("xyz");
  ASSERT_TRUE(t.WaitRow(8, "F30       :xyz:"));
  t.Send(keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("END a1 b1 xyz"));
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(EditScreen, AppendAddsAndFillsARecord) {
  Term t;
  MkDbf(t, "people", "NAME:C:8,AGE:N:6:2", {"ann|31"});
  t.Put("prog.cmd", "USE people\nAPPEND\n? \"N \" + STR(RECNO(),2) + NAME + STR(AGE,6,2)\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(0, "RECORD # 00002"));
  EXPECT_EQ(t.Row(1), "NAME      :        :");
  ASSERT_TRUE(t.WaitCursor(1, 11));
  t.Send("cy" + keys::Enter + "7" + keys::Enter);
  ASSERT_TRUE(t.WaitFor("N  2cy        7.00"));
  EXPECT_EQ(t.WaitExit(), 0);
  std::vector<std::string> recs = Records(t, "people.dbf");
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1], " cy        7.00");
}
