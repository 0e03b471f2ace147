#include <gtest/gtest.h>

#include "screen/program_editor.h"
#include "screen_util.h"

using namespace scrtest;

TEST(Ed, InsLnSplitsAtTheColumnOrTheEnd) {
  EdText lines{"first", "ABCDEF", "last"};
  EXPECT_EQ(EdSplitLine(1, 0, 3, lines), (EdText{"first", "ABC", "DEF", "last"}));
  EXPECT_EQ(EdSplitLine(0, 1, 40, lines), (EdText{"first", "ABCDEF", "", "last"}));
  EXPECT_EQ(EdSplitLine(0, 0, 0, lines), (EdText{"", "first", "ABCDEF", "last"}));
}

// Edits the lines on the keys, the screen output put aside; the ending key.
static int EdKeys(EdText& lines, const std::string& keys) {
  Keys k(keys);
  CaptureStdout cap;
  return EdEditLines(lines);
}

TEST(Ed, EditsLinesOnKeys) {
  // Right stops at column 79, and so does typing: in insert mode each character
  // typed there pushes the one before it beyond the screen's last column.
  EdText a{""};
  EXPECT_EQ(EdKeys(a, std::string(90, '\x04') + "ab" + kCtrlW), 23);
  EXPECT_EQ(a[0], std::string(79, ' ') + "ba");
  // Inserting into a full line of 160 characters is refused, since its last
  // character would be lost; typing over one is not, nor inserting while the
  // line's end is blank.
  EdText b{std::string(160, 'x'), std::string(159, 'x') + " ", std::string(160, 'x')};
  EdKeys(b, "y" + kDown + "y" + kDown + kLeft + kIns + "y" + kCtrlW);
  EXPECT_EQ(b, (EdText{std::string(160, 'x'), "y" + std::string(159, 'x'), "y" + std::string(159, 'x')}));
  // Delete on the blank rest of the last line does nothing; Backspace only moves.
  EdText c{"ab"};
  EXPECT_EQ(EdKeys(c, kRight + kRight + kRight + kDel + kBs + kBs + "Z" + kCtrlQ), 17);
  EXPECT_EQ(c, (EdText{"aZb"}));
}

TEST(Ed, DownFromTheLastLineOfAFullPageAddsLines) {
  // 23 lines from the top: Down on the last of them scrolls by 8 onto a new line.
  EdText a;
  for (int i = 1; i <= 23; ++i) a.push_back(std::to_string(i));
  std::string keys;
  for (int i = 0; i < 23; ++i) keys += kDown;
  EXPECT_EQ(EdKeys(a, keys + "x" + kCtrlW), 23);
  ASSERT_GE(a.size(), 24u);
  EXPECT_EQ(a[22], "23");
  EXPECT_EQ(a[23], "x");
}

TEST(Ed, LongLinesAndUnwritableFilesAreRefused) {
  TempDir tmp;
  Env env;
  const std::string longLine = std::string(161, 'q') + "\n";
  WriteFile("long.cmd", longLine);
  {
    Keys k("x" + kCtrlW);
    CaptureStdout cap;
    EXPECT_EQ(Xq7Ed("long.cmd"), -1);
  }
  EXPECT_EQ(errmsg.value_or(""), "LINE TOO LONG TO EDIT long.cmd");
  EXPECT_EQ(ReadFile("long.cmd"), longLine);
  errnum = 0;
  errmsg.reset();
  {
    Keys k("x" + kCtrlW);
    CaptureStdout cap;
    EXPECT_EQ(Xq7Ed("nodir/new.cmd"), -1);
  }
  EXPECT_EQ(errmsg.value_or(""), "CANT SAVE FILE ");
}

TEST(Ed, SavesWithoutTrailingBlanksOrBlankLinesAtTheEnd) {
  TempDir tmp;
  Env env;
  WriteFile("p.cmd", "a  \n\n  b \n\n   \n");
  Keys k(kCtrlW);
  Exec({"MODIFY COMMAND p"});
  EXPECT_EQ(ReadFile("p.cmd"), "a\n\n  b\n");
  WriteFile("q.prg", "x\n");
  Keys k2("y" + kCtrlW);
  Exec({"MODIFY COMMAND q.prg"});
  EXPECT_EQ(ReadFile("q.prg"), "yx\n");
}
