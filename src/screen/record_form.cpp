// The EDIT screen: 23 fields a page on rows 1 to 23, the record number, the
// insert mode and the deletion flag on row 0.
#include "screen/record_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/options.h"
#include "db/db.h"
#include "screen/scr.h"
#include "support/misc.h"
#include "support/terminal.h"
#include "vm/values.h"

static constexpr int kPage = 23;

bool inRange(int n, double x) {
  if (x < 0) {
    x = -x;
    --n;
  }
  return std::pow(10.0, n) > x;
}

int showVal(int row, int col, std::string& text, int field) {
  if (dbTyp(-1, field) != 'N') return 0;
  int w = dbLen(-1, field), d = dbDec(-1, field);
  int n = w - d - (d > 0 ? 1 : 0);
  if (d < 0 || n < 1) return -1;
  double x = std::atof(text.c_str());
  // A number too large for the field, or one that rounding to the decimals makes
  // a digit wider (9.996 in 4,2 gives 10.00), keeps the field's width and shows
  // that it overflowed: it is stored as stars, as every writer stores it.
  text = inRange(n, x) ? fixedText(x, w, d) : std::string();
  if (text.empty() || static_cast<int>(text.size()) > w) text = StrFmChr('*', w);
  ScrSayRev(row, col, text);
  return 0;
}

int edPutVal(int field, const std::string& text) {
  if (dbTyp(-1, field) == 'N' && text.find('*') != std::string::npos) {
    std::string& row = dbRow(-1);
    size_t pos = static_cast<size_t>(dbPos(-1, field)), w = static_cast<size_t>(dbLen(-1, field));
    if (pos + w <= row.size()) row.replace(pos, w, StrFmChr('*', static_cast<int>(w)));
    return 0;
  }
  return dbSetVal(-1, field, dbTyp(-1, field) == 'N' ? text : s2qs(text));
}

static void sayHead() {
  ScrSay(0, 0, strFmt("RECORD # %05d", dbRECNO(-1)));
  ScrSay(0, 18, g_opt[OPT_INSERT] ? "INSERT" : "      ");
  ScrSay(0, 32, dbDELETED(-1) ? "DELETED" : "       ");
}

int Xq7Edit() {
  ScreenMode raw;
  std::vector<std::string> vals;
  const int n = std::min(dbCOLS(-1), 32);
  for (int f = 0; f < n; ++f) vals.push_back(dbVal(-1, f));
  const char flag = dbRow(-1).empty() ? ' ' : dbRow(-1)[0];  // given back on Ctrl-Q
  int top = 0, cur = 0, key = 0;
  bool draw = true;
  while (cur < n && key != 17 && key != 23) {
    if (draw) {
      ScrClear();
      sayHead();
      for (int i = 0; i < kPage && top + i < n; ++i) {
        ScrSay(1 + i, 0, dbName(-1, top + i));
        ScrSayRev(1 + i, 10, vals[static_cast<size_t>(top + i)]);
      }
      draw = false;
    }
    std::string& text = vals[static_cast<size_t>(cur)];
    int row = cur + 1 - top;
    key = ScrGet(row, 10, text, 'C', "");
    showVal(row, 10, text, cur);
    switch (key) {
      case 5:
        if (cur > 0) --cur;
        if (cur < top) {
          top = cur;
          draw = true;
        }
        break;
      case 9:
      case 13:
      case 24:
        ++cur;
        if (cur < n && cur >= top + kPage) {
          top = cur;
          draw = true;
        }
        break;
      case 21:
        dbDelToggle(-1);
        ScrSay(0, 32, dbDELETED(-1) ? "DELETED" : "       ");
        break;
      default: break;
    }
    if (cur >= n) {
      if (!g_opt[OPT_CONFIRM]) key = 23;
      cur = n - 1;
    }
  }
  if (key != 17) {
    dbRepl0(-1);
    for (int f = 0; f < n; ++f) edPutVal(f, vals[static_cast<size_t>(f)]);
    dbReplace(-1);
  } else if (!dbRow(-1).empty()) {
    dbRow(-1)[0] = flag;
  }
  ScrTo(23, 0);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}
