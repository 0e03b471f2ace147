/*
 * Checks the dbf table calls both through the open handle and through the raw bytes of the file
 * they leave behind. Most tests build a file with MakeTable and AddRecords, which close it again,
 * then reopen it, move or edit, and compare. The file is a 521-byte header, fixed-length records
 * that start with a flag byte, and a 0x1A end mark. Edits go into the handle's row buffer and
 * reach the file through dbfReplace, while dbfDelete and dbfRecall write by themselves. Numeric
 * storage is also compared with a printf-based model on generated values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "db/dbf.h"
#include "testutil.h"

namespace {

struct Fld {
  const char* name;
  char typ;
  int len, dec;
};

// Creates a table with the given fields and closes it.
void MakeTable(const std::string& fn, std::initializer_list<Fld> flds) {
  // Field numbers start at 1, and the closing call with number 0 completes the structure. The
  // ASSERT macros return from the function they stand in, so the helper has to be void.
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, fn), 0);
  int n = 0;
  for (const Fld& f : flds) ASSERT_EQ(dbfFld(t, ++n, f.name, f.typ, f.len, f.dec), 0);
  ASSERT_EQ(dbfFld(t, 0, "", ' ', 0, 0), 0);
  ASSERT_EQ(dbfClose(t), 0);
}

// Appends one record per entry, each a list of field values ("*" first: deleted).
void AddRecords(const std::string& fn, std::initializer_list<std::vector<std::string>> recs) {
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, fn), 0);
  // The value index i and the field index f run apart: after a leading "*" the values start at i =
  // 1 but still fill fields from 0.
  for (const auto& r : recs) {
    ASSERT_EQ(dbfAppend(t), 0);
    size_t i = 0;
    if (!r.empty() && r[0] == "*") {
      t.row[0] = '*';
      i = 1;
    }
    for (int f = 0; i < r.size(); ++i, ++f) fldput(t, f, r[i]);
    dbfReplace(t);
  }
  dbfClose(t);
}

// Patches header bytes 3 to 5 directly, so the table must be closed. Call it after AddRecords,
// since closing a changed table stamps the current date over it.
void SetDate(const std::string& fn, int d, int m, int y) {
  std::string b = ReadFile(fn);
  b[3] = static_cast<char>(d);
  b[4] = static_cast<char>(m);
  b[5] = static_cast<char>(y);
  WriteFile(fn, b);
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_mon counts from 0 and tm_year from 1900, so a tm_year of 125 is stored as 25.
  return {static_cast<char>(tm.tm_mday), static_cast<char>(tm.tm_mon + 1), static_cast<char>(tm.tm_year % 100)};
}

}  // namespace

TEST(Dbf, EmptyStructureFile) {
  TempDir tmp;
  MakeTable("T", {});
  std::string b = ReadFile("T.dbf");
  // 8 leading bytes, 32 descriptors of 16 bytes and one closing byte make 521; the end mark is the
  // 522nd. Without fields, the 0x0D terminator stands where the first descriptor would.
  ASSERT_EQ(b.size(), 522u);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[6], 1);  // record length 1
  EXPECT_EQ(b[7], 0);
  EXPECT_EQ(b[8], 0x0D);
  EXPECT_EQ(b.substr(3, 3), Today());
  EXPECT_EQ(b.substr(9, 512), std::string(512, '\0'));
  EXPECT_EQ(b[521], 0x1A);
}

TEST(Dbf, HeaderAndRecordsByteForByte) {
  TempDir tmp;
  MakeTable("people", {{"name", 'C', 8, 0}, {"AGE", 'N', 5, 1}, {"ok", 'L', 1, 0}});
  AddRecords("people.dbf", {{"Ann", "42.26", "T"}, {"*", "Bob", "-3", "F"}});
  std::string b = ReadFile("people.dbf");
  // The expected header is built by hand. Descriptor i starts at 8 + 16 * i, with the type at
  // offset 11, the width at 12 and the decimals at 15. Three fields therefore put the terminator
  // at 8 + 48 = 56.
  std::string h(kDbfHeader, '\0');
  h[0] = 2;
  h[1] = 2;
  h.replace(3, 3, Today());
  h[6] = 15;  // 1 + 8 + 5 + 1
  h.replace(8, 4, "NAME");
  h[8 + 11] = 'C';
  h[8 + 12] = 8;
  h.replace(24, 3, "AGE");
  h[24 + 11] = 'N';
  h[24 + 12] = 5;
  h[24 + 15] = 1;
  h.replace(40, 2, "OK");
  h[40 + 11] = 'L';
  h[40 + 12] = 1;
  h[56] = 0x0D;
  EXPECT_EQ(b.substr(0, kDbfHeader), h);
  EXPECT_EQ(b.substr(kDbfHeader), " Ann      42.3T*Bob      -3.0F\x1A");
}

TEST(Dbf, OpenReadsStructureBack) {
  TempDir tmp;
  MakeTable("t", {{"a_very_long_name ", 'C', 3, 0}, {"Num", 'N', 6, 2}, {"X", 'Q', 2, 0}});
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  EXPECT_EQ(t.filename, "t.dbf");
  ASSERT_EQ(t.cols, 3);
  // Names are put in upper case and cut to 10 characters. Later lookups ignore case but need the
  // shortened name.
  EXPECT_EQ(t.names[0], "A_VERY_LON");
  EXPECT_EQ(t.names[1], "NUM");
  EXPECT_EQ(t.typ[2], 'Q');  // unknown letters pass unchanged
  // Positions add up from 1, behind the flag byte: 1, 1 + 3 = 4, 4 + 6 = 10, and the last width of
  // 2 gives a record length of 12.
  EXPECT_EQ(t.pos[0], 1);
  EXPECT_EQ(t.pos[1], 4);
  EXPECT_EQ(t.pos[2], 10);
  EXPECT_EQ(t.dec[1], 2);
  EXPECT_EQ(t.reclen, 12);
  EXPECT_EQ(t.rmax, 0);
  EXPECT_EQ(t.rno, 1);
  EXPECT_EQ(t.eof, 1);  // empty table
  EXPECT_EQ(fldno(t, "num"), 1);
  EXPECT_EQ(fldno(t, "a_very_lon"), 0);
  EXPECT_EQ(fldno(t, "nope"), -1);
  dbfClose(t);
  EXPECT_EQ(fldno(t, "num"), -1);
}

TEST(Dbf, StoreFieldValues) {
  struct Case {
    char typ;
    int len, dec;
    const char* value;
    const char* stored;
  } cases[] = {
      {'C', 5, 0, "abcdefg", "abcde"},
      {'C', 5, 0, "ab", "ab   "},
      {'L', 1, 0, "TRUE", "T"},
      {'N', 6, 2, "3.14159", "  3.14"},
      {'N', 5, 0, "-42", "  -42"},
      {'N', 5, 2, "1234.56", "*****"},  // never cut to fewer decimals
      {'N', 6, 2, "1009.98", "******"},
      {'N', 4, 2, "9.996", "****"},     // rounds up to 10.00
      {'N', 5, 2, "9.996", "10.00"},
      {'N', 3, 0, "12345", "***"},
      {'N', 3, 0, "-123", "***"},
      {'N', 4, 0, "-0.4", "   0"},      // zero without a sign
      {'N', 5, 2, "-0.001", " 0.00"},
      {'N', 4, 1, "abc", " 0.0"},
      {'N', 4, 0, "12abc", "  12"},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The second field guards the boundary: "zz" must survive whatever is stored in the field
    // before it.
    MakeTable("t", {{"F", c.typ, c.len, c.dec}, {"G", 'C', 2, 0}});
    DbfTable t;
    ASSERT_EQ(dbfOpen(t, "t"), 0);
    ASSERT_EQ(dbfAppend(t), 0);
    fldput(t, 1, "zz");
    EXPECT_EQ(fldput(t, 0, c.value), 0);
    EXPECT_EQ(fldget(t, 0), c.stored);
    EXPECT_EQ(fldget(t, 1), "zz");
    EXPECT_EQ(fldput(t, 2, "x"), -1);
    EXPECT_EQ(fldget(t, 2), "");
    dbfClose(t);
  }
}

// What a numeric field stores: "%*.*f" of strtod's value as printf writes it (a
// zero without a minus), or "*"s when that is wider than the field.
static std::string PrintfField(const std::string& value, int width, int decimals) {
  // strtod skips leading blanks, stops at the first character that does not fit, and gives 0 when
  // there is no number, so "12abc" counts as 12 and "abc" as 0.
  double x = std::strtod(value.c_str(), nullptr);
  auto printed = [&](double v) {
    // With a null buffer snprintf just returns the length needed, without the terminating zero,
    // hence the + 1.
    std::vector<char> buf(static_cast<size_t>(std::snprintf(nullptr, 0, "%*.*f", width, decimals, v)) + 1);
    std::snprintf(buf.data(), buf.size(), "%*.*f", width, decimals, v);
    return std::string(buf.data());
  };
  // Text beyond the range of a double, such as "1e400", becomes infinity, which has no digits to
  // store.
  if (!std::isfinite(x)) return std::string(static_cast<size_t>(width), '*');
  std::string s = printed(x);
  // The printed text is tested, not the value, because rounding can produce the zero: -0.4 without
  // decimals prints as "-0" and has to become "0".
  if (s.find_first_of("123456789") == std::string::npos) s = printed(0.0);
  // The width given to printf is a minimum, so a number that is too wide comes out longer instead
  // of being cut.
  if (s.size() > static_cast<size_t>(width)) return std::string(static_cast<size_t>(width), '*');
  return s;
}

// Numbers of every size and form, stored at random widths and decimals, among
// them the texts a field of the same width already holds: exact halves, negative
// zero, very large and very small values, and numbers with 15 to 17 digits.
TEST(Dbf, NumbersAreStoredAsPrintfWouldStoreThem) {
  TempDir tmp;
  std::vector<std::string> values = {"0", "-0", "-0.00", "0.125", "0.375", "2.5", "-2.5", "1e308", "-1e308",
                                     "1e400", "-1e400", "1e-320", "4.9e-324", "123456789012345",
                                     "1234567890123456", "12345678901234567", "0.1", "-.5", ".5", "5.",
                                     "+7", "  42", "99999.995", "1.005", "  -0.5"};
  // The fixed seed makes a failing run repeatable with the same build.
  std::mt19937_64 rng(15);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int i = 0; i < 3000; ++i) {
    // The power runs from 1e-20 to 1e19 and the factor stays below 1000, so magnitudes stay below
    // 1e22. Even with 17 decimals and a sign, that text takes 41 characters and fits the 64-byte
    // buffer.
    double mag = std::pow(10.0, pick(40) - 20) * (static_cast<double>(rng() % 1000000) / 1000.0);
    if (pick(2)) mag = -mag;
    char b[64];
    const char* formats[] = {"%.*f", "%.*e", "%.*g"};
    std::snprintf(b, sizeof b, formats[pick(3)], pick(18), mag);
    values.push_back(b);
    if (pick(4) == 0) values.push_back(std::to_string(pick(2000) - 1000) + "." + std::to_string(pick(100)));
  }
  // One shape per field, 32 in total, which is as many fields as a table can have.
  const int shapes[][2] = {{1, 0},  {2, 0},  {3, 1},   {4, 0},  {4, 2},  {5, 2},  {6, 0},   {6, 2},
                           {7, 3},  {8, 2},  {9, 2},   {10, 0}, {10, 4}, {11, 5}, {12, 2},  {12, 6},
                           {13, 3}, {14, 7}, {15, 2},  {16, 8}, {17, 0}, {18, 9}, {19, 4},  {20, 10},
                           {20, 2}, {22, 11}, {24, 12}, {25, 6}, {27, 3}, {30, 12}, {30, 0}, {3, 0}};
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, "n"), 0);
  for (int f = 0; f < 32; ++f) dbfFld(t, f + 1, "F" + std::to_string(f), 'N', shapes[f][0], shapes[f][1]);
  dbfFld(t, 0, "", ' ', 0, 0);
  int mismatches = 0;
  // No record is appended: fldput and fldget work on the row buffer alone. Ten mismatches end the
  // loop, so that one broken rule does not flood the output.
  for (size_t i = 0; i < values.size() && mismatches < 10; ++i) {
    int f = pick(32), width = shapes[f][0], decimals = shapes[f][1];
    std::string want = PrintfField(values[i], width, decimals);
    // Random digits in the field's own form, as many as the field holds.
    std::string own;
    // Places left of the decimal point: a field of width 8 with 2 decimals has 8 - 3 = 5.
    int room = width - (decimals > 0 ? decimals + 1 : 0);
    if (room > 0) {
      int whole = 1 + pick(room);
      // The sign takes one of those places, so it is added just when the digits leave one free.
      if (pick(3) == 0 && whole < room) own += '-';
      own += static_cast<char>('1' + pick(9));
      for (int k = 1; k < whole; ++k) own += static_cast<char>('0' + pick(10));
      if (decimals > 0) own += '.';
      for (int k = 0; k < decimals; ++k) own += static_cast<char>('0' + pick(10));
      // Pads on the left to the full width, as a stored number is. The min keeps the unsigned
      // subtraction from wrapping.
      own.insert(0, static_cast<size_t>(width) - std::min(own.size(), static_cast<size_t>(width)), ' ');
    }
    for (const std::string& v : {values[i], want, own}) {  // a value, the field's text of it, digits
      // Asterisks mark an overflow and are not a number to store again.
      if (v.find('*') != std::string::npos) continue;
      fldput(t, f, v);
      std::string expect = PrintfField(v, width, decimals);
      if (fldget(t, f) != expect) {
        ++mismatches;
        ADD_FAILURE() << "[" << v << "] at " << width << "." << decimals << ": [" << fldget(t, f) << "] not ["
                      << expect << "]";
      }
    }
  }
  dbfClose(t);
}

TEST(Dbf, Positioning) {
  TempDir tmp;
  MakeTable("t", {{"N", 'C', 2, 0}});
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  EXPECT_EQ(dbfSkipTo(t, 0), -2);  // empty table
  EXPECT_EQ(t.eof, 1);
  dbfClose(t);
  AddRecords("t.dbf", {{"r1"}, {"r2"}, {"r3"}});
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  EXPECT_EQ(t.eof, 0);
  EXPECT_EQ(fldget(t, 0), "r1");
  // -1 means the last record.
  EXPECT_EQ(dbfSkipTo(t, -1), 0);
  EXPECT_EQ(t.rno, 3);
  EXPECT_EQ(dbfSkip(t, 1), -2);  // past the end: the last record stays current
  EXPECT_EQ(t.rno, 3);
  EXPECT_EQ(t.eof, 1);
  EXPECT_EQ(fldget(t, 0), "r3");
  // The step counts from the retained record 3, so going back from end of file reaches record 2,
  // not 3.
  EXPECT_EQ(dbfSkip(t, -1), 0);
  EXPECT_EQ(fldget(t, 0), "r2");
  EXPECT_EQ(t.eof, 0);
  // On a table with records, 0 means the first one.
  EXPECT_EQ(dbfSkipTo(t, 0), 0);
  EXPECT_EQ(dbfSkip(t, -1), -2);  // no separate beginning-of-file state
  EXPECT_EQ(t.rno, 1);
  EXPECT_EQ(t.eof, 1);
  EXPECT_EQ(dbfSkipTo(t, 4), -2);
  EXPECT_EQ(dbfSkipTo(t, 2), 0);
  EXPECT_EQ(fldget(t, 0), "r2");
  dbfClose(t);
}

TEST(Dbf, AppendAtEndOfFileMakesTheRecordCurrent) {
  TempDir tmp;
  MakeTable("t", {{"N", 'C', 2, 0}});
  AddRecords("t.dbf", {{"r1"}});
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  dbfSkip(t, 1);
  ASSERT_EQ(t.eof, 1);
  ASSERT_EQ(dbfAppend(t), 0);
  EXPECT_EQ(t.rno, 2);
  EXPECT_EQ(t.eof, 0);
  // A new record starts as blanks, flag byte included, and already counts before any field is
  // stored.
  EXPECT_EQ(t.row, "   ");
  dbfClose(t);
  EXPECT_EQ(ReadFile("t.dbf").substr(kDbfHeader), " r1   \x1A");
}

TEST(Dbf, RemoveLastRecord) {
  TempDir tmp;
  MakeTable("t", {{"N", 'C', 2, 0}});
  AddRecords("t.dbf", {{"r1"}, {"r2"}});
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  // The last record goes, whichever one is current; here the current record is still 1.
  ASSERT_EQ(dbfRemove(t), 0);
  EXPECT_EQ(t.rmax, 1);
  EXPECT_EQ(t.rno, 1);
  EXPECT_EQ(fldget(t, 0), "r1");
  // The end mark overwrites the flag byte of the removed record and the file keeps its length, so
  // the old "r2" remains behind it. The table is still open, so the change must already be in the
  // file.
  EXPECT_EQ(ReadFile("t.dbf").substr(kDbfHeader), " r1\x1Ar2\x1A");
  ASSERT_EQ(dbfRemove(t), 0);
  EXPECT_EQ(t.rno, 0);
  EXPECT_EQ(t.eof, 1);
  EXPECT_EQ(dbfRemove(t), -1);
  dbfReplace(t);  // no current record: nothing is written
  dbfClose(t);
  std::string b = ReadFile("t.dbf");
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b.substr(kDbfHeader), "\x1Ar1\x1Ar2\x1A");
}

TEST(Dbf, DeleteRecallAndPack) {
  TempDir tmp;
  MakeTable("t", {{"N", 'C', 2, 0}});
  AddRecords("t.dbf", {{"r1"}, {"r2"}, {"r3"}, {"r4"}, {"r5"}});
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  dbfSkipTo(t, 2);
  // The mark is in the file without a dbfReplace: the move to another record does not lose it, and
  // dbfPack finds it later.
  dbfDelete(t);
  EXPECT_EQ(dbfDELETED(t), 1);
  dbfSkipTo(t, 4);
  dbfDelete(t);
  dbfSkipTo(t, 5);
  dbfDelete(t);
  dbfRecall(t);
  EXPECT_EQ(dbfDELETED(t), 0);
  dbfSkipTo(t, 3);
  t.row[0] = '#';  // an unknown flag byte is not a deletion mark
  dbfReplace(t);
  ASSERT_EQ(dbfPack(t), 0);
  EXPECT_EQ(t.rmax, 3);
  EXPECT_EQ(t.rno, 1);
  EXPECT_EQ(fldget(t, 0), "r1");
  dbfClose(t);
  std::string b = ReadFile("t.dbf");
  EXPECT_EQ(b[1], 3);
  // The packed file is written anew: the kept records, then the end mark.
  EXPECT_EQ(b.substr(kDbfHeader), " r1#r3 r5\x1A");

  ASSERT_EQ(dbfOpen(t, "t"), 0);
  for (int r = 1; r <= 3; ++r) {
    dbfSkipTo(t, r);
    dbfDelete(t);
  }
  ASSERT_EQ(dbfPack(t), 0);
  EXPECT_EQ(t.rmax, 0);
  // Packing away every record leaves rno at 1 with eof set, as when an empty table is opened,
  // whereas dbfRemove ends at 0.
  EXPECT_EQ(t.rno, 1);
  EXPECT_EQ(t.eof, 1);
  dbfClose(t);
}

TEST(Dbf, DateChangesOnlyWhenTheTableChanged) {
  TempDir tmp;
  MakeTable("t", {{"N", 'C', 2, 0}});
  AddRecords("t.dbf", {{"r1"}});
  // An old date makes it visible whether closing rewrites it: moving about must leave it alone,
  // deleting a record must not.
  SetDate("t.dbf", 3, 4, 5);
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  EXPECT_EQ(t.upd_day, 3);
  EXPECT_EQ(t.upd_month, 4);
  EXPECT_EQ(t.upd_year, 5);
  dbfSkip(t, 1);
  dbfClose(t);
  EXPECT_EQ(ReadFile("t.dbf").substr(3, 3), "\x03\x04\x05");
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  dbfDelete(t);
  dbfClose(t);
  EXPECT_EQ(ReadFile("t.dbf").substr(3, 3), Today());
}

TEST(Dbf, OpenFailures) {
  TempDir tmp;
  DbfTable t;
  EXPECT_EQ(dbfOpen(t, "missing"), -1);
  // 520 bytes is one short of the full header, so the length is refused although the version byte
  // is right. The next file is long enough and fails on its version byte.
  WriteFile("short.dbf", std::string(520, '\0').replace(0, 1, "\x02"));
  EXPECT_EQ(dbfOpen(t, "short"), -2);
  WriteFile("ver.dbf", std::string(600, '\0').replace(0, 1, "\x03"));
  EXPECT_EQ(dbfOpen(t, "ver.dbf"), -3);
  // A failed open leaves the handle closed. Such a handle reports end of file and a deleted
  // record, so loops over records stop or skip, and the other calls return -1.
  EXPECT_EQ(dbfOPEN(t), 0);
  EXPECT_EQ(dbfEOF(t), 1);
  EXPECT_EQ(dbfDELETED(t), 1);
  EXPECT_EQ(dbfSkip(t, 1), -1);
  EXPECT_EQ(dbfAppend(t), -1);
  EXPECT_EQ(dbfClose(t), -1);
  EXPECT_EQ(dbfDispStruc(t), -1);
}

TEST(Dbf, DamagedFilesReadAsEndOfFile) {
  TempDir tmp;
  MakeTable("t", {{"N", 'C', 2, 0}});
  AddRecords("t.dbf", {{"r1"}, {"r2"}});
  std::string b = ReadFile("t.dbf");
  b[1] = 9;  // the count claims records the file does not hold
  WriteFile("t.dbf", b);
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  EXPECT_EQ(t.rmax, 2);  // only the records the file holds
  EXPECT_EQ(dbfSkipTo(t, 2), 0);
  EXPECT_EQ(t.eof, 0);
  dbfSkip(t, 1);
  EXPECT_EQ(t.eof, 1);
  // The next record goes right after the last one held, and the count written is true.
  ASSERT_EQ(dbfAppend(t), 0);
  EXPECT_EQ(t.rno, 3);
  dbfClose(t);
  b = ReadFile("t.dbf");
  // The header, three records of 3 bytes and the end mark: the append overwrote the old end mark
  // instead of leaving a gap for the claimed 9 records.
  EXPECT_EQ(b.size(), static_cast<size_t>(kDbfHeader + 3 * 3 + 1));
  EXPECT_EQ(b[1], 3);

  // No terminator and widths far beyond the file: 32 descriptors, no readable record.
  std::string h(kDbfHeader, '\0');
  h[0] = 2;
  h[1] = 1;
  for (int i = 0; i < 32; ++i) {
    h[8 + 16 * i] = 'F';
    h[8 + 16 * i + 11] = 'C';
    // Widths are read as unsigned bytes, so this is 255 and not -1. The record length becomes 1 +
    // 32 * 255 = 8161, far more than the 3 bytes that follow the header.
    h[8 + 16 * i + 12] = static_cast<char>(255);
  }
  WriteFile("wide.dbf", h + "xyz");
  ASSERT_EQ(dbfOpen(t, "wide"), 0);
  EXPECT_EQ(t.cols, 32);
  EXPECT_EQ(t.reclen, 1 + 32 * 255);
  EXPECT_EQ(t.eof, 1);
  // With no record to read, the row is still allocated at full length and blank, so the last field
  // can be fetched.
  EXPECT_EQ(fldget(t, 31), std::string(255, ' '));
  dbfClose(t);
}

TEST(Dbf, AppendStopsAtTheRecordLimit) {
  TempDir tmp;
  MakeTable("t", {{"N", 'C', 1, 0}});
  // The count has two bytes, so 65535 is the highest it can hold. The file must really contain
  // that many 2-byte records, because opening lowers the count to what is there.
  std::string b = ReadFile("t.dbf").substr(0, kDbfHeader);
  b[1] = static_cast<char>(0xFF);
  b[2] = static_cast<char>(0xFF);
  WriteFile("t.dbf", b + std::string(65535 * 2, ' ') + "\x1a");  // a full table
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  EXPECT_EQ(t.rmax, 65535);
  // The refused append must leave the count alone; one more would wrap it to 0.
  EXPECT_EQ(dbfAppend(t), -3);
  EXPECT_EQ(t.rmax, 65535);
  dbfClose(t);
  b = ReadFile("t.dbf");
  EXPECT_EQ(static_cast<unsigned char>(b[1]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(b[2]), 0xFF);
}

TEST(Dbf, FieldDefinitionLimits) {
  TempDir tmp;
  DbfTable t;
  ASSERT_EQ(dbfCreate(t, "t"), 0);
  EXPECT_EQ(dbfFld(t, 33, "X", 'C', 1, 0), -2);
  // Defining field 2 first leaves field 1 with width 0. The width 300 is limited to 255, so the
  // record length is 1 + 0 + 255 = 256.
  EXPECT_EQ(dbfFld(t, 2, "B", 'C', 300, 0), 0);  // widths are one byte in the file
  EXPECT_EQ(t.cols, 2);
  EXPECT_EQ(t.len[0], 0);
  EXPECT_EQ(t.reclen, 256);
  dbfFld(t, 0, "", ' ', 0, 0);
  dbfClose(t);
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  EXPECT_EQ(t.reclen, 256);
  dbfClose(t);
}

TEST(Dbf, StructureListing) {
  TempDir tmp;
  MakeTable("t", {{"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}, {"OK", 'L', 1, 0}});
  AddRecords("t.dbf", {{"x", "1", "T"}});
  SetDate("t.dbf", 1, 2, 3);
  DbfTable t;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  // Capturing starts here, so the text compared below is what dbfDispStruc prints. Its total
  // includes the flag byte: 1 + 20 + 10 + 1 = 32.
  CaptureStdout cap;
  dbfDispStruc(t);
  EXPECT_EQ(cap.Take(),
            "STRUCTURE FOR FILE:  t.dbf\n"
            "NUMBER OF RECORDS:   00001\n"
            "DATE OF LAST UPDATE: 01/02/03\n"
            "PRIMARY USE DATABASE\n"
            "FLD       NAME      TYPE WIDTH   DEC\n"
            "001     NAME         C    020\n"
            "002     AMOUNT       N    010    002\n"
            "003     OK           L    001\n"
            "** TOTAL **             00032\n");
  dbfClose(t);
}

// A walk in file order reads each record whole, also one that lies across two
// blocks of the file, one just changed through another handle, and one read after
// another file's.
TEST(Dbf, AWalkReadsEveryRecordAcrossBlocks) {
  TempDir tmp;
  MakeTable("t", {{"N", 'C', 47, 0}});  // 48-byte records: some span two blocks
  MakeTable("o", {{"N", 'C', 2, 0}});
  AddRecords("o.dbf", {{"o1"}});
  // 42 dashes and five digits fill the 47 characters exactly; adding 10000 keeps the number at
  // five digits for all 400 records.
  auto name = [](int r) { return std::string(42, '-') + std::to_string(10000 + r); };
  {
    DbfTable t;
    ASSERT_EQ(dbfOpen(t, "t"), 0);
    for (int r = 1; r <= 400; ++r) {
      ASSERT_EQ(dbfAppend(t), 0);
      fldput(t, 0, name(r));
      ASSERT_EQ(dbfReplace(t), 0);
    }
    dbfClose(t);
  }
  // t and u are separate handles on the same file, so a write through u has to show up in what t
  // reads next.
  DbfTable t, other, u;
  ASSERT_EQ(dbfOpen(t, "t"), 0);
  ASSERT_EQ(dbfOpen(u, "t"), 0);
  ASSERT_EQ(dbfOpen(other, "o"), 0);
  int bad = 0;
  for (int r = 1; r <= 400; ++r, dbfSkip(t, 1)) {
    ASSERT_EQ(t.eof, 0) << r;
    std::string want = name(r);
    if (r == 101) want = "changed" + std::string(40, ' ');  // the field's width
    if (fldget(t, 0) != want && ++bad <= 3) ADD_FAILURE() << "record " << r << ": " << fldget(t, 0);
    // Record 101 is changed while t still stands on 100. If t had read ahead and kept the old
    // bytes, its next step would return the stale name.
    if (r == 100) {
      ASSERT_EQ(dbfSkipTo(u, 101), 0);
      fldput(u, 0, "changed");
      ASSERT_EQ(dbfReplace(u), 0);
    }
    // Reading from another file in mid-walk checks that t does not take that file's bytes for its
    // own.
    if (r == 200) dbfSkipTo(other, 1);
  }
  EXPECT_EQ(t.eof, 1);
  dbfClose(t);
  dbfClose(u);
  dbfClose(other);
}
