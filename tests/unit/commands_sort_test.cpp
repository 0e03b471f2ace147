#include <gtest/gtest.h>

#include "commands/xq7sort.h"
#include "testutil.h"

namespace {

// T.dbf with KEY (type and width given) and ID N 3: one record per key, IDs 1, 2, ...
void MakeKeys(DbfTable& t, char type, int width, const std::vector<std::string>& keys) {
  ASSERT_EQ(dbfCreate(t, "T"), 0);
  dbfFld(t, 1, "KEY", type, width, 0);
  dbfFld(t, 2, "ID", 'N', 3, 0);
  dbfFld(t, 0, "", ' ', 0, 0);
  int id = 0;
  for (const std::string& k : keys) {
    dbfAppend(t);
    fldput(t, 0, k);
    fldput(t, 1, std::to_string(++id));
    dbfReplace(t);
  }
}

std::vector<int> Ids(DbfTable& t) {
  std::vector<int> ids;
  for (int r = 1; r <= t.rmax; ++r) {
    dbfSkipTo(t, r);
    ids.push_back(std::atoi(fldget(t, 1).c_str()));
  }
  return ids;
}

std::vector<int> SortIds(char type, int width, const std::vector<std::string>& keys, int descending) {
  DbfTable t;
  MakeKeys(t, type, width, keys);
  EXPECT_EQ(SortRecords(t, 0, 1, t.rmax, descending), 0);
  std::vector<int> ids = Ids(t);
  EXPECT_EQ(t.rmax, static_cast<int>(keys.size()));
  dbfClose(t);
  return ids;
}

}  // namespace

TEST(Sort, ShortRunExchangeOrder) {
  TempDir dir;
  EXPECT_EQ(SortIds('C', 1, {"B", "B", "A"}, 0), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(SortIds('C', 1, {"B", "A", "B"}, 0), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(SortIds('C', 5, {"apple", "Z", "Apple", "a"}, 0), (std::vector<int>{3, 2, 4, 1}));
  EXPECT_EQ(SortIds('C', 1, {"A", "C", "B"}, 1), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(SortIds('C', 1, {"X"}, 0), (std::vector<int>{1}));
  EXPECT_EQ(SortIds('C', 1, {}, 0), (std::vector<int>{}));
}

TEST(Sort, NumericKeysByValue) {
  TempDir dir;
  EXPECT_EQ(SortIds('N', 4, {"5", "-3", "12"}, 0), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(SortIds('N', 4, {"5", "-3", "12"}, 1), (std::vector<int>{3, 1, 2}));
}

// Twenty equal keys: runs 1..5, 6..10, 11..15, 16..20 stay as they are, and every
// merge puts the later run first.
TEST(Sort, EqualKeysInMergesTakeTheLaterRunFirst) {
  TempDir dir;
  std::vector<std::string> same(20, "K");
  std::vector<int> want = {16, 17, 18, 19, 20, 11, 12, 13, 14, 15, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5};
  EXPECT_EQ(SortIds('C', 1, same, 0), want);
  EXPECT_EQ(SortIds('C', 1, same, 1), want);
}

TEST(Sort, TwentyRecordsBothWaysAndTheFileAfterwards) {
  TempDir dir;
  // Keys 20 down to 1, with pairs of equal keys (2k-1 and 2k share key k).
  std::vector<std::string> keys;
  for (int i = 0; i < 20; ++i) keys.push_back(std::to_string(10 - i / 2));
  DbfTable t;
  MakeKeys(t, 'N', 3, keys);
  ASSERT_EQ(SortRecords(t, 0, 1, t.rmax, 0), 0);
  // IDs 19 and 20 hold key 1, 17 and 18 key 2, ... The exchange sort of the run
  // 16..20 gives 19 20 17 18 16 and of 11..15 gives 15 14 13 12 11; merging them, 16
  // (later run) goes before 15 of equal key 3.
  EXPECT_EQ(Ids(t), (std::vector<int>{19, 20, 17, 18, 16, 15, 14, 13, 12, 11, 9, 10, 7, 8, 6, 5, 4, 3, 2, 1}));
  const int rmax = t.rmax, reclen = t.reclen;
  ASSERT_EQ(SortRecords(t, 0, 1, t.rmax, 1), 0);
  std::vector<int> down = Ids(t);
  dbfClose(t);
  std::vector<int> keyOf;
  for (int id : down) keyOf.push_back(10 - (id - 1) / 2);
  EXPECT_TRUE(std::is_sorted(keyOf.rbegin(), keyOf.rend()));
  std::string bytes = ReadFile("T.dbf");
  EXPECT_EQ(rmax, 20);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]) | static_cast<unsigned char>(bytes[2]) << 8, 20);
  // The end-of-file mark follows the last record and ends the file: no scratch
  // record is left behind it.
  EXPECT_EQ(bytes[kDbfHeader + 20 * reclen], '\x1a');
  EXPECT_EQ(bytes.size(), static_cast<size_t>(kDbfHeader + 20 * reclen + 1));
}

// A character key ends at a zero byte: what follows it takes no part in the order.
TEST(Sort, CharacterKeysEndAtAZeroByte) {
  TempDir dir;
  DbfTable t;
  MakeKeys(t, 'C', 4, {"AB?Z", "AB?A", "AB"});
  for (int r = 1; r <= 2; ++r) {
    dbfSkipTo(t, r);
    t.row[3] = '\0';
    dbfReplace(t);
  }
  ASSERT_EQ(SortRecords(t, 0, 1, t.rmax, 0), 0);
  // The first two are equal keys, and both sort before "AB" and its blanks.
  EXPECT_EQ(Ids(t), (std::vector<int>{1, 2, 3}));
  dbfClose(t);
}
