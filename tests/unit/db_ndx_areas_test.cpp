// Indexes in the work areas: building, order of moves, find, and every open index
// following each replace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db.h"
#include "db/dbhooks.h"
#include "shell/shell.h"
#include "testutil.h"

namespace {

// A table with NAME C 6 and QTY N 5 1; QTY of record i is i unless given.
void MakeTable(const std::string& fn, std::vector<std::string> names, std::vector<int> qty = {}) {
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, fn), 0);
  dbfFld(t, 1, "NAME", 'C', 6, 0);
  dbfFld(t, 2, "QTY", 'N', 5, 1);
  dbfFld(t, 0, "", ' ', 0, 0);
  for (size_t i = 0; i < names.size(); i++) {
    dbfAppend(t);
    fldput(t, 0, names[i]);
    fldput(t, 1, std::to_string(i < qty.size() ? qty[i] : static_cast<int>(i) + 1));
    dbfReplace(t);
  }
  dbfClose(t);
}

struct Areas {
  TempDir tmp;
  Areas() {
    dbInit();
    errnum = 0;
    errmsg.reset();
  }
  ~Areas() {
    dbReset();
    errnum = 0;
    errmsg.reset();
  }
};

// Record numbers from the top in the area's order.
std::vector<int> Order(int area = -1) {
  std::vector<int> out;
  dbTop(area);
  for (int i = 0; i < 1000 && !dbEOF(area); i++) {
    out.push_back(dbRECNO(area));
    dbSkip(area, 1);
  }
  return out;
}

void Replace(int area, int field, const std::string& value) {
  dbRepl0(area);
  dbSetVal(area, field, value);
  dbReplace(area);
}

}  // namespace

TEST(AreaIndex, IndexOnThenOrderedMoves) {
  Areas a;
  MakeTable("T", {"dan", "ann", "cid", "bob", "ann"});
  ASSERT_EQ(dbOpen(-1, "T.dbf"), 0);
  CaptureStdout cap;
  ASSERT_EQ(dbIndexOnTo("NAME", "names", 1), 0);
  EXPECT_EQ(cap.Take(), "00005 RECORDS INDEXED\n");
  EXPECT_EQ(dbNdxs(-1), 0);  // the new index is not made active
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("names")), 0);
  EXPECT_EQ(dbNdxFn(-1, 0), "names.ndx");
  EXPECT_EQ(dbNdxExpr(-1, 0), "NAME");
  EXPECT_EQ(Order(), (std::vector<int>{2, 5, 4, 3, 1}));
  // Past the last entry: end of file on the last record; the index has run off.
  EXPECT_TRUE(dbEOF(-1));
  EXPECT_EQ(dbRECNO(-1), 1);
  dbSkip(-1, -1);
  EXPECT_TRUE(dbEOF(-1));
  EXPECT_EQ(dbSkipTo(-1, -1), 0);
  EXPECT_EQ(dbRECNO(-1), 1);
  dbSkip(-1, -2);
  EXPECT_EQ(dbRECNO(-1), 4);
  EXPECT_EQ(dbSkipTo(-1, 3), 0);
  dbSkip(-1, 1);
  EXPECT_EQ(dbRECNO(-1), 1);
  // A number past the end keeps the record, sets end of file, and is no error.
  EXPECT_EQ(dbSkipTo(-1, 9), 0);
  EXPECT_TRUE(dbEOF(-1));
  EXPECT_EQ(dbRECNO(-1), 1);
}

TEST(AreaIndex, FindLeadingPartAndMisses) {
  Areas a;
  MakeTable("T", {"smythe", "jones", "smith", "adams"});
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  ASSERT_EQ(dbIndexOnTo("NAME", "n", 0), 0);
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("n")), 0);
  EXPECT_EQ(dbFind(-1, 2, "sm"), 3);
  EXPECT_EQ(dbRECNO(-1), 3);
  dbSkip(-1, 1);
  EXPECT_EQ(dbRECNO(-1), 1);
  EXPECT_LT(dbFind(-1, 100, "smith"), 1);  // the whole key includes its blanks
  EXPECT_EQ(dbRECNO(-1), 0);
  EXPECT_EQ(dbRow(-1).substr(1, 6), "smythe");  // the buffer keeps the last record
  EXPECT_EQ(dbFind(-1, 100, "smith "), 3);
  dbSetIndex(-1, 0, std::nullopt);
  dbClrIndex(-1);
  EXPECT_EQ(dbFind(-1, 1, "s"), -1);
}

TEST(AreaIndex, ReplaceMovesTheRecordInEveryIndex) {
  Areas a;
  MakeTable("T", {"dan", "ann", "cid"}, {30, 10, 20});
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  ASSERT_EQ(dbIndexOnTo("NAME", "byname", 0), 0);
  ASSERT_EQ(dbIndexOnTo("QTY", "byqty", 0), 0);
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("byname")), 0);
  ASSERT_EQ(dbSetIndex(-1, 1, std::string("byqty")), 0);
  ASSERT_EQ(dbSkipTo(-1, 1), 0);
  dbRepl0(-1);
  dbSetVal(-1, 0, "\"abe\"");
  dbSetVal(-1, 1, "-5");
  dbReplace(-1);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
  // The replace left the controlling index on the record: a skip goes on from it.
  ASSERT_EQ(dbSkipTo(-1, 2), 0);
  Replace(-1, 0, "\"zed\"");
  dbSkip(-1, -1);
  EXPECT_EQ(dbRECNO(-1), 3);
  // The other index followed too.
  dbClrIndex(-1);
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("byqty")), 0);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(dbSkipTo(-1, 2), 0);
  Replace(-1, 1, "99");
  EXPECT_EQ(Order(), (std::vector<int>{1, 3, 2}));
}

TEST(AreaIndex, AppendedRecordsEnterAtTheirFirstReplace) {
  Areas a;
  MakeTable("T", {"bob", "ann"});
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  ASSERT_EQ(dbIndexOnTo("NAME", "n", 0), 0);
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("n")), 0);
  ASSERT_EQ(dbAppend(-1), 0);
  EXPECT_EQ(Order(), (std::vector<int>{2, 1}));
  EXPECT_EQ(dbSkipTo(-1, 3), -1);  // RECORD NOT IN INDEX
  Replace(-1, 0, "\"al\"");
  EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(dbSkipTo(-1, 3), 0);
}

TEST(AreaIndex, ReindexAfterPackAndFailedOpens) {
  Areas a;
  MakeTable("T", {"dan", "ann", "cid", "bob"});
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  ASSERT_EQ(dbIndexOnTo("NAME", "n", 0), 0);
  ASSERT_EQ(dbIndexOnTo("QTY", "q", 0), 0);
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("n")), 0);
  ASSERT_EQ(dbSetIndex(-1, 1, std::string("q")), 0);
  dbSkipTo(-1, 2);
  dbDelete(-1);
  dbPack(-1);
  CaptureStdout cap;
  dbReindex(1);
  EXPECT_EQ(cap.Take(),
            "\nREINDEXING INDEX FILE - n.ndx\n00003 RECORDS INDEXED\n"
            "\nREINDEXING INDEX FILE - q.ndx\n00003 RECORDS INDEXED\n");
  EXPECT_TRUE(dbEOF(-1));
  EXPECT_EQ(dbNdxs(-1), 2);
  EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1}));  // bob cid dan
  // A file that does not open leaves the slots before it in use.
  EXPECT_NE(dbSetIndex(-1, 1, std::string("missing")), 0);
  EXPECT_EQ(dbNdxs(-1), 1);
  EXPECT_EQ(dbSetIndex(-1, 7, std::string("q")), -99);
  // Building over an index that is open in the area rebuilds it in place.
  ASSERT_EQ(dbIndexOnTo("NAME", "n", 0), 0);
  EXPECT_EQ(dbNdxs(-1), 1);
  EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1}));
}

TEST(AreaIndex, KeysOfAnotherAreaComeFromItsOwnTable) {
  Areas a;
  MakeTable("A", {"xx", "yy"});
  MakeTable("B", {"pat", "kim", "lee"});
  dbSelect(1);
  ASSERT_EQ(dbOpen(-1, "B"), 0);
  ASSERT_EQ(dbIndexOnTo("NAME", "bn", 0), 0);
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("bn")), 0);
  dbSelect(0);
  ASSERT_EQ(dbOpen(-1, "A"), 0);
  dbSkipTo(0, 1);
  EXPECT_EQ(dbSkipTo(1, 1), 0);  // B's key of record 1 is "pat", not A's "xx"
  dbSkip(1, -1);
  EXPECT_EQ(dbRECNO(1), 3);  // lee comes before pat
  dbRepl0(1);
  dbSetVal(1, 0, "\"aaa\"");
  dbReplace(1);
  EXPECT_EQ(Order(1), (std::vector<int>{3, 2, 1}));  // aaa kim pat
  EXPECT_EQ(errnum, 0);
}

TEST(AreaIndex, DamagedIndexIsReported) {
  Areas a;
  MakeTable("T", {"dan", "ann"});
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  ASSERT_EQ(dbIndexOnTo("NAME", "n", 0), 0);
  std::string f = ReadFile("n.ndx");
  f[512 + 1] = 9;  // the root leaf's first item names page 9 as its child
  WriteFile("n.ndx", f);
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("n")), 0);
  dbTop(-1);
  EXPECT_TRUE(dbEOF(-1));
  EXPECT_EQ(errmsg.value_or(""), "INDEX FILE IS DAMAGED n.ndx");
}

TEST(AreaIndex, OneFileOpenTwiceStaysWhole) {
  Areas a;
  std::vector<std::string> names;
  for (int i = 0; i < 60; i++) names.push_back("n" + std::to_string(100 + i));
  MakeTable("T", names);
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  ASSERT_EQ(dbIndexOnTo("NAME", "n", 0), 0);
  // Twice in one area: a replace enters the record once.
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("n")), 0);
  ASSERT_EQ(dbSetIndex(-1, 1, std::string("N.ndx")), 0);
  ASSERT_EQ(dbSkipTo(-1, 5), 0);
  Replace(-1, 0, "\"a\"");
  std::vector<int> order = Order();
  ASSERT_EQ(order.size(), 60u);
  EXPECT_EQ(order[0], 5);
  // In two areas: the splits made through one handle are seen by the other.
  dbSelect(1);
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  ASSERT_EQ(dbSetIndex(-1, 0, std::string("n")), 0);
  dbSelect(0);
  for (int r = 1; r <= 60; r++) {
    ASSERT_EQ(dbSkipTo(0, r), 0);
    Replace(0, 0, "\"z" + std::to_string(100 + r) + "\"");
  }
  EXPECT_GT(db[0].ndx[0].root, 1);
  std::vector<int> all;
  for (int r = 1; r <= 60; r++) all.push_back(r);
  EXPECT_EQ(Order(1), all);
  EXPECT_EQ(dbFind(1, 4, "z140"), 40);
  EXPECT_EQ(errnum, 0);
}

// The table layer on its own, without the run time's keys and output: an index
// does not open, none is built, and nothing is written.
TEST(AreaIndex, NoHooksInstalled) {
  Areas a;
  MakeTable("T", {"dan", "ann"});
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  ASSERT_EQ(dbIndexOnTo("NAME", "n", 0), 0);
  const DbHooks installed = g_dbHooks;
  g_dbHooks = DbHooks{};
  CaptureStdout cap;
  EXPECT_EQ(dbSetIndex(-1, 0, std::string("n")), -1);
  EXPECT_EQ(dbNdxs(-1), 0);
  EXPECT_EQ(dbIndexOnTo("NAME", "m", 1), -99);
  EXPECT_FALSE(std::filesystem::exists("m.ndx"));
  EXPECT_EQ(dbDispStruc(-1), 0);
  EXPECT_EQ(cap.Take(), "");
  g_dbHooks = installed;
  EXPECT_EQ(dbSetIndex(-1, 0, std::string("n")), 0);
}
