/*
 * Checks the small text helpers with fixed inputs and results: quoting, trimming, splitting,
 * replacing, word reading, name search and default extensions. These work on strings alone;
 * ReadLines, tested last, gets real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include "support/misc.h"
#include "support/strreplace.h"
#include "testutil.h"

TEST(Misc, QuotingRoundTrips) {
  EXPECT_EQ(s2qs(""), "\"\"");
  EXPECT_EQ(qs2s("\"\""), "");
  EXPECT_EQ(s2qs("ab\"c"), "\"ab\"\"c\"");
  EXPECT_EQ(qs2s("\"a\"\"b\""), "a\"b");
  // Unquoting stops at the first quote that is not doubled, so cd is dropped; text with no opening
  // quote comes back as it is.
  EXPECT_EQ(qs2s("\"ab\"cd"), "ab");
  EXPECT_EQ(qs2s("abc"), "abc");
  EXPECT_EQ(qs2s("5,N,1,0"), "5,N,1,0");
  // The length 5 is given because a view built from the bare literal would end at the zero byte.
  EXPECT_EQ(qs2s(std::string_view("\"a\0b\"", 5)), "a");  // a zero byte ends the text
  EXPECT_EQ(qs2s("\"a\"\"\""), "a\"");
  for (const char* x : {"", "\"", "\"\"x\"", "plain", "a\"b\"\"c"}) EXPECT_EQ(qs2s(s2qs(x)), x);
  EXPECT_EQ(s2qs("\"\"x\""), "\"\"\"\"\"x\"\"\"");
}

TEST(Misc, TrimAndBlanks) {
  std::string s = " a \t\r\n";
  EXPECT_EQ(trim(s), " a");
  EXPECT_EQ(dlb(s), "a");
  std::string t = "x\r\n\r";
  EXPECT_EQ(rm_nl(t), "x");
  EXPECT_EQ(isBlank(""), 1);
  EXPECT_EQ(isBlank(" \t\r\n"), 1);
  EXPECT_EQ(isBlank(" x"), 0);
  std::string u = "abZ9\xe4";
  // The byte E4 lies outside ASCII and stays as it is.
  EXPECT_EQ(strUpper(u), "ABZ9\xe4");
}

TEST(Misc, SplitKeepsEmptyPieces) {
  EXPECT_EQ(split("a\nb\n", "\n"), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(split("", "\n"), (std::vector<std::string>{""}));
  // Matching goes from the left: the last three X give one separator and a remaining X.
  EXPECT_EQ(split("aXXbXXX", "XX"), (std::vector<std::string>{"a", "b", "X"}));
}

TEST(Misc, StrReplace) {
  EXPECT_EQ(str_replace("a:*\nb:*\n", ":*\n", ": x\n"), "a: x\nb: x\n");
  // The search goes on behind each replaced piece: the first two a become b, and the third is
  // left.
  EXPECT_EQ(str_replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(str_replace("abc", "", "x"), "abc");
  EXPECT_EQ(str_replace("abc", "b", ""), "ac");
}

TEST(Misc, WordReaders) {
  std::string w;
  // The result counts the skipped blanks too: 2 blanks and 6 characters make 8, the place of the
  // bracket.
  EXPECT_EQ(GetWord("  =RECNO()", 10, w), 8);
  EXPECT_EQ(w, "=RECNO");
  EXPECT_EQ(GetWord("(", 10, w), 0);
  EXPECT_EQ(w, "");
  EXPECT_EQ(GetWord("ABCDEFGHIJKL", 4, w), 4);
  EXPECT_EQ(w, "ABCD");

  std::vector<std::string> words;
  // The blank after B opens a third, empty word.
  EXPECT_EQ(GetWords("A B ", 10, words), 3);
  EXPECT_EQ(words, (std::vector<std::string>{"A", "B", ""}));
}

TEST(Misc, FindNdxIgnoresCase) {
  const char* names[] = {"=ABS", "ADD", "LIST", "USE"};
  EXPECT_EQ(findndx("add", 4, names), 1);
  EXPECT_EQ(findndx("=abs", 4, names), 0);
  EXPECT_EQ(findndx("Use", 4, names), 3);
  EXPECT_EQ(findndx("SKIP", 4, names), -1);
}

TEST(Misc, DefaultExtension) {
  // The dot in data.v1 belongs to the folder, so the file still counts as having no extension.
  EXPECT_EQ(FnExtDflt("data.v1\\file", ".dbf"), "data.v1\\file.dbf");
  EXPECT_EQ(FnExtDflt("data.v1/file", ".dbf"), "data.v1/file.dbf");
  EXPECT_EQ(FnExtDflt("old/data.v1\\file", ".dbf"), "old/data.v1\\file.dbf");
  EXPECT_EQ(FnExtDflt("file.txt", ".dbf"), "file.txt");
  EXPECT_EQ(FnExtDflt("B:SALES", ".dbf"), "B:SALES.dbf");
}

TEST(Misc, ReadLinesWholeLines) {
  TempDir td;
  std::string longLine(300, 'x');
  WriteFile("a.txt", "one\r\n" + longLine + "\nlast");
  auto lines = ReadLines("a.txt");
  // Fatal, because the next check dereferences the result.
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"one", longLine, "last"}));
  WriteFile("empty.txt", "");
  // An empty file gives an empty list, a missing one no list at all.
  EXPECT_TRUE(ReadLines("empty.txt")->empty());
  EXPECT_FALSE(ReadLines("missing.txt"));
  // A Ctrl-Z ends the text, on a line of its own or after the last line's text.
  WriteFile("dos.cmd", "? 1\r\n? 2\r\n\x1A");
  EXPECT_EQ(*ReadLines("dos.cmd"), (std::vector<std::string>{"? 1", "? 2"}));
  WriteFile("dos2.cmd", "? 1\r\n? 2\x1A\r\njunk\n");
  EXPECT_EQ(*ReadLines("dos2.cmd"), (std::vector<std::string>{"? 1", "? 2"}));
}
