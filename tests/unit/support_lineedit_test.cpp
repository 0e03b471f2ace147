// Tab completion of the line editor: which words and file names it offers.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/lineedit.h"
#include "testutil.h"

using Words = std::vector<std::string>;

static Words complete(const std::string& text, bool command = true) {
  size_t start;
  return LE_Candidates(text, text.size(), command, start);
}

TEST(LineEditComplete, FirstWordIsAStatementWordInTheCaseTyped) {
  TempDir tmp;
  WriteFile("RESULTS.txt", "");  // no file name for the first word
  EXPECT_EQ(complete("RE"), (Words{"READ", "RECALL", "REINDEX", "RELEASE", "RENAME", "REPLACE", "RESET", "RESTORE",
                                   "RETURN"}));
  EXPECT_EQ(complete("  ind"), (Words{"index"}));
  EXPECT_EQ(complete("Lis"), (Words{"LIST"}));
  EXPECT_EQ(complete("XYZ"), Words{});
  // A statement after the colon that separates statements; a later word of it.
  EXPECT_EQ(complete("? 1 : RET"), (Words{"RETURN"}));
  EXPECT_EQ(complete("? 1 : ? RES"), (Words{"RESULTS.txt"}));
}

TEST(LineEditComplete, LaterWordsAreFileNamesMatchedIgnoringCase) {
  TempDir tmp;
  WriteFile("Addr.dbf", "");
  WriteFile("addr.ndx", "");
  WriteFile(".hidden", "");
  std::filesystem::create_directory("adds");
  WriteFile("adds/Menu.cmd", "");
  EXPECT_EQ(complete("USE ad"), (Words{"Addr.dbf", "addr.ndx", "adds/"}));
  EXPECT_EQ(complete("USE ADDR.D"), (Words{"Addr.dbf"}));
  EXPECT_EQ(complete("DO adds/m"), (Words{"adds/Menu.cmd"}));
  EXPECT_EQ(complete("USE ."), (Words{".hidden"}));
  EXPECT_EQ(complete("DO nowhere/x"), Words{});
  // In quotes, and in a reply, only file names are offered.
  EXPECT_EQ(complete("COPY TO \"ad"), (Words{"Addr.dbf", "addr.ndx", "adds/"}));
  EXPECT_EQ(complete("add", false), (Words{"Addr.dbf", "addr.ndx", "adds/"}));
  EXPECT_EQ(complete("LIS", false), Words{});
}

TEST(LineEditComplete, ClauseWordsWhenNoFileMatches) {
  TempDir tmp;
  WriteFile("talks.txt", "");
  EXPECT_EQ(complete("SET ALT"), (Words{"ALTERNATE"}));
  EXPECT_EQ(complete("set ta"), (Words{"talks.txt"}));
  EXPECT_EQ(complete("LIST FOR x = 1 wh"), (Words{"while"}));
}

TEST(LineEditComplete, CompletionInTheMiddleOfTheLine) {
  TempDir tmp;
  size_t start;
  EXPECT_EQ(LE_Candidates("LIS FOR x", 3, true, start), (Words{"LIST"}));
  EXPECT_EQ(start, 0u);
}

TEST(LineEditComplete, CommonPrefixIgnoresCaseAndKeepsTheFirstSpelling) {
  EXPECT_EQ(LE_CommonPrefix({"Addr.dbf", "addr.ndx", "adds/"}), "Add");
  EXPECT_EQ(LE_CommonPrefix({"Addr.dbf", "ADDR.NDX"}), "Addr.");
  EXPECT_EQ(LE_CommonPrefix({"only"}), "only");
  EXPECT_EQ(LE_CommonPrefix({}), "");
}
