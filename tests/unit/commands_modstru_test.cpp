#include <gtest/gtest.h>

#include "commands/xq7modstru.h"
#include "support/testhook.h"
#include "screen_util.h"

using namespace scrtest;

TEST(ModiStru, LinesBuildTheTableUpToTheFirstBlankOne) {
  TempDir tmp;
  Env env;
  EXPECT_EQ(StruLine("NAME", 'C', 20, 0), "NAME       C  020  000  ");
  EXPECT_EQ(StruLine("AGE", 'N', 3, 0), "AGE        N  003  000  ");
  std::vector<std::string> lines{
      StruLine("NAME", 'C', 20, 0), "price n 8 2", "BAD  D  008  000  ", "ok L 9 3",
      std::string(24, ' '),         StruLine("AFTER", 'C', 5, 0)};
  std::string out;
  {
    CaptureStdout cap;
    EXPECT_EQ(CreateTableFromLines("N.dbf", 6, lines), 0);
    out = cap.Take();
  }
  EXPECT_EQ(out, "BAD TYPE FIELD\n");
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "N.dbf"), 0);
  ASSERT_EQ(t.cols, 3);
  EXPECT_EQ(t.names[1], "PRICE");
  EXPECT_EQ(t.typ[1], 'N');
  EXPECT_EQ(t.len[1], 8);
  EXPECT_EQ(t.dec[1], 2);
  EXPECT_EQ(t.names[2], "OK");
  EXPECT_EQ(t.len[2], 1);
  dbfClose(t);
}

TEST(ModiStru, NeedsATableAndAsksFirst) {
  TempDir tmp;
  Env env;
  Keys k("");
  EXPECT_EQ(Exec({"MODIFY STRUCTURE"}), "");
  EXPECT_EQ(errmsg.value_or(""), "NO DATABASE FILE IN USE ");
  MakeTable("T.dbf", {{"NAME", 'C', 6, 0}}, {{"ann"}});
  const std::string before = ReadFile("T.dbf");
  Exec({"USE T"});
  Keys k2("n");
  EXPECT_EQ(Exec({"MODIFY STRUCTURE"}), "MODIFY ERASES ALL DATA RECORDS ... PROCEED? (Y/N) N\n");
  // Y, then the keys run out inside the form: Ctrl-Q, nothing changes.
  Keys k3("Y");
  std::string out = Exec({"MODIFY STRUCTURE"});
  EXPECT_EQ(out.rfind("MODIFY ERASES ALL DATA RECORDS ... PROCEED? (Y/N) Y\n", 0), 0u);
  EXPECT_EQ(dbRMAX(-1), 1);
  Exec({"USE"});
  EXPECT_EQ(ReadFile("T.dbf"), before);
}

TEST(ModiStru, SavingRebuildsTheTableAndClosesItsIndexes) {
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"NAME", 'C', 6, 0}, {"AGE", 'N', 3, 0}}, {{"ann", "31"}, {"bob", "42"}});
  Exec({"USE T", "INDEX ON NAME TO byname", "USE T INDEX byname"});
  ASSERT_EQ(dbNdxs(-1), 1);
  // Y; on field 2 the width becomes 004; Ctrl-W.
  Keys k("Y" + kDown + std::string(14, '\x04') + "004" + kCtrlW);
  Exec({"MODIFY STRUCTURE"});
  EXPECT_EQ(dbOPEN(-1), 1);
  EXPECT_EQ(dbNdxs(-1), 0);
  EXPECT_EQ(dbRMAX(-1), 0);
  EXPECT_EQ(dbLen(-1, 1), 4);
  EXPECT_EQ(dbFILENAME(-1), "T.dbf");
}

TEST(ModiStru, RefusedWhileTheTableIsOpenInAnotherArea) {
  // Rebuilding the file under the other area's open table would let that area
  // write records of the old layout into the new file.
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"NAME", 'C', 6, 0}}, {{"ann"}});
  const std::string before = ReadFile("T.dbf");
  Exec({"USE T", "SELECT B", "USE T"});
  Keys k("Y" + kCtrlW);
  EXPECT_EQ(Exec({"MODIFY STRUCTURE"}), "");
  EXPECT_EQ(errmsg.value_or(""), "CANNOT CREATE FILE T.dbf");
  EXPECT_EQ(ReadFile("T.dbf"), before);
  EXPECT_EQ(dbRMAX(0), 1);
  EXPECT_EQ(dbRMAX(1), 1);
}

TEST(ModiStru, ATableThatCannotBeWrittenStaysAsItWas) {
  // The new table is written beside the old one, which stays, records and all,
  // when the new one cannot be put in its place (as on a full disk).
  TempDir tmp;
  Env env;
  MakeTable("T.dbf", {{"NAME", 'C', 6, 0}}, {{"ann"}});
  const std::string before = ReadFile("T.dbf");
  Exec({"USE T"});
  TestHookArm("whole-rename:1:fail");
  Keys k("Y" + kCtrlW);
  Exec({"MODIFY STRUCTURE"});
  TestHookArm("");
  EXPECT_EQ(errmsg.value_or(""), "CANNOT WRITE FILE T.dbf");
  EXPECT_EQ(dbRMAX(-1), 1);
  Exec({"USE"});
  EXPECT_EQ(ReadFile("T.dbf"), before);
}
