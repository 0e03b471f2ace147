// The program text editor. The whole file is held as lines; the view shows
// lines top .. top + 22 on rows 1 to 23 and scrolls by 8 lines. Its insert mode
// is its own, on when it starts.
#include "screen/program_editor.h"

#include <algorithm>
#include <cstdio>

#include "core/error.h"
#include "screen/scr.h"
#include "support/codepage.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/wholefile.h"
#include "support/terminal.h"
#include "vm/inuse.h"

static constexpr int kPageRows = 23;

EdText EdSplitLine(int top, int row, int col, EdText lines) {
  size_t at = static_cast<size_t>(top + row);
  std::string& line = lines[at];
  size_t cut = std::min(static_cast<size_t>(col), line.size());
  std::string rest = line.substr(cut);
  line.erase(cut);
  lines.insert(lines.begin() + static_cast<long>(at) + 1, rest);
  return lines;
}

// What a row of the screen shows of a line: at most the 80 columns of the screen,
// so that a long line never wraps onto the next row, one column per character,
// so that the cursor stands on the character it edits: a tab is shown as a blank
// and every other control character as "?" (the terminal would take an escape
// sequence in the text as a command).
static std::string shown(const std::string& line) {
  std::string s = line.substr(0, 80);
  for (char& c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u == '\t')
      c = ' ';
    else if (u < 32 || u == 127)
      c = '?';
  }
  return s;
}

static void sayInsert(bool ins) { ScrSay(0, 18, ins ? "INSERT" : "      "); }

static void drawPage(const EdText& lines, int top, bool ins) {
  ScrClear();
  sayInsert(ins);
  for (int r = 0; r < kPageRows && top + r < static_cast<int>(lines.size()); ++r)
    ScrSay(r + 1, 0, shown(lines[static_cast<size_t>(top + r)]));
}

// The line padded with blanks to the work buffer's width.
static std::string loadBuf(const std::string& line) {
  std::string buf = line.substr(0, kEdWidth);
  buf.resize(kEdWidth, ' ');
  return buf;
}

static std::string trimmed(std::string s) { return trim(s); }

static void sayLine(int row, const std::string& line) {
  ScrClrEol(row + 1, 0);
  ScrSay(row + 1, 0, shown(line));
}

int EdEditLines(EdText& lines) {
  if (lines.empty()) lines.emplace_back();
  int top = 0, row = 0, col = 0;
  bool ins = true;
  drawPage(lines, top, ins);
  for (;;) {
    ScrTo(row + 1, col);
    int key = ScrGetKey();
    const size_t cur = static_cast<size_t>(top + row);
    const int count = static_cast<int>(lines.size());
    switch (key) {
      case 4:
        if (col < 79) ++col;
        break;
      case 19:
      case 8:
        if (col > 0) --col;
        break;
      case 5:
        if (row > 0) {
          --row;
        } else if (top >= 8) {
          top -= 8;
          row = 7;
          drawPage(lines, top, ins);
        }
        break;
      case 24:
        if (row < kPageRows - 1 && top + row + 1 < count) {
          ++row;
        } else {
          // Lines are added also when the move leaves the last line of a page
          // that holds exactly 23 lines: the scroll would go past the text.
          if (top + kPageRows > count || top + row + 1 >= count) {
            lines.resize(lines.size() + 24);
            drawPage(lines, top, ins);
          }
          ++row;
        }
        break;
      case 13:
      case 10:
        lines = EdSplitLine(top, row, col, std::move(lines));
        col = 0;
        ++row;
        drawPage(lines, top, ins);
        break;
      case 22:
        ins = !ins;
        sayInsert(ins);
        break;
      case 17:
      case 23:
        return key;
      case 7: {
        std::string buf = loadBuf(lines[cur]);
        bool restBlank = isBlank(std::string_view(buf).substr(static_cast<size_t>(col)));
        if (restBlank) {
          if (cur + 1 >= lines.size()) break;
          std::string joined = lines[cur] + lines[cur + 1];
          // The joined line must fit the work buffer; otherwise both stay.
          if (joined.size() > static_cast<size_t>(kEdWidth)) break;
          col = static_cast<int>(trimmed(lines[cur]).size());
          if (col > 79) col = 79;
          lines[cur] = joined;
          lines.erase(lines.begin() + static_cast<long>(cur) + 1);
          drawPage(lines, top, ins);
        } else {
          buf.erase(static_cast<size_t>(col), 1);
          buf += ' ';
          lines[cur] = trimmed(buf);
          sayLine(row, lines[cur]);
        }
        break;
      }
      default:
        if ((key >= 32 && key <= 126) || CP_IsChar(key)) {
          // Inserting into a full line would push its last character out of
          // the work buffer: refused, as a join past it is.
          if (ins && trimmed(lines[cur]).size() >= static_cast<size_t>(kEdWidth)) break;
          std::string buf = loadBuf(lines[cur]);
          if (ins) {
            buf.insert(static_cast<size_t>(col), 1, ' ');
            buf.resize(kEdWidth);
          }
          buf[static_cast<size_t>(col)] = static_cast<char>(key);
          if (col < 79) ++col;
          lines[cur] = trimmed(buf);
          sayLine(row, lines[cur]);
        }
        break;
    }
    if (row > kPageRows - 1) {
      top += 8;
      row -= 8;
      drawPage(lines, top, ins);
    }
  }
}

int Xq7Ed(const std::string& file) {
  // Refused before the editing starts, so that no work is lost.
  if (TargetInUse(file)) return -1;
  std::string path = OS_MapName(file);
  EdText lines = ReadLines(path).value_or(EdText{});
  for (const std::string& l : lines) {
    if (l.size() > static_cast<size_t>(kEdWidth)) {
      SetErr("LINE TOO LONG TO EDIT", file);
      return -1;
    }
  }
  int key;
  {
    ScreenMode raw;
    key = EdEditLines(lines);
  }
  while (!lines.empty() && isBlank(lines.back())) lines.pop_back();
  int rc = 0;
  WholeFile w;
  if (key == 23) {
    std::FILE* fp = WholeBegin(w, path) == 0 ? std::fopen(w.path.c_str(), "w") : nullptr;
    if (!fp) {
      SetErr("CANT SAVE FILE", "");
      rc = -1;
    } else {
      for (std::string l : lines) {
        trim(l);
        std::fputs(l.c_str(), fp);
        std::fputc('\n', fp);
      }
      bool failed = std::ferror(fp) != 0;  // a write on the way failed (a full disk)
      if (std::fclose(fp) != 0 || failed || WholeCommit(w) != 0) {
        SetErr("CANT SAVE FILE", "");
        rc = -1;
      }
    }
  }
  ScrTo(23, 0);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return rc;
}
