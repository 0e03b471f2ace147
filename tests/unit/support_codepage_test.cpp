/*
 * Checks how a selected code page turns bytes into characters and back, into UTF-8, and into
 * letters or non-letters. The selected page outlives a call, so the tests choose it through the
 * Page guard, whose destructor returns to "none" before the next round or test. The checks made
 * with no page selected depend on that return.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/codepage.h"

namespace {

// Selects a page for one test; none again at its end.
struct Page {
  // A fatal ASSERT cannot stand in a constructor, so a refused name is reported and the test goes
  // on.
  explicit Page(const char* name) { EXPECT_TRUE(CP_Select(name)) << name; }
  ~Page() { CP_Select("none"); }
};

}  // namespace

TEST(CodePage, SelectsByNameAndKeepsThePageOnAnUnknownOne) {
  struct Case {
    const char* name;
    const char* selected;  // nullptr: refused
  } cases[] = {
      {"437", "437"},       {"CP850", "850"},   {"cp852", "852"},         {"858", "858"},
      {"1252", "1252"},     {"8859-1", "8859-1"}, {"ISO-8859-1", "8859-1"}, {"latin1", "8859-1"},
      {"NONE", "none"},     {"437x", nullptr},  {"", nullptr},            {"cp", nullptr},
      {"8859-2", nullptr},
  };
  for (const Case& c : cases) {
    // Starting each round from 850 shows a refusal: after "437x" the name must still be 850, while
    // "latin1" must read back as 8859-1.
    Page p("850");
    EXPECT_EQ(CP_Select(c.name), c.selected != nullptr) << c.name;
    EXPECT_EQ(CP_Name(), c.selected ? c.selected : "850") << c.name;
  }
}

// Every character a page holds comes back as its own byte: no two bytes share a
// character, and the count of bytes with a character is the page's.
TEST(CodePage, EveryCharacterRoundTripsToItsByte) {
  struct Case {
    const char* name;
    int chars;
  } cases[] = {{"437", 128}, {"850", 128}, {"852", 128}, {"858", 128}, {"1252", 123}, {"8859-1", 96}};
  for (const Case& c : cases) {
    Page p(c.name);
    int count = 0;
    for (int b = 128; b < 256; ++b) {
      uint32_t ch = CP_ToUnicode(static_cast<unsigned char>(b));
      // Character 0 means the byte has none, and CP_IsChar must agree. In 1252 five of the 128
      // upper bytes are empty, which leaves the 123 expected.
      EXPECT_EQ(ch != 0, CP_IsChar(b)) << c.name << " " << b;
      if (ch == 0) continue;
      ++count;
      EXPECT_GE(ch, 0xA0u) << c.name << " " << b;
      // If two bytes gave one character, CP_FromUnicode could return only one of them and the
      // other would fail here.
      EXPECT_EQ(CP_FromUnicode(ch), b) << c.name << " " << b;
    }
    EXPECT_EQ(count, c.chars) << c.name;
    EXPECT_EQ(CP_FromUnicode('a'), 'a');
    EXPECT_EQ(CP_FromUnicode(0x4E2D), -1) << c.name;  // no page holds a CJK character
  }
}

TEST(CodePage, KnownCharacters) {
  struct Case {
    const char* page;
    int byte;
    uint32_t ch;
  } cases[] = {
      {"437", 0x81, 0xFC},   {"437", 0x94, 0xF6},   {"437", 0xE1, 0xDF},   {"437", 0x9B, 0xA2},
      {"850", 0x9B, 0xF8},   {"850", 0xD5, 0x131},  {"858", 0xD5, 0x20AC}, {"852", 0xA5, 0x105},
      {"1252", 0x80, 0x20AC}, {"1252", 0x81, 0},    {"1252", 0xE0, 0xE0},  {"8859-1", 0xE9, 0xE9},
      {"8859-1", 0x80, 0},
  };
  for (const Case& c : cases) {
    Page p(c.page);
    EXPECT_EQ(CP_ToUnicode(static_cast<unsigned char>(c.byte)), c.ch) << c.page << " " << c.byte;
  }
}

TEST(CodePage, ShowsBytesAsUtf8AndNoneAsTheyAre) {
  EXPECT_EQ(CP_ToUtf8("M\x81ller\x1b[1;1H"), "M\x81ller\x1b[1;1H");
  // With no page the two directions are not inverse: a byte reads as its own number, yet 0xFC
  // finds no byte.
  EXPECT_EQ(CP_ToUnicode(0x81), 0x81u);
  EXPECT_EQ(CP_FromUnicode(0xFC), -1);
  EXPECT_FALSE(CP_IsChar(0x81));
  {
    Page p("437");
    // Bytes below 0x80 pass unchanged, control bytes included; \xB3 becomes │.
    EXPECT_EQ(CP_ToUtf8("M\x81ller \xB3\xDB\x7f\x01"), "Müller │█\x7f\x01");
  }
  {
    Page p("8859-1");
    EXPECT_EQ(CP_ToUtf8("\x80\xE9"), "\xEF\xBF\xBD" "é");  // no character: one replacement mark
  }
}

TEST(CodePage, LettersOfThePage) {
  struct Case {
    const char* page;
    const char* letters;
    const char* others;
  } cases[] = {
      {"437", "\x81\x8E\xA4\xE1\xE0", "\xAB\xB3\xF6\xFD\x9B"},  // üÄñßα, ½│÷²¢
      {"850", "\x9D\xD5\xE8", "\x9E\xF3"},                      // Øıþ, ×¾
      {"8859-1", "\xC0\xFF\xDF", "\xD7\xF7\xA0\x80"},           // ÀÿßI, ×÷, no-break space, none
      {"none", "", "\x81\xE9"},
  };
  for (const Case& c : cases) {
    Page p(c.page);
    // The cast keeps a byte such as 0x81 from arriving negative where char is signed; the plus
    // prints it as a number.
    for (const char* s = c.letters; *s; ++s) EXPECT_TRUE(CP_IsLetter(static_cast<unsigned char>(*s))) << c.page << " " << +*s;
    for (const char* s = c.others; *s; ++s) EXPECT_FALSE(CP_IsLetter(static_cast<unsigned char>(*s))) << c.page << " " << +*s;
  }
}
