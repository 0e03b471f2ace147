// The BROWSE grid: 19 records on rows 2 to 20 under a headline and a line of
// field names. The field being edited is the leftmost visible one of the cursor
// row; moving sideways shifts the grid by a field. A changed row is written when
// the cursor leaves it.
#include "screen/xq7browse.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/options.h"
#include "db/db.h"
#include "screen/scr.h"
#include "screen/record_form.h"
#include "support/misc.h"
#include "support/terminal.h"
#include "vm/run.h"
#include "vm/values.h"

using RowBuf = std::vector<std::string>;

static constexpr int kRows = 19;

// The column of the grid taken by fields 0 .. n - 1.
static int getIndent(int n) {
  int w = 0;
  for (int f = 0; f < n; ++f) w += dbLen(-1, f) + 1;
  return w;
}

static void SayHeadline() {
  ScrSay(0, 0, strFmt("RECORD # :%05d", dbRECNO(-1)));
  ScrSay(0, 18, g_opt[OPT_INSERT] ? "INSERT" : "      ");
  ScrSay(0, 32, dbDELETED(-1) ? "DELETED" : "       ");
}

static void SayFieldline(int left) {
  std::string line;
  const int base = getIndent(left);
  for (int f = left; f < dbCOLS(-1); ++f) {
    int col = getIndent(f) - base, w = dbLen(-1, f);
    if (col + w > 78) break;
    std::string name = dbName(-1, f).substr(0, static_cast<size_t>(w));
    name.resize(static_cast<size_t>(w), '-');
    line += name + " ";
  }
  if (!line.empty()) line.pop_back();
  ScrSay(1, 0, line);
}

static int GetRow(int left, RowBuf& buf) {
  buf.clear();
  for (int f = left; f < dbCOLS(-1) && f < 32; ++f) buf.push_back(dbVal(-1, f));
  return static_cast<int>(buf.size());
}

static int SayRow(int left, int srow, bool rev, const RowBuf& buf) {
  int col = 0, shown = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    int w = dbLen(-1, left + static_cast<int>(i));
    if (col + w > 79) break;
    if (rev)
      ScrSayRev(srow, col, buf[i]);
    else
      ScrSay(srow, col, buf[i]);
    ++shown;
    col += w + 1;
  }
  return shown;
}

static bool RowChanged(const RowBuf& buf, const RowBuf& copy) { return buf != copy; }

static void WriteRow(int left, const RowBuf& buf) {
  dbRepl0(-1);
  for (size_t i = 0; i < buf.size(); ++i) edPutVal(left + static_cast<int>(i), buf[i]);
  dbReplace(-1);
}

static bool doSkip(int n) {
  int before = dbRECNO(-1);
  dbSkip(-1, n);
  return dbRECNO(-1) != before;
}

// A numeric text in the width and decimals of its field. A positive number that
// fills the width loses the sign blank; one that does not fit at all is shown
// as stars, so that the text never grows beyond the field.
static void ReformatVal(int field, std::string& text) {
  if (dbTyp(-1, field) != 'N') return;
  int w = dbLen(-1, field), d = dbDec(-1, field);
  std::string s = fixedText(std::atof(text.c_str()), w, d, true);
  if (static_cast<int>(s.size()) > w && s[0] == ' ') s.erase(0, 1);
  if (static_cast<int>(s.size()) > w) s = std::string(static_cast<size_t>(w), '*');
  text = s;
}

// The record n records away from rec in the current order; 0 when there is none.
static int recFrom(int rec, int n) {
  dbSkipTo(-1, rec);
  return doSkip(n) ? dbRECNO(-1) : 0;
}

// Writes the cursor row. In an indexed table its new keys may move the record
// in the order that top and the grid are based on: the cursor then goes to the
// record that stood next to it the way it moves (dir +1 down, -1 up; 0, or no
// such record: the record written), and the result is true (the grid must be
// drawn again). False when the record kept its place.
static bool writeRow(int left, const RowBuf& buf, int dir, int& top, int& row) {
  if (!dbINDEXED(-1)) {
    WriteRow(left, buf);
    return false;
  }
  const int cur = dbRECNO(-1);
  const int prev = recFrom(cur, -1), next = recFrom(cur, 1);
  dbSkipTo(-1, cur);
  WriteRow(left, buf);
  const bool kept = recFrom(cur, -1) == prev && recFrom(cur, 1) == next;
  dbSkipTo(-1, cur);
  if (kept) return false;
  int dest = dir > 0 ? next : dir < 0 ? prev : 0;
  if (dest == 0) dest = cur;
  // The first row left its place: the page starts at the record after it.
  if (top == cur && dest != cur) top = next != 0 ? next : prev;
  dbSkipTo(-1, top);
  for (int r = 0; r < kRows; ++r) {
    if (dbRECNO(-1) == dest) {
      row = r;
      return true;
    }
    if (!doSkip(1)) break;
  }
  // Outside the page: down, it starts the page; up, it stands on row 4 as far as
  // records come before it.
  top = dest;
  row = 0;
  if (dir < 0) {
    int up = recFrom(dest, -4);
    if (up != 0) {
      top = up;
      row = 4;
    }
  }
  return true;
}

// A table without records or fields: the empty grid until Ctrl-W or Ctrl-Q.
static void browseEmpty() {
  SayHeadline();
  SayFieldline(0);
  for (int key = 0; key != 17 && key != 23;) {
    ScrTo(2, 0);
    key = ScrGetKey();
  }
}

int Xq7Browse() {
  if (!DbChk()) return 0;
  ScreenMode raw;
  int top = dbRECNO(-1);
  const int colon = g_opt[OPT_COLON];
  g_opt[OPT_COLON] = 0;
  g_opt[OPT_INSERT] = 0;
  int left = 0, row = 0;
  ScrNewPage();
  RowBuf buf, copy;
  if (dbRMAX(-1) == 0 || dbCOLS(-1) == 0) {
    browseEmpty();
  } else {
    bool draw = true, load = true, done = false;
    while (!done) {
      if (draw) {
        ScrClear();
        SayHeadline();
        SayFieldline(left);
        dbSkipTo(-1, top);
        for (int r = 0; r < kRows && !dbEOF(-1); ++r) {
          GetRow(left, buf);
          SayRow(left, 2 + r, false, buf);
          dbSkip(-1, 1);
        }
        draw = false;
        load = true;
      }
      if (load) {
        dbSkipTo(-1, top);
        doSkip(row);
        GetRow(left, buf);
        copy = buf;
        SayHeadline();
        SayRow(left, 2 + row, true, buf);
        load = false;
      }
      int key = ScrGet(2 + row, 0, buf[0], dbTyp(-1, left), "");
      ReformatVal(left, buf[0]);
      ScrSayRev(2 + row, 0, buf[0]);
      switch (key) {
        case 24:
          SayRow(left, 2 + row, false, buf);
          if (RowChanged(buf, copy) && writeRow(left, buf, 1, top, row)) {
            draw = true;
            break;
          }
          if (++row == kRows) {
            dbSkipTo(-1, top);
            if (doSkip(kRows)) {
              top = dbRECNO(-1);
              draw = true;
              row = 0;
            } else {
              row = kRows - 1;
            }
          } else {
            dbSkipTo(-1, top);
            if (!doSkip(row)) --row;
          }
          load = true;
          break;
        case 5:
          SayRow(left, 2 + row, false, buf);
          if (RowChanged(buf, copy) && writeRow(left, buf, -1, top, row)) {
            draw = true;
            break;
          }
          if (--row == -1) {
            draw = true;
            dbSkipTo(-1, top);
            if (doSkip(-5)) {
              top = dbRECNO(-1);
              row = 4;
            } else {
              dbSkipTo(-1, top);
              doSkip(-1);
              top = dbRECNO(-1);
              row = 0;
            }
          }
          load = true;
          break;
        case 2:
        case 6:
        case 9:
          if (left < dbCOLS(-1) - 1) {
            if (RowChanged(buf, copy)) writeRow(left, buf, 0, top, row);
            ++left;
            draw = true;
          }
          break;
        case 1:
        case 26:
          if (left > 0) {
            if (RowChanged(buf, copy)) writeRow(left, buf, 0, top, row);
            --left;
            draw = true;
          }
          break;
        case 21:
          if (dbDELETED(-1))
            dbRecall(-1);
          else
            dbDelete(-1);
          SayHeadline();
          break;
        case 23:
          if (RowChanged(buf, copy)) WriteRow(left, buf);
          done = true;
          break;
        case 17:
          done = true;
          break;
        default: break;
      }
    }
  }
  g_opt[OPT_COLON] = colon;
  ScrTo(23, 0);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}
