// The in-use check of the commands that write files: a file open here in any role
// (table, index, format, alternate or printer file) is refused under any name that
// leads to it, and an index rebuilt in place is reopened wherever it is open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "db/db.h"
#include "testutil.h"
#include "vm/vars.h"

namespace {

// T.dbf and T2.dbf, each with a field NAME C 4 and one record; T open in area A
// with its index TN, area B selected.
void MakeTables() {
  for (const char* name : {"T", "T2"}) {
    DbfTable t;
    ASSERT_EQ(dbfCreate(t, name), 0);
    dbfFld(t, 1, "NAME", 'C', 4, 0);
    dbfFld(t, 0, "", ' ', 0, 0);
    dbfAppend(t);
    fldput(t, 0, "ANN");
    dbfReplace(t);
    dbfClose(t);
  }
  dbInit();
  ASSERT_EQ(Cmd("USE T"), "");
  ASSERT_EQ(Cmd("INDEX ON NAME TO TN"), "");
  ASSERT_EQ(Cmd("USE T INDEX TN"), "");
  ASSERT_EQ(Cmd("SELECT B"), "");
}

}  // namespace

TEST(InUse, WritersRefuseFilesOpenInAnyRole) {
  TempDir tmp;
  MakeTables();
  ASSERT_EQ(Cmd("USE T2"), "");
  ASSERT_EQ(Cmd("SELECT A"), "");
  WriteFile("F.fmt", "@ 1,1 SAY \"X\"\n");
  WriteFile("LOG.TXT", "log\n");
  WriteFile("LPT1.PRN", "printed\n");
  ASSERT_EQ(Cmd("SET FORMAT TO F"), "");
  ASSERT_EQ(Cmd("SET ALTERNATE TO LOG.TXT"), "");
  ASSERT_EQ(Cmd("SET PRINT ON"), "");
  ASSERT_EQ(link("T.dbf", "HL.dbf"), 0);
  std::filesystem::create_directory("sub");
  const std::vector<std::string> files = {"T.dbf", "TN.ndx", "F.fmt", "LOG.TXT", "LPT1.PRN"};
  std::vector<std::string> before;
  for (const std::string& f : files) before.push_back(ReadFile(f));

  const struct {
    const char* cmd;
    const char* name;
  } cases[] = {
      {"SAVE TO T.dbf", "T.dbf"},
      {"SAVE TO \"sub/../t.DBF\"", "sub/../t.DBF"},  // another spelling of the table's name
      {"COPY TO TN.ndx", "TN.ndx"},
      {"COPY TO HL", "HL.dbf"},  // a hard link to the table
      {"COPY TO HL STRUCTURE", "HL.dbf"},
      {"SORT ON NAME TO HL", "HL.dbf"},
      {"TOTAL TO HL ON NAME", "HL.dbf"},
      {"JOIN TO TN.ndx FOR 1=1", "TN.ndx"},
      {"INDEX ON NAME TO T.dbf", "T.dbf"},
      {"INDEX ON NAME TO T2.dbf", "T2.dbf"},
      {"COPY TO LOG.TXT SDF", "LOG.TXT"},
      {"COPY TO F.fmt SDF", "F.fmt"},
      {"COPY TO LPT1.PRN SDF", "LPT1.PRN"},
      {"SET ALTERNATE TO TN.ndx", "TN.ndx"},
      {"MODIFY COMMAND T.dbf", "T.dbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cmd(c.cmd), std::string("CANNOT CREATE FILE ") + c.name) << c.cmd;
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadFile(files[i]), before[i]) << files[i];

  // The roles a writer means to rewrite stay open to it.
  EXPECT_EQ(Cmd("SET ALTERNATE TO LOG.TXT"), "");
  EXPECT_EQ(Cmd("INDEX ON NAME TO TN"), "");
  // Once a file is let go, it may be written again.
  EXPECT_EQ(Cmd("SET PRINT OFF"), "");
  EXPECT_EQ(Cmd("COPY TO LPT1.PRN SDF"), "");
  EXPECT_EQ(Cmd("SET FORMAT TO"), "");
  EXPECT_EQ(Cmd("SET ALTERNATE TO"), "");
  dbReset();
}

// An index rebuilt in place is reopened in every slot that has it open over the
// same table; one open over another table is not rebuilt from this one.
TEST(InUse, RebuiltIndexIsReopenedInEverySlot) {
  TempDir tmp;
  MakeTables();
  ASSERT_EQ(Cmd("USE T INDEX TN"), "");
  ASSERT_EQ(Cmd("SELECT A"), "");
  auto slots = [] {
    std::string s;
    for (const DbUse& u : dbUsesOf("TN.ndx")) s += std::to_string(u.area) + "/" + std::to_string(u.slot) + " ";
    return s;
  };
  struct stat st;
  ASSERT_EQ(stat("TN.ndx", &st), 0);
  const ino_t old = st.st_ino;
  EXPECT_EQ(Cmd("INDEX ON NAME TO TN"), "");
  ASSERT_EQ(stat("TN.ndx", &st), 0);
  EXPECT_NE(st.st_ino, old);  // a new file, put in place of the old one
  EXPECT_EQ(slots(), "0/0 1/0 ");
  EXPECT_EQ(Cmd("REINDEX"), "");
  EXPECT_EQ(slots(), "0/0 1/0 ");
  EXPECT_EQ(Cmd("SELECT C"), "");
  EXPECT_EQ(Cmd("USE T2 INDEX TN"), "");
  EXPECT_EQ(Cmd("SELECT A"), "");
  EXPECT_EQ(Cmd("INDEX ON NAME TO TN"), "CANNOT CREATE FILE TN.ndx");
  dbReset();
}
