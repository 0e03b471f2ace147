// @ SAY/GET and READ in a real terminal.
#include <gtest/gtest.h>

#include <csignal>

#include "screens.h"
#include "term.h"

using namespace scrfix;

namespace {

const char* kForm =
    "USE people\n"
    "STORE 5 TO QTY\n"
    "STORE \"abc\" TO CODE\n"
    "ERASE\n"
    "@ 2,5 SAY \"Name: \" GET NAME PICTURE \"!!!!!!!!\"\n"
    "@ 3,5 SAY \"Age\" GET AGE\n"
    "@ 4,5 SAY \"Qty \" GET QTY PICTURE \"999\"\n"
    "@ 5,78 GET CODE\n"
    "READ\n"
    "? \"AFTER:\" + NAME + STR(AGE,3) + STR(QTY,4) + CODE\n";

}  // namespace

TEST(ReadScreen, LayoutMovesAndWritesBack) {
  Term t;
  MkDbf(t, "people", "NAME:C:8,AGE:N:3", {"ann|31", "bob|42"});
  t.Put("form.cmd", kForm);
  t.Start({"form"});
  // A GET at column 78 stands at column 76; its closing colon wraps.
  ASSERT_TRUE(t.WaitRow(5, std::string(76, ' ') + ":abc"));
  // COLON on: a colon before and after each field; the field of "Name: " starts
  // at column 11 + 6, its first character one further.
  EXPECT_EQ(t.Row(2), "     Name: :ann     :");  // "!" leaves what is there
  EXPECT_EQ(t.Row(3), "     Age: 31:");
  EXPECT_EQ(t.Row(4), "     Qty :         5:");
  EXPECT_TRUE(t.Reverse(2, 12));
  ASSERT_TRUE(t.WaitCursor(2, 12));
  ASSERT_TRUE(t.WaitRawMode());
  // "!" upper-cases; Down to AGE, Up back to NAME, Enter to AGE.
  t.Send("zo" + keys::Down);
  ASSERT_TRUE(t.WaitCursor(3, 9));
  t.Send(keys::Up);
  ASSERT_TRUE(t.WaitCursor(2, 12));
  EXPECT_EQ(t.Row(2), "     Name: :ZOn     :");
  t.Send(keys::Enter + "4" + keys::Del + keys::Del + keys::Enter);
  ASSERT_TRUE(t.WaitCursor(4, 10));
  // "9" lets only digits through: "1a2b3" types 123 over the three positions of
  // the picture, which fills the field and moves on to CODE.
  t.Send("1a2b");
  ASSERT_TRUE(t.WaitRow(4, "     Qty :12       5:"));
  t.Send("3");
  ASSERT_TRUE(t.WaitCursor(5, 77));
  t.Send("x" + keys::Enter);  // Enter past the last field ends READ (CONFIRM off)
  ASSERT_TRUE(t.WaitFor("AFTER:"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_NE(t.Text().find("AFTER:ZOn       4 123xbc"), std::string::npos) << t.Text();
  std::vector<std::string> recs = Records(t, "people.dbf");
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0], " ZOn       4");
  EXPECT_EQ(recs[1], " bob      42");
  struct termios m = t.Mode();
  EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO));
}

TEST(ReadScreen, CtrlQLeavesFieldsAndVariables) {
  Term t;
  MkDbf(t, "people", "NAME:C:8,AGE:N:3", {"ann|31"});
  t.Put("form.cmd", kForm);
  t.Start({"form"});
  ASSERT_TRUE(t.WaitCursor(2, 12));
  t.Send("zed" + keys::Enter + "99" + keys::Enter + "777" + keys::Ctrl('Q'));
  ASSERT_TRUE(t.WaitFor("AFTER:"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_NE(t.Text().find("AFTER:ann      31   5abc"), std::string::npos) << t.Text();
  EXPECT_EQ(Records(t, "people.dbf")[0], " ann      31");
}

TEST(ReadScreen, FormatFile) {
  Term t;
  t.Put("entry.fmt", "@ 10,0 SAY \"Item\" GET ITEM\n@ 11,0 SAY \"Cost\" GET COST\n");
  t.Put("prog.cmd",
        "STORE \"    \" TO ITEM\nSTORE 1.5 TO COST\nSET FORMAT TO entry\nERASE\nREAD\n"
        "? \"GOT:\" + ITEM + STR(COST,4,1)\nSET FORMAT TO nothere\nREAD\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(10, "Item:    :"));
  EXPECT_EQ(t.Row(11), "Cost:       1.5:");
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("pen" + keys::Enter + keys::Del + keys::Del + keys::Del + keys::Del + keys::Del +
         keys::Del + keys::Del + keys::Del + "3.5" + keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("FORMAT FILE CANNOT BE OPENED nothere.fmt"));
  EXPECT_EQ(t.WaitExit(), 1);  // the program stopped on that error
  EXPECT_NE(t.Text().find("GOT:pen  3.5"), std::string::npos) << t.Text();
}

TEST(ReadScreen, TerminalModeComesBackWhenTheProgramDiesInRead) {
  for (int sig : {SIGTERM, SIGHUP}) {
    Term t;
    t.Put("prog.cmd", "STORE \"abc\" TO X\n@ 2,0 GET X\nREAD\n");
    t.Start({"prog"});
    ASSERT_TRUE(t.WaitCursor(2, 1));
    ASSERT_TRUE(t.WaitRawMode());
    t.Kill(sig);
    EXPECT_NE(t.WaitExit(), -2);
    struct termios m = t.Mode();
    EXPECT_TRUE((m.c_lflag & ICANON) && (m.c_lflag & ECHO)) << sig;
  }
}

TEST(ReadScreen, PassingThroughPicturesKeepsTheValues) {
  // The picture's fixed positions ("." and "/") keep what they hold, so Enter
  // through every GET stores the values unchanged.
  Term t;
  MkDbf(t, "t", "AMT:N:6:2,DAY:C:5", {"123.45|12/31"});
  t.Put("prog.cmd", "USE t\nSTORE \"(1) 2\" TO M\n@ 1,0 GET AMT PICTURE \"999.99\"\n"
                    "@ 2,0 GET DAY PICTURE \"99/99\"\n@ 3,0 GET M PICTURE \"(9) 9\"\nREAD\n"
                    "? \"M=\" + M\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitRow(3, ":(1) 2:"));
  EXPECT_EQ(t.Row(1), ":123.45:");
  EXPECT_EQ(t.Row(2), ":12/31:");
  ASSERT_TRUE(t.WaitCursor(1, 1));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send(keys::Enter + keys::Enter + keys::Enter);
  ASSERT_TRUE(t.WaitFor("M=(1) 2"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(Records(t, "t.dbf")[0], " 123.4512/31");
}

TEST(ReadScreen, TwoGetsOfOneFieldKeepTheEdit) {
  Term t;
  MkDbf(t, "t", "NAME:C:4", {"ann"});
  t.Put("prog.cmd", "USE t\n@ 1,0 GET NAME\n@ 2,0 GET NAME\nREAD\n? \"NAME=\" + NAME\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitCursor(1, 1));
  ASSERT_TRUE(t.WaitRawMode());
  // The first is edited, the second passed with Enter: the edit is stored.
  t.Send("bob" + keys::Enter + keys::Enter);
  ASSERT_TRUE(t.WaitFor("NAME=bob"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(Records(t, "t.dbf")[0], " bob ");
}
