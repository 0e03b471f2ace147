#include <gtest/gtest.h>

#include <vector>

#include "db/db.h"
#include "shell/shell.h"
#include "testutil.h"
#include "vm/run.h"

namespace {

int RunCode(std::initializer_list<const char*> prog) {
  Steps steps(prog.begin(), prog.end());
  Stack stk = NewStack(30);
  errmsg.reset();
  errnum = 0;
  return doRun1(steps, 0, stk);
}

// T.dbf: NAME C 3, record 1 "ANN" marked deleted.
void OpenTable() {
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, "T"), 0);
  dbfFld(t, 1, "NAME", 'C', 3, 0);
  dbfFld(t, 0, "", ' ', 0, 0);
  dbfAppend(t);
  t.row = "*ANN";
  dbfReplace(t);
  dbfClose(t);
  dbInit();
  ASSERT_EQ(dbOpen(-1, "T"), 0);
}

}  // namespace

TEST(RecordCommands, AppendCarriesThePreviousRecord) {
  TempDir tmp;
  struct Case {
    int carryOpt;
    const char* flag;
    const char* row;
    std::vector<int> order;  // records in index order afterwards
  } cases[] = {
      {1, "PUSH 1", " ANN", {1, 2}},  // APPEND with CARRY: the fields, never the deletion mark
      {0, "PUSH 1", "    ", {2, 1}},
      {1, "PUSH 0", "    ", {2, 1}},  // APPEND BLANK never carries
  };
  for (const Case& c : cases) {
    OpenTable();
    ASSERT_EQ(dbIndexOnTo("NAME", "N", 0), 0);
    ASSERT_EQ(dbSetIndex(-1, 0, "N"), 0);
    g_opt[OPT_CARRY] = c.carryOpt;
    EXPECT_EQ(RunCode({c.flag, "ADDREC", "END"}), 0);
    EXPECT_EQ(errnum, 0);
    EXPECT_EQ(dbRECNO(-1), 2);
    EXPECT_EQ(dbEOF(-1), 0);
    EXPECT_EQ(dbRow(-1), c.row);
    // The new record is in the open index at once, in the place of its key.
    std::vector<int> order;
    for (dbTop(-1); !dbEOF(-1); dbSkip(-1, 1)) order.push_back(dbRECNO(-1));
    EXPECT_EQ(order, c.order) << c.flag << " carry " << c.carryOpt;
    dbSkipTo(-1, 1);
    dbSkipTo(-1, 2);
    EXPECT_EQ(dbRow(-1), c.row);  // written to the file
    dbReset();
  }
  g_opt[OPT_CARRY] = 0;
}

TEST(RecordCommands, SumWithoutExpressions) {
  TempDir tmp;
  OpenTable();
  // k = 0 expressions, scope start 0 and count 1, no FOR, m = 0 variables.
  EXPECT_EQ(RunCode({"PUSH 0", "PUSH 0", "PUSH 1", "PUSH 1=1", "PUSH 0", "SUM1", "END"}), 0);
  ASSERT_TRUE(errmsg.has_value());
  EXPECT_EQ(*errmsg, "NO EXPRESSION TO SUM ");
  dbReset();
}
