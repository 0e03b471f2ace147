/*
 * Tests the screen layer at the level of bytes: what each operation writes to standard output, how
 * terminal key sequences become key codes, and how the field editor changes a buffer under a
 * picture. Opts sets the flags that steer the output and the editing, Keys feeds the input, and
 * Output captures what is written. RunGet joins these for one edit and returns the ending key, the
 * buffer, the cursor column and the raw output. Rows and columns passed to the functions count
 * from 0, while those in the escape sequences count from 1.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "screen/scr.h"
#include "shell/shell.h"
#include "support/codepage.h"
#include "support/terminal.h"
#include "screen_util.h"
#include "testutil.h"

namespace {

using scrtest::Keys;

// SET flags for one test, given back at its end.
struct Opts {
  int saved[OPT_COUNT];
  Opts(int screen, int colon, int intensity, int confirm, int insert = 0) {
    // All flags are saved, not just the five set below, so a flag that the tested code toggles,
    // such as OPT_INSERT on the Ins key, is also given back.
    for (int i = 0; i < OPT_COUNT; ++i) saved[i] = g_opt[i];
    g_opt[OPT_SCREEN] = screen;
    g_opt[OPT_COLON] = colon;
    g_opt[OPT_INTENSITY] = intensity;
    g_opt[OPT_CONFIRM] = confirm;
    g_opt[OPT_INSERT] = insert;
  }
  ~Opts() {
    for (int i = 0; i < OPT_COUNT; ++i) g_opt[i] = saved[i];
  }
};

// Runs f with standard output captured and returns what it wrote, so that escape sequences can be
// compared exactly.
template <class F>
std::string Output(F f) {
  CaptureStdout cap;
  f();
  return cap.Take();
}

const std::string E = "\x1b";
const std::string kUp = E + "[A", kDown = E + "[B", kRight = E + "[C", kLeft = E + "[D";
const std::string kIns = E + "[2~", kDel = E + "[3~", kBs = "\x7f", kEnter = "\r";
const std::string kCtrlW = "\x17";

// The outcome of one ScrGet call, as collected by RunGet.
struct Edit {
  int ret;
  std::string buffer;
  int cursorCol;  // the column of the last cursor move before the last key
  std::string out;
};

// The buffer is taken by value, so the caller's text stays as it was and the edited copy comes
// back in the result. Keys that do not end the edit are followed by the end of input, which ScrGet
// returns as 17.
Edit RunGet(const std::string& keys, std::string buffer, char type, const std::string& pic,
            int row = 3, int col = 10) {
  Keys k(keys);
  Edit e{};
  e.out = Output([&] { e.ret = ScrGet(row, col, buffer, type, pic); });
  e.buffer = buffer;
  // Stays -1 if the output holds no cursor move at all, as happens with SCREEN off.
  e.cursorCol = -1;
  // Matches only cursor moves, not colour or clear sequences. Each match overwrites the one
  // before, so the last move wins, and 1 is taken off to get back to columns counted from 0.
  std::regex to("\x1b\\[(\\d+);(\\d+)H");
  for (std::sregex_iterator it(e.out.begin(), e.out.end(), to), end; it != end; ++it)
    e.cursorCol = std::stoi((*it)[2]) - 1;
  return e;
}

}  // namespace

TEST(Scr, OperationsWriteTheirExactSequences) {
  Opts o(1, 1, 1, 0);
  EXPECT_EQ(Output([] { ScrTo(0, 0); }), E + "[1;1H");
  EXPECT_EQ(Output([] { ScrTo(30, 100); }), E + "[31;101H");  // no clamping here
  EXPECT_EQ(Output([] { ScrClear(); }), E + "[2J");
  EXPECT_EQ(Output([] { ScrNVid(); }), E + "[37m" + E + "[40m");
  EXPECT_EQ(Output([] { ScrRVid(); }), E + "[0;30m" + E + "[47m");
  EXPECT_EQ(Output([] { ScrNewPage(); }), std::string(25, '\n') + E + "[2J");
  // From column 75 there are 80 - 75 = 5 blanks to write, and the cursor then returns to where it
  // began. Unlike ScrTo, this call clamps: 30,100 becomes row 23, column 79, with a single blank,
  // and negative values become 0.
  EXPECT_EQ(Output([] { ScrClrEol(5, 75); }), E + "[6;76H     " + E + "[6;76H");
  EXPECT_EQ(Output([] { ScrClrEol(30, 100); }), E + "[24;80H " + E + "[24;80H");
  EXPECT_EQ(Output([] { ScrClrEol(-1, -5); }), E + "[1;1H" + std::string(80, ' ') + E + "[1;1H");
  EXPECT_EQ(Output([] { ScrSay(-3, 2, "hi"); }), E + "[1;3Hhi");
  // The text is not cut at the edge: nine characters are written from column 78 although only two
  // columns are left.
  EXPECT_EQ(Output([] { ScrSay(2, 78, "long text"); }), E + "[3;79Hlong text");
  // The colons stand outside the reverse video, which covers the text alone.
  EXPECT_EQ(Output([] { ScrSayRev(2, 4, "ab"); }),
            E + "[3;5H:" + E + "[0;30m" + E + "[47mab" + E + "[37m" + E + "[40m:");
  g_opt[OPT_COLON] = 0;
  g_opt[OPT_INTENSITY] = 0;
  EXPECT_EQ(Output([] { ScrSayRev(2, 4, "ab"); }), E + "[3;5Hab");
  // SCREEN off: no sequences, but the texts are still written.
  g_opt[OPT_SCREEN] = 0;
  g_opt[OPT_COLON] = 1;
  g_opt[OPT_INTENSITY] = 1;
  EXPECT_EQ(Output([] {
              ScrClear();
              ScrTo(1, 1);
              ScrNVid();
              ScrRVid();
            }),
            "");
  EXPECT_EQ(Output([] { ScrSay(1, 1, "x"); }), "x");
  EXPECT_EQ(Output([] { ScrSayRev(1, 1, "x"); }), ":x:");
  EXPECT_EQ(Output([] { ScrClrEol(0, 77); }), "   ");
  EXPECT_EQ(Output([] { ScrNewPage(); }), std::string(25, '\n'));
}

TEST(Scr, GetKeyFoldsTheSixExtendedKeys) {
  // The arrows, Ins and Del arrive as escape sequences and must come out as plain control codes,
  // so the editor treats Del and Ctrl-G alike, both being 7. Other special keys give 256 plus a
  // code and cannot be mistaken for a character. The lone Esc stands last, where nothing follows
  // that could turn it into a sequence.
  Keys k(kUp + kLeft + kRight + kDown + kIns + kDel + E + "[H" + E + "[6~" + E + "OP" + E + "[21~" +
         "a" + kBs + E);
  std::vector<int> got;
  for (int i = 0; i < 13; ++i) got.push_back(ScrGetKey());
  EXPECT_EQ(got, (std::vector<int>{5, 19, 4, 24, 22, 7, 256 + 0x47, 256 + 0x51, 256 + 0x3B,
                                   256 + 0x44, 'a', 8, 27}));
  EXPECT_EQ(ScrGetKey(), 17);  // end of input: leave without saving
  EXPECT_EQ(ScrGetKey(), 17);
}

TEST(Scr, TransFiltersThroughOnePictureCharacter) {
  struct Case {
    int t;
    const char* pass;
    const char* reject;
  } cases[] = {
      {'9', "0123456789-+. ", "aZ,/*"},
      {'#', "0123456789-+. ", "aZ,/*"},
      {'A', "azAZ", "09 -.\x01"},
      {'X', "aZ9 -~\x01", ""},
      {'/', "", "a9 "},
      {0, "", "a9 "},
  };
  for (const Case& c : cases) {
    // Each character of pass must come back unchanged, and each one of reject must give -1. An
    // empty string skips its loop, so a picture character that passes everything needs no reject
    // list.
    for (const char* p = c.pass; *p; ++p) EXPECT_EQ(PictureFilter(*p, c.t), *p) << c.t << " " << *p;
    for (const char* p = c.reject; *p; ++p) EXPECT_EQ(PictureFilter(*p, c.t), -1) << c.t << " " << *p;
  }
  // The ! picture is checked apart from the table because its result can differ from the key:
  // letters change case and a digit stays.
  EXPECT_EQ(PictureFilter('a', '!'), 'A');
  EXPECT_EQ(PictureFilter('z', '!'), 'Z');
  EXPECT_EQ(PictureFilter('1', '!'), '1');
  EXPECT_EQ(PictureFilter(256 + 0x47, 'X'), 256 + 0x47);  // passes, and ScrGet ignores it
}

TEST(Scr, PrepBlanksWhatThePictureRejectsAndKeepsFixedPositions) {
  struct Case {
    const char* buf;
    const char* pic;
    const char* out;
  } cases[] = {
      {"12/31", "99/99", "12/31"},
      {"12x3a", "99/99", "12x3 "},  // a fixed position keeps what it holds
      {"ab1", "!!!", "ab1"},  // already there: not upper-cased
      {"a1b2", "AAAA", "a b "},
      {"a\x01z", "XXX", "a z"},
      {"abcdef", "99", "  cdef"},  // only where the picture reaches
      {"ab", "XXXXX", "ab"},
  };
  for (const Case& c : cases) {
    std::string b = c.buf;
    // Works in place and keeps the length: a picture longer than the buffer, such as XXXXX over
    // ab, adds nothing.
    PictureBlank(b, c.pic);
    EXPECT_EQ(b, c.out) << c.buf << " " << c.pic;
  }
}

// Each row is one complete edit. Where the keys hold no ending key, as in abc under !!!, filling
// the last position ends the edit with 13 because CONFIRM is off. Positions that take no input are
// left out of any shift: Del at the start of 12/31 moves 2, 3 and 1 along the four digit positions
// and blanks the last, giving 23/1 and a blank. With CONFIRM on, the cursor rests one past the
// end, where q and Del change nothing.
TEST(Scr, GetEditsUnderPictures) {
  struct Case {
    const char* name;
    std::string keys, buffer;
    char type;
    std::string pic;
    int confirm;
    int ret;
    std::string out;
    int cursor;  // field position of the cursor when the last key was read
  } cases[] = {
      {"numeric default accepts digits and sign", "a1-x.\r", "     ", 'N', "", 0, 13, "1-.  ", 3},
      {"character default accepts all", "a1-\r", "    ", 'C', "", 0, 13, "a1- ", 3},
      {"! upper-cases and fills to the end", "abc", "   ", 'C', "!!!", 0, 13, "ABC", 2},
      {"A rejects a digit", "1x\r", "  ", 'C', "AA", 0, 13, "x ", 1},
      {"# accepts minus", "-5", "  ", 'N', "##", 0, 13, "-5", 1},
      {"fixed positions keep their character and are typed over in vain",
       kRight + kRight + "5" + kCtrlW, "12/31", 'C', "99/99", 0, 23, "12/31", 2},
      {"passing through keeps the point", kEnter, "123.45", 'N', "999.99", 0, 13, "123.45", 0},
      {"delete shifts past a fixed position", kDel + kCtrlW, "12/31", 'C', "99/99", 0, 23, "23/1 ",
       0},
      {"delete on a fixed position does nothing", kRight + kRight + kDel + kCtrlW, "12/31", 'C',
       "99/99", 0, 23, "12/31", 2},
      {"backspace onto a fixed position does nothing", kRight + kRight + kRight + kBs + kCtrlW,
       "12/31", 'C', "99/99", 0, 23, "12/31", 2},
      {"short picture edits a prefix", "xy", "abcde", 'C', "XX", 0, 13, "xycde", 1},
      {"first position that accepts input", "7\r", "ab1", 'C', "--9", 0, 13, "ab7", 2},
      {"CONFIRM on rests past the end", "xyzq" + kDel + kCtrlW, "abc", 'C', "", 1, 23, "xyz", 3},
      {"backspace from the rest position", "xy" + kBs + kCtrlW, "ab", 'C', "", 1, 23, "x ", 1},
      {"left from the rest position", "xy" + kLeft + "z" + kCtrlW, "ab", 'C', "", 1, 23, "xz", 2},
      {"right stops at the last position", kRight + kRight + kRight + kCtrlW, "abc", 'C', "", 0, 23,
       "abc", 2},
      {"left stops at the first position", kLeft + kCtrlW, "abc", 'C', "", 0, 23, "abc", 0},
      {"delete shifts left", kRight + kDel + kCtrlW, "abcd", 'C', "", 0, 23, "acd ", 1},
      {"Ctrl-G deletes too", "\x07" + kCtrlW, "abcd", 'C', "", 0, 23, "bcd ", 0},
      {"delete at the last position", kRight + kRight + kDel + kCtrlW, "abc", 'C', "", 0, 23, "ab ",
       2},
      {"backspace at the start does nothing", kBs + kCtrlW, "abc", 'C', "", 0, 23, "abc", 0},
      {"backspace deletes left of the cursor", kRight + kRight + kBs + kCtrlW, "abc", 'C', "", 0, 23,
       "ac ", 1},
      {"Esc and Home are ignored", E + E + "[H" + "x" + kCtrlW, "ab", 'C', "", 0, 23, "xb", 1},
      {"end of input leaves", "x", "abc", 'C', "", 0, 17, "xbc", 1},
      {"Up ends with 5", kUp, "ab", 'C', "", 0, 5, "ab", 0},
      {"Down ends with 24", kDown, "ab", 'C', "", 0, 24, "ab", 0},
  };
  for (const Case& c : cases) {
    // COLON is off, so field position 0 lies exactly at column 10 and the cursor check below needs
    // no further offset.
    Opts o(1, 0, 1, c.confirm);
    Edit e = RunGet(c.keys, c.buffer, c.type, c.pic, 3, 10);
    EXPECT_EQ(e.ret, c.ret) << c.name;
    EXPECT_EQ(e.buffer, c.out) << c.name;
    EXPECT_EQ(e.cursorCol, 10 + c.cursor) << c.name;
  }
}

// With a code page the field editor takes its characters (bytes as they come
// from a pipe), "A" its letters; without one, only ASCII.
TEST(Scr, GetTakesTheCodePagesCharacters) {
  // Some key strings are split into adjacent literals because a hex escape takes in all hex digits
  // that follow, so \xAB directly before 1b would be read as one larger number. Under AAA the
  // page's letter 0x81 passes, while 0xAB and the digit 1 are refused, which leaves 0x81, b and a
  // blank.
  struct Case {
    const char* page;
    std::string keys, pic, out;
  } cases[] = {
      {"437", "\x81\xAB\xE0\xE0" + kCtrlW, "XXX", "\x81\xAB\xE0"},  // 224 224: the character 224
      {"437", "\x81\xAB" "1b" + kCtrlW, "AAA", "\x81" "b "},
      {"437", "\x94" "a" + kCtrlW, "!!!", "\x94" "A "},
      {"1252", "\x81\x80" + kCtrlW, "XXX", "\x80  "},  // 0x81 is no character in 1252
      {"none", "\x81" "a" + kCtrlW, "XXX", "a  "},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CP_Select(c.page));
    Opts o(1, 0, 0, 0);
    Edit e = RunGet(c.keys, "   ", 'C', c.pic);
    EXPECT_EQ(e.buffer, c.out) << c.page << " " << c.pic;
  }
  // A stored letter of the page survives an "A" picture; a sign does not.
  ASSERT_TRUE(CP_Select("437"));
  std::string b = "\x81\xAB";
  PictureBlank(b, "AA");
  EXPECT_EQ(b, "\x81 ");
  // The selected page outlives this test, and page 437 would otherwise still apply to whatever
  // runs next in the same process.
  CP_Select("none");
}

TEST(Scr, GetEndingKeys) {
  for (int k : {1, 2, 5, 6, 9, 13, 17, 21, 23, 24, 26}) {
    Opts o(1, 0, 0, 0);
    // The z after the ending key shows that the edit stopped at once: had it gone on, z would have
    // replaced the a.
    Edit e = RunGet(std::string(1, static_cast<char>(k)) + "z", "ab", 'C', "");
    EXPECT_EQ(e.ret, k);
    EXPECT_EQ(e.buffer, "ab");
  }
}

TEST(Scr, GetInsertMode) {
  {
    // Insert mode is on from the start, so x pushes abc to the right and the c falls off the end
    // of the field.
    Opts o(1, 0, 0, 0, 1);
    Edit e = RunGet("x" + kCtrlW, "abc", 'C', "");
    EXPECT_EQ(e.buffer, "xab");
  }
  {
    // Ins toggles the flag, which outlives the edit, and shows it on row 0.
    Opts o(1, 0, 0, 0, 0);
    // The notice goes to row 0, column 18, and the cursor must then return to the field: row 3,
    // column 10 + 1, written as 4;12.
    Edit e = RunGet(kRight + kIns + "x" + kCtrlW, "abc", 'C', "");
    EXPECT_EQ(e.buffer, "axb");
    EXPECT_EQ(g_opt[OPT_INSERT], 1);
    EXPECT_NE(e.out.find(E + "[1;19HINSERT" + E + "[4;12H"), std::string::npos);
    // The flag is still on from the edit before, so this Ins turns it off, z types over the a, and
    // six blanks wipe the notice.
    e = RunGet(kIns + "z" + kCtrlW, "abc", 'C', "");
    EXPECT_EQ(g_opt[OPT_INSERT], 0);
    EXPECT_EQ(e.buffer, "zbc");
    EXPECT_NE(e.out.find(E + "[1;19H      "), std::string::npos);
  }
  {
    // What moves under a picture position that rejects it is blanked.
    Opts o(1, 0, 0, 0, 1);
    // Inserting b moves a to the second position and 1 to the third. The 9 there refuses the a,
    // which becomes a blank, while the 1 is kept.
    Edit e = RunGet("b" + kCtrlW, "a12", 'C', "X99");
    EXPECT_EQ(e.buffer, "b 1");
  }
  {
    // Insert shifts along the positions that take input; a fixed one stays.
    Opts o(1, 0, 0, 0, 1);
    // The digits 1, 2 and 3 each move on to the next digit position, the last 1 is lost, and the
    // slash stays in the third place.
    Edit e = RunGet("5" + kCtrlW, "12/31", 'C', "99/99");
    EXPECT_EQ(e.buffer, "51/23");
  }
  {
    // Insert at the last position with CONFIRM off still ends the edit.
    Opts o(1, 0, 0, 0, 1);
    Edit e = RunGet(kRight + "z", "ab", 'C', "");
    EXPECT_EQ(e.ret, 13);
    EXPECT_EQ(e.buffer, "az");
  }
}

TEST(Scr, GetWithoutInputPositionsReadsNoKey) {
  Opts o(1, 0, 0, 0);
  Keys k("q");
  std::string b = "ab/";
  // No position of this picture takes input, so the call returns -1 without waiting for a key, and
  // a caller can tell this from every key code.
  EXPECT_EQ(ScrGet(0, 0, b, 'C', "--/"), -1);
  EXPECT_EQ(b, "ab/");
  // The key is still there for the next edit.
  b = "abcdef";
  CaptureStdout cap;
  // Only the second position takes input, so the waiting q lands there. It is also the last one
  // the picture reaches, so the edit ends with 13 although the buffer is longer.
  EXPECT_EQ(ScrGet(0, 0, b, 'C', "-X"), 13);
  EXPECT_EQ(b, "aqcdef");
}

TEST(Scr, GetUnderColonShowsTheFieldOneColumnRight) {
  Opts o(1, 1, 0, 0);
  Edit e = RunGet("x" + kCtrlW, "ab", 'C', "", 3, 10);
  // The opening colon occupies column 10, the field starts at 11, and after one typed character
  // the cursor is at 12.
  EXPECT_EQ(e.cursorCol, 12);
  std::string tail = E + "[4;11H:xb:" + E + "[4;13H";
  ASSERT_GE(e.out.size(), tail.size());
  EXPECT_EQ(e.out.substr(e.out.size() - tail.size()), tail);
}

TEST(Scr, GetShowsTheFilledFieldBeforeEnding) {
  // Filling the last position ends the edit (CONFIRM off): the screen shows the
  // field as it will be stored, the cursor back on its last position.
  Opts o(1, 0, 0, 0);
  Edit e = RunGet("xyz", "a01", 'C', "", 3, 10);
  EXPECT_EQ(e.ret, 13);
  // Only the end of the output is compared, since earlier keys have written to the screen too. The
  // field starts at column 10, written as 11, and its third position is column 12, written as 13.
  const std::string tail = E + "[4;11Hxyz" + E + "[4;13H";
  ASSERT_GE(e.out.size(), tail.size());
  EXPECT_EQ(e.out.substr(e.out.size() - tail.size()), tail);
}
