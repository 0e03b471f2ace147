// The terminal layer and the field editor, over ANSI escape sequences and the
// key reader of the platform layer.
#include "screen/scr.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/options.h"
#include "support/codepage.h"
#include "support/terminal.h"

static bool screenOn() { return g_opt[OPT_SCREEN] != 0; }

static void clampPos(int& row, int& col) {
  if (row < 0) row = 0;
  if (row > 23) row = 23;
  if (col < 0) col = 0;
  if (col > 79) col = 79;
}

int ScrClear() {
  if (screenOn()) std::printf("%c[2J", 27);
  return 0;
}

int ScrTo(int row, int col) {
  if (screenOn()) std::printf("%c[%d;%dH", 27, row + 1, col + 1);
  return 0;
}

int ScrNVid() {
  if (screenOn()) std::printf("%c[37m%c[40m", 27, 27);
  return 0;
}

int ScrRVid() {
  if (screenOn()) std::printf("%c[0;30m%c[47m", 27, 27);
  return 0;
}

int ScrNewPage() {
  for (int i = 0; i < 25; ++i) std::fputc('\n', stdout);
  return ScrClear();
}

int ScrClrEol(int row, int col) {
  clampPos(row, col);
  ScrTo(row, col);
  std::printf("%*s", 80 - col, "");
  ScrTo(row, col);
  return 0;
}

int ScrSay(int row, int col, const std::string& text) {
  clampPos(row, col);
  ScrTo(row, col);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int ScrSayRev(int row, int col, const std::string& text) {
  clampPos(row, col);
  ScrTo(row, col);
  if (g_opt[OPT_COLON]) std::fputc(':', stdout);
  if (g_opt[OPT_INTENSITY]) ScrRVid();
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (g_opt[OPT_INTENSITY]) ScrNVid();
  if (g_opt[OPT_COLON]) std::fputc(':', stdout);
  return 0;
}

int ScrGetKey() {
  std::fflush(stdout);
  int k = OS_GetKey();
  if (k < 0) return 17;
  if (k == 0 || k == 224) {
    int scan = OS_GetKey();
    if (scan < 0) return 17;
    k = 256 + scan;
  }
  switch (k) {
    case 256 + 224: return 224;  // the typed character 224 (no key has that scan code)
    case 256 + 0x48: return 5;
    case 256 + 0x4B: return 19;
    case 256 + 0x4D: return 4;
    case 256 + 0x50: return 24;
    case 256 + 0x52: return 22;
    case 256 + 0x53: return 7;
    default: return k;
  }
}

std::string StrFmChr(char ch, int n) { return n > 0 ? std::string(n, ch) : std::string(); }

int PictureFilter(int ch, int t) {
  switch (t) {
    case '9':
    case '#':
      if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == ' ') return ch;
      return -1;
    case '!':
      return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
    case 'A':
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || CP_IsLetter(ch) ? ch : -1;
    case 'X':
      return ch;
    default:
      return -1;
  }
}

static bool isInputChar(char t) {
  return t == 'X' || t == '#' || t == '9' || t == 'A' || t == '!';
}

// A fixed position of the picture keeps the character it holds, whatever that
// is: the buffer passes through an edit unchanged unless something is typed.
int PictureBlank(std::string& buffer, const std::string& picture) {
  for (size_t i = 0; i < buffer.size() && i < picture.size(); ++i) {
    if (!isInputChar(picture[i])) continue;
    if (PictureFilter(static_cast<unsigned char>(buffer[i]), static_cast<unsigned char>(picture[i])) < 32)
      buffer[i] = ' ';
  }
  return 0;
}

// The positions below width that take input, in order: insert and delete shift
// the characters along these and leave the fixed ones where they are.
static std::vector<int> inputPositions(const std::string& pic, int width) {
  std::vector<int> at;
  for (int i = 0; i < width && i < static_cast<int>(pic.size()); ++i)
    if (isInputChar(pic[static_cast<size_t>(i)])) at.push_back(i);
  return at;
}

// Moves the characters after position cur one input position to the left; the
// last input position becomes a blank.
static void shiftLeft(std::string& buffer, const std::vector<int>& at, int cur) {
  auto it = std::lower_bound(at.begin(), at.end(), cur);
  if (it == at.end() || *it != cur) return;  // a fixed position: nothing to delete
  for (; it + 1 != at.end(); ++it) buffer[static_cast<size_t>(*it)] = buffer[static_cast<size_t>(*(it + 1))];
  buffer[static_cast<size_t>(at.back())] = ' ';
}

// Moves the characters from position cur on one input position to the right;
// the character at the last input position is lost.
static void shiftRight(std::string& buffer, const std::vector<int>& at, int cur) {
  auto first = std::lower_bound(at.begin(), at.end(), cur);
  if (first == at.end()) return;
  for (auto it = at.end() - 1; it != first; --it)
    buffer[static_cast<size_t>(*it)] = buffer[static_cast<size_t>(*(it - 1))];
}

int ScrGet(int row, int col, std::string& buffer, char type, const std::string& picture) {
  int width = static_cast<int>(buffer.size());
  int plen = static_cast<int>(picture.size());
  std::string pic = picture;
  int cur = 0;
  if (plen == 0) {
    pic = StrFmChr(type == 'N' ? '9' : 'X', width);
  } else {
    if (plen < width) width = plen;
    PictureBlank(buffer, picture);
    cur = -1;
    for (int i = 0; i < width; ++i) {
      if (isInputChar(pic[i])) {
        cur = i;
        break;
      }
    }
    if (cur < 0) return -1;
  }
  // The picture character under position i; 0 past its end.
  auto picAt = [&](int i) { return i < static_cast<int>(pic.size()) ? static_cast<unsigned char>(pic[i]) : 0; };
  const std::vector<int> at = inputPositions(pic, width);
  int offset = g_opt[OPT_COLON] ? 1 : 0;

  for (;;) {
    ScrSayRev(row, col, buffer);
    ScrTo(row, col + offset + cur);
    int key = ScrGetKey();
    switch (key) {
      case 1: case 2: case 5: case 6: case 9: case 13: case 17: case 21: case 23: case 24: case 26:
        return key;
      case 4:
        if (cur < width - 1) ++cur;
        break;
      case 19:
        if (cur > 0) --cur;
        break;
      case 8:
      case 7:
        if (key == 8) {
          if (cur == 0) break;
          --cur;
        }
        // At the rest position past the last character there is nothing to delete.
        if (cur < width) shiftLeft(buffer, at, cur);
        break;
      case 22:
        g_opt[OPT_INSERT] = !g_opt[OPT_INSERT];
        ScrSay(0, 18, g_opt[OPT_INSERT] ? "INSERT" : "      ");
        ScrTo(row, col + offset + cur);
        break;
      default: {
        if (cur >= width) break;  // past the last character typing changes nothing
        int ch = PictureFilter(key, picAt(cur));
        if ((ch < 32 || ch > 126) && !CP_IsChar(ch)) break;
        if (g_opt[OPT_INSERT]) {
          shiftRight(buffer, at, cur);
          if (plen >= 1) PictureBlank(buffer, picture);
        }
        buffer[cur] = static_cast<char>(ch);
        if (!g_opt[OPT_CONFIRM] && cur == width - 1) {
          // The field as it will be stored, before the caller moves on.
          ScrSayRev(row, col, buffer);
          ScrTo(row, col + offset + cur);
          return 13;
        }
        if (cur < width) ++cur;
        break;
      }
    }
  }
}
