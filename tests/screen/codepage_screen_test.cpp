// Code pages on a UTF-8 terminal: stored bytes shown as the page's characters,
// typed characters stored as their one byte in the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens.h"
#include "term.h"

using namespace scrfix;

namespace {

// Lists a table holding "Müller" and "¢st" (437) or "øst" (850), one byte per
// character, with DISPLAY STATUS before it and a copy in the alternate file.
void RunList(Term& t, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  t.env = env;
  MkDbf(t, "names", "NAME:C:8,CITY:C:4", {"M\x81ller|\x9Bst"});
  t.Put("prog.cmd",
        "DISPLAY STATUS\nUSE names\nSET ALTERNATE TO alt\nSET ALTERNATE ON\nLIST\n"
        "SET ALTERNATE OFF\n? \"END\"\n");
  t.Start(args);
  ASSERT_TRUE(t.WaitFor("END"));
  EXPECT_EQ(t.WaitExit(), 0);
  // What goes to a file keeps its bytes.
  EXPECT_NE(t.Get("alt").find("M\x81ller   \x9Bst"), std::string::npos) << t.Get("alt");
}

}  // namespace

TEST(CodePageScreen, StoredBytesShowAsThePagesCharacters) {
  struct Case {
    std::vector<std::string> args, env;
    std::string page, row;
  };
  const Case cases[] = {
      {{"prog"}, {}, "437", "00001  Müller   ¢st"},
      {{"--codepage=850", "prog"}, {}, "850", "00001  Müller   øst"},
      {{"prog"}, {"XQ7_CODEPAGE=cp850"}, "850", "00001  Müller   øst"},
      // The command line goes before the environment.
      {{"prog", "--codepage=437"}, {"XQ7_CODEPAGE=850"}, "437", "00001  Müller   ¢st"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page + " " + c.args[0]);
    Term t;
    RunList(t, c.args, c.env);
    EXPECT_TRUE(t.WaitFor("CODE PAGE          - " + c.page));
    // One column per byte: CITY keeps its column after the name.
    EXPECT_TRUE(t.WaitFor(c.row));
    EXPECT_EQ(t.Output().find('\x81'), std::string::npos);
  }
}

TEST(CodePageScreen, NoneAndOtherLocalesWriteTheBytesAsTheyAre) {
  struct Case {
    std::vector<std::string> args, env;
  };
  const Case cases[] = {
      {{"--codepage=none", "prog"}, {}},
      {{"prog"}, {"XQ7_CODEPAGE=none"}},
      {{"prog"}, {"LANG=C"}},  // not a UTF-8 terminal: no page by default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.env.empty() ? "" : " " + c.env[0]));
    Term t;
    RunList(t, c.args, c.env);
    EXPECT_TRUE(t.WaitFor("CODE PAGE          - NONE"));
    EXPECT_NE(t.Output().find("M\x81ller   \x9Bst"), std::string::npos);
    EXPECT_EQ(t.Output().find("ü"), std::string::npos);
  }
}

TEST(CodePageScreen, UnknownPageStopsWithAMessage) {
  Term t;
  t.Start({"--codepage=437x"});
  ASSERT_TRUE(t.WaitFor("unknown code page 437x"));
  EXPECT_EQ(t.WaitExit(), 2);
}

// A character typed into EDIT is stored as its byte in the page; one the page
// cannot hold is passed over.
TEST(CodePageScreen, EditStoresOneBytePerTypedCharacter) {
  struct Case {
    std::string page, typed, shown, stored;
  };
  const Case cases[] = {
      {"437", "ö€é", "öé    ", "\x94\x82    "},
      {"858", "€ö", "€ö    ", "\xD5\x94    "},
      {"1252", "àÿ", "àÿ    ", "\xE0\xFF    "},  // 224 is also the cursor keys' first byte
      {"8859-1", "Ωè", "è     ", "\xE8     "},
      {"none", "öa", "a     ", "a     "},  // without a page the field editor takes ASCII only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Term t;
    MkDbf(t, "names", "NAME:C:6", {"x"});
    t.Put("prog.cmd", "USE names\nEDIT\n? \"END\"\n");
    t.Start({"--codepage=" + c.page, "prog"});
    ASSERT_TRUE(t.WaitCursor(1, 11));
    ASSERT_TRUE(t.WaitRawMode());
    t.Send(c.typed + keys::Right + keys::Left);
    ASSERT_TRUE(t.WaitRow(1, "NAME      :" + c.shown + ":"));
    t.Send(keys::Ctrl('W'));
    ASSERT_TRUE(t.WaitFor("END"));
    EXPECT_EQ(t.WaitExit(), 0);
    EXPECT_EQ(Records(t, "names.dbf"), std::vector<std::string>{" " + c.stored});
  }
}

// "A" takes the page's letters, "!" upper-cases ASCII letters only.
TEST(CodePageScreen, PicturesTakeThePagesLetters) {
  Term t;
  t.Put("prog.cmd",
        "STORE \"    \" TO m1\nSTORE \"   \" TO m2\n"
        "@ 2,0 GET m1 PICTURE \"AAAA\"\n@ 3,0 GET m2 PICTURE \"!!!\"\nREAD\n"
        "? \"<\" + m1 + m2 + \">\" + STR(ASC(m1),4) + STR(ASC(m2),4)\n");
  t.Start({"prog"});
  ASSERT_TRUE(t.WaitCursor(2, 1));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("é1½b" + keys::Enter + "öa" + keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("<éb  öA > 130 148"));
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(CodePageScreen, BrowseShowsAndTakesThePagesCharacters) {
  Term t;
  MkDbf(t, "names", "NAME:C:6", {"M\x81ll"});
  t.Put("prog.cmd", "USE names\nBROWSE\n? \"END\"\n");
  t.Start({"--codepage=850", "prog"});
  ASSERT_TRUE(t.WaitRow(2, "Müll"));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("Ø" + keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor("END"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(Records(t, "names.dbf"), std::vector<std::string>{" \x9D\x81ll  "});
}

// The prompt and ACCEPT take a typed character as its byte; the line editor
// shows the line as the page's characters, and the history keeps the bytes.
TEST(CodePageScreen, PromptAndAcceptTakeOneBytePerCharacter) {
  Term t;
  t.Start();
  ASSERT_TRUE(t.WaitCursor(5, 2));
  t.Send("STORE \"Müller\" TO n" + keys::Enter);
  ASSERT_TRUE(t.WaitRow(7, "."));
  EXPECT_EQ(t.Row(5), ". STORE \"Müller\" TO n");
  t.Send("? STR(LEN(n),2) + n" + keys::Enter);
  ASSERT_TRUE(t.WaitRow(9, "."));
  EXPECT_EQ(t.Row(8), "  6Müller");
  t.Send("ACCEPT \"Wer\" TO a" + keys::Enter);
  ASSERT_TRUE(t.WaitRow(10, "Wer:"));
  t.Send("é€è" + keys::Enter);
  ASSERT_TRUE(t.WaitRow(11, "."));
  EXPECT_EQ(t.Row(10), "Wer:éè");
  t.Send("? STR(LEN(a),2) + a" + keys::Enter);
  ASSERT_TRUE(t.WaitRow(12, "  2éè"));
  t.Send("QUIT" + keys::Enter);
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_NE(t.Get(".xq7_history").find("STORE \"M\x81ller\" TO n\n"), std::string::npos);
}

TEST(CodePageScreen, ModifyCommandStoresThePagesBytes) {
  Term t;
  t.Put("main.cmd", "MODIFY COMMAND p\nDO p\n");
  t.Start({"--codepage=850", "main"});
  ASSERT_TRUE(t.WaitCursor(1, 0));
  ASSERT_TRUE(t.WaitRawMode());
  t.Send("? \"ñÑ\"");
  ASSERT_TRUE(t.WaitRow(1, "? \"ñÑ\""));
  t.Send(keys::Ctrl('W'));
  ASSERT_TRUE(t.WaitFor(" ñÑ"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Get("p.cmd"), "? \"\xA4\xA5\"\n");
}
