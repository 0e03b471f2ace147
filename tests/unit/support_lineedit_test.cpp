// Tab completion of the line editor: which words and file names it offers.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "compiler/xq7_gmr_eng.h"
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
  WriteFile("Addr.txt", "");
  WriteFile("addr.ndx", "");
  WriteFile(".hidden", "");
  std::filesystem::create_directory("adds");
  WriteFile("adds/Menu.cmd", "");
  EXPECT_EQ(complete("LIST ad"), (Words{"Addr.txt", "addr.ndx", "adds/"}));
  EXPECT_EQ(complete("? ADDR.T"), (Words{"Addr.txt"}));
  EXPECT_EQ(complete("SET ALTERNATE TO adds/m"), (Words{"adds/Menu.cmd"}));
  EXPECT_EQ(complete("LIST ."), (Words{".hidden"}));
  EXPECT_EQ(complete("LIST nowhere/x"), Words{});
  // In a reply only file names are offered.
  EXPECT_EQ(complete("add", false), (Words{"Addr.txt", "addr.ndx", "adds/"}));
  EXPECT_EQ(complete("LIS", false), Words{});
}

// Where a statement takes a file name it is offered as the statement takes it:
// of the statement's kind, without the extension the statement adds, with no
// folder; after a quote as a path.
TEST(LineEditComplete, FileNamesAsTheStatementTakesThem) {
  TempDir tmp;
  for (const char* f : {"People.dbf", "people.ndx", "byname.ndx", "menu.cmd", "rep.v2.cmd", "my-list.cmd",
                        "vars.mem", "notes.txt", "pets.dbf.dbf"})
    WriteFile(f, "");
  std::filesystem::create_directories("data.d/sub");
  WriteFile("data.d/Pets.dbf", "");
  WriteFile("data.d/report.cmd", "");
  struct {
    const char* line;
    Words offered;
  } cases[] = {
      {"USE peo", {"People"}},
      {"use p", {"People", "pets.dbf"}},  // USE adds ".dbf" to every name
      {"USE People INDEX b", {"byname"}},
      {"USE People INDEX byname, p", {"people"}},
      {"SET INDEX TO ", {"byname", "people"}},
      {"INDEX ON NAME + CITY TO by", {"byname"}},
      {"DO ", {"\"my-list\"", "CASE", "WHILE", "menu", "rep.v2.cmd"}},
      {"do w", {"while"}},
      {"MODI COMM m", {"\"my-list\"", "menu"}},
      {"COPY TO pe", {"People", "pets.dbf.dbf"}},  // a name with "." gets none
      {"SAVE TO ", {"vars"}},
      {"DELETE FILE n", {"notes.txt"}},
      {"? 1 : USE P", {"People", "pets.dbf"}},
      // No folders for a bare name; the names of a folder only in quotes.
      {"USE data", {}},
      {"DO data.d/r", {}},
      {"USE \"da", {"data.d/"}},
      {"USE \"data.d/", {"data.d/Pets", "data.d/sub/"}},
      {"DO \"data.d/r", {"data.d/report"}},
      {"COPY TO \"data.d/p", {"data.d/Pets"}},
  };
  for (const auto& c : cases) EXPECT_EQ(complete(c.line), c.offered) << c.line;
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

// The statement words offered for the first word are the grammar's: every word
// that begins a statement form, with the words the compile driver takes itself
// (comments and TEXT blocks), except END and STOP, which are not offered.
TEST(LineEditComplete, StatementWordsAreTheGrammarsStatementWords) {
  std::set<std::string> grammar{"NOTE", "TEXT", "ENDTEXT"};
  for (auto group : {gmr::CtlStatements(), gmr::ConStatements(), gmr::DbStatements()})
    for (const gmr::Stmt& s : group) {
      const gmr::El& first = s.alt.els[0];
      if (first.kind == gmr::E_LIT && std::isalpha(static_cast<unsigned char>(first.text[0]))) grammar.insert(first.text);
    }
  grammar.erase("END");
  grammar.erase("STOP");
  TempDir tmp;
  std::set<std::string> offered;
  for (char c = 'A'; c <= 'Z'; ++c)
    for (const std::string& w : complete(std::string(1, c))) offered.insert(w);
  EXPECT_EQ(offered, grammar);
}
