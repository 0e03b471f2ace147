/*
 * Runs the numbered work-area calls of db/db.h against small tables that MakePeople writes through
 * the lower dbf calls. Tests that touch files declare a TempDir first and then an Areas, which
 * brackets the shared area state with dbInit and dbReset. Area arguments count from 0, and -1
 * stands for the selected area, so the result of many calls depends on the last dbSelect. Changes
 * follow a fixed order: dbRepl0 saves the before image, the row is edited in memory, and dbReplace
 * writes it.
 */
#include <gtest/gtest.h>

#include "db/db.h"
#include "testutil.h"

namespace {

// A table T.dbf with NAME C 6 and QTY N 4 1 holding the given names (QTY = 1, 2, ...).
void MakePeople(const std::string& fn, std::initializer_list<const char*> names) {
  // A failed ASSERT leaves this helper but not the calling test. Field number 0 ends the
  // definition, after which records can be appended without reopening the file.
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, fn), 0);
  dbfFld(t, 1, "NAME", 'C', 6, 0);
  dbfFld(t, 2, "QTY", 'N', 4, 1);
  dbfFld(t, 0, "", ' ', 0, 0);
  int q = 0;
  for (const char* n : names) {
    dbfAppend(t);
    fldput(t, 0, n);
    fldput(t, 1, std::to_string(++q));
    dbfReplace(t);
  }
  dbfClose(t);
}

// The destructor also runs when an ASSERT leaves a test early. Declared after TempDir, it is
// destroyed first, so open tables are closed before the directory object goes.
struct Areas {
  Areas() { dbInit(); }
  ~Areas() { dbReset(); }
};

}  // namespace

TEST(WorkArea, Qualifiers) {
  Areas areas;
  dbSelect(2);
  // A qualifier is a single letter before the dot, in either case. An unknown letter gives -2,
  // while "A." and "AB.C" count as plain names in the selected area 2.
  struct Case {
    const char* name;
    int area;
    const char* field;
  } cases[] = {
      {"S.NAME", 1, "NAME"}, {"p.x", 0, "x"},   {"d.QTY", 3, "QTY"}, {"X.NAME", -2, "NAME"},
      {"NAME", 2, "NAME"},   {"A.", 2, "A."},   {"AB.C", 2, "AB.C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(af2a(c.name), c.area) << c.name;
    EXPECT_EQ(af2f(c.name), c.field) << c.name;
  }
  EXPECT_EQ(af(1, "NAME"), "B.NAME");
  EXPECT_EQ(af(4, "NAME"), "NAME");
  // A number out of range leaves the selection alone and returns it, so 7 and -1 both report 2.
  EXPECT_EQ(dbSelect(7), 2);
  EXPECT_EQ(dbSelect(-1), 2);
  EXPECT_EQ(dbSelect(0), 0);
}

TEST(WorkArea, OpenQueriesAndClose) {
  TempDir tmp;
  Areas areas;
  MakePeople("T", {"ann", "bob"});
  EXPECT_EQ(dbOpen(-1, "nothere"), -1);
  EXPECT_EQ(dbOPEN(-1), 0);
  EXPECT_EQ(dbEOF(-1), 1);
  EXPECT_EQ(dbFn(-1), "");
  EXPECT_EQ(dbFn(9), "");
  ASSERT_EQ(dbOpen(1, "T"), 0);
  EXPECT_EQ(dbOPEN(-1), 0);  // area A stays empty
  dbSelect(1);
  EXPECT_EQ(dbOPEN(-1), 1);
  EXPECT_EQ(dbFn(-1), "T.dbf");
  EXPECT_EQ(dbRMAX(1), 2);
  EXPECT_EQ(dbRECNO(1), 1);
  EXPECT_EQ(dbCOLS(1), 2);
  EXPECT_EQ(dbEOF(1), 0);
  EXPECT_EQ(dbDELETED(1), 0);
  EXPECT_EQ(dbName(1, 1), "QTY");
  int f = dbFno(-1, "qty");
  ASSERT_EQ(f, 1);
  EXPECT_EQ(dbName(1, f), "QTY");
  // Byte 0 of the row is the deletion flag and NAME takes bytes 1 to 6, so QTY starts at 7.
  EXPECT_EQ(dbPos(1, f), 7);
  EXPECT_EQ(dbTyp(1, f), 'N');
  EXPECT_EQ(dbLen(1, f), 4);
  EXPECT_EQ(dbDec(1, f), 1);
  EXPECT_EQ(dbVal(1, 0), "ann   ");
  EXPECT_EQ(dbVal(1, f), " 1.0");
  EXPECT_EQ(dbRow(1), " ann    1.0");
  EXPECT_EQ(dbNdxs(1), 0);
  EXPECT_EQ(dbNdxs(5), 0);
  EXPECT_EQ(dbINDEXED(1), 0);
  // dbFno wants a bare name: the qualifier fails even though B is the selected area.
  EXPECT_EQ(dbFno(-1, "B.QTY"), -1);
  EXPECT_EQ(dbClose(1), 0);
  EXPECT_EQ(dbOPEN(1), 0);
  EXPECT_EQ(dbClose(1), -1);
}

TEST(WorkArea, Moves) {
  TempDir tmp;
  Areas areas;
  MakePeople("E", {});
  MakePeople("T", {"a", "b", "c"});
  ASSERT_EQ(dbOpen(0, "E"), 0);
  EXPECT_EQ(dbSkipTo(0, 0), 0);
  EXPECT_EQ(dbRECNO(0), 0);
  EXPECT_EQ(dbEOF(0), 1);
  ASSERT_EQ(dbOpen(0, "T"), 0);  // closes E
  EXPECT_EQ(dbSkipTo(0, -1), 0);
  EXPECT_EQ(dbRECNO(0), 3);
  EXPECT_EQ(dbSkipTo(0, 9), 0);  // outside: end of file, record 3 stays
  EXPECT_EQ(dbRECNO(0), 3);
  EXPECT_EQ(dbEOF(0), 1);
  // The step counts from record 3, which stayed current at end of file, so it lands on 2.
  EXPECT_EQ(dbSkip(0, -1), 0);
  EXPECT_EQ(dbRECNO(0), 2);
  EXPECT_EQ(dbSkipTo(0, -2), 0);  // "stay": end of file on the current record
  EXPECT_EQ(dbRECNO(0), 2);
  EXPECT_EQ(dbEOF(0), 1);
  dbTop(0);
  EXPECT_EQ(dbRECNO(0), 1);
  EXPECT_EQ(dbEOF(0), 0);
  dbRow(0)[1] = 'z';
  EXPECT_EQ(dbSkip(0, 0), 0);  // neither moves nor rereads
  EXPECT_EQ(dbVal(0, 0), "z     ");
  EXPECT_EQ(dbSkip(0, 5), -2);
  EXPECT_EQ(dbEOF(0), 1);
}

TEST(WorkArea, WritingProtocol) {
  TempDir tmp;
  Areas areas;
  MakePeople("T", {"a", "b"});
  ASSERT_EQ(dbOpen(-1, "T"), 0);
  dbRepl0(-1);
  ASSERT_TRUE(beforeImage.has_value());
  EXPECT_EQ(*beforeImage, " a      1.0");
  dbSetVal(-1, 0, "\"O\"\"N\"");  // unquoted: O"N
  // The text after the first comma does not reach the field. 12.25 is an exact half in binary and
  // rounds to the even digit, giving 12.2.
  dbSetVal(-1, 1, "12.25,N,5,2");
  dbReplace(-1);
  EXPECT_FALSE(beforeImage.has_value());
  dbSkipTo(-1, 2);
  dbSkipTo(-1, 1);
  EXPECT_EQ(dbRow(-1), " O\"N   12.2");

  dbRepl0(-1);
  // A whole row must have the record's length, here 1 + 6 + 4 = 11 characters, flag included.
  EXPECT_EQ(dbSetRow(-1, "short"), -1);
  EXPECT_EQ(dbSetRow(-1, "*copy  99.0"), 0);
  dbReplace(-1);
  dbDelToggle(-1);
  EXPECT_EQ(dbDELETED(-1), 0);  // in memory only
  // Moving to the same record number rereads it from the file, which brings back the '*' written
  // by dbReplace.
  dbSkipTo(-1, 1);
  EXPECT_EQ(dbDELETED(-1), 1);

  dbSkipTo(-1, 2);
  dbDelete(-1);
  dbSkipTo(-1, 1);
  dbRecall(-1);
  EXPECT_EQ(dbAppend(-1), 0);
  EXPECT_EQ(dbRECNO(-1), 3);
  EXPECT_EQ(dbEOF(-1), 0);
  dbRepl0(-1);
  EXPECT_EQ(dbRemove(-1), 0);
  EXPECT_FALSE(beforeImage.has_value());
  EXPECT_EQ(dbPack(-1), 0);
  EXPECT_EQ(dbRMAX(-1), 1);
  EXPECT_EQ(dbVal(-1, 0), "copy  ");
}

TEST(WorkArea, FileInfoAndCopyStructure) {
  TempDir tmp;
  Areas areas;
  MakePeople("T", {"a", "b"});
  std::string b = ReadFile("T.dbf");
  b[3] = 9;
  b[4] = 12;
  b[5] = 99;
  WriteFile("T.dbf", b);
  int count = -1;
  std::string date;
  EXPECT_EQ(dbFileInfo("T.dbf", count, date), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(date, "09/12/99");
  EXPECT_EQ(dbFileInfo("none.dbf", count, date), -1);

  ASSERT_EQ(dbOpen(-1, "T"), 0);
  EXPECT_EQ(dbCopyStruc(-1, 0, {}, "ALL"), 0);
  EXPECT_EQ(dbCopyStruc(-1, 2, {"qty", "name"}, "SOME"), 0);
  // The unknown name gives -1, yet PART.dbf is still created with the field that was found.
  EXPECT_EQ(dbCopyStruc(-1, 2, {"QTY", "NOPE"}, "PART"), -1);
  EXPECT_EQ(dbCopyStruc(-1, 0, {}, "nodir/X"), -2);
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "ALL"), 0);
  EXPECT_EQ(t.cols, 2);
  EXPECT_EQ(t.rmax, 0);
  // The first 6 bytes hold version, count and date, which may differ; the rest of the 521-byte
  // header must match.
  EXPECT_EQ(ReadFile("ALL.dbf").substr(6), ReadFile("T.dbf").substr(6, 521 - 6) + "\x1A");
  dbfClose(t);
  ASSERT_EQ(dbfOpen(t, "SOME"), 0);
  ASSERT_EQ(t.cols, 2);
  EXPECT_EQ(t.names[0], "QTY");
  EXPECT_EQ(t.dec[0], 1);
  EXPECT_EQ(t.names[1], "NAME");
  dbfClose(t);
  ASSERT_EQ(dbfOpen(t, "PART"), 0);
  EXPECT_EQ(t.cols, 1);
  dbfClose(t);
}

TEST(WorkArea, ResetClosesEveryArea) {
  TempDir tmp;
  Areas areas;
  MakePeople("T", {"a"});
  MakePeople("U", {"b"});
  dbOpen(0, "T");
  dbOpen(3, "U");
  dbSelect(3);
  dbReset();
  EXPECT_EQ(dbSelect(-1), 0);
  EXPECT_EQ(dbOPEN(0), 0);
  EXPECT_EQ(dbOPEN(3), 0);
}
