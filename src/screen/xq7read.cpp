// The GET list and READ: fields registered by @ ... GET, edited in turn with the
// field editor and written back to their table fields and memory variables.
#include "screen/xq7read.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/error.h"
#include "core/options.h"
#include "db/db.h"
#include "screen/scr.h"
#include "support/misc.h"
#include "support/terminal.h"
#include "vm/values.h"
#include "vm/vars.h"

static std::vector<ScreenVar> atGets;  // at most kMaxGets
static int sayIndent = 0;              // length of the last SAY's text

std::string GetDisplayText(const std::string& value, char type, int len, int dec) {
  if (type != 'N') return value;
  std::string s = fixedText(std::atof(value.c_str()), len, dec, true);
  // A positive number that fills the field is longer only by its sign blank: it
  // is shown without it, so that the text keeps the number and not its stars
  // (which a second pass over the field would store as 0).
  if (s.size() == value.size() + 1 && s[0] == ' ') s.erase(0, 1);
  if (s.size() > value.size()) {
    size_t point = s.find('.');
    if (point == std::string::npos) point = s.size();
    for (size_t i = 0; i < point; ++i) s[i] = '*';
    s = s.substr(s.size() - value.size());
  }
  return s;
}

ScreenVar svNew() { return ScreenVar{}; }

std::optional<ScreenVar> svGetDb(const std::string& name) {
  int f = dbFno(-1, name);
  if (f < 0) return std::nullopt;
  ScreenVar rec = svNew();
  rec.name = name;
  rec.type = dbTyp(-1, f);
  rec.len = dbLen(-1, f);
  rec.dec = dbDec(-1, f);
  rec.value = dbVal(-1, f);
  rec.text = rec.value;
  return rec;
}

std::optional<ScreenVar> svGetMem(const std::string& name) {
  int v = VarNum(name);
  if (v < 0) return std::nullopt;
  ScreenVar rec = svNew();
  rec.name = name;
  rec.type = static_cast<char>(VarGetProp(v, VP_TYPE));
  rec.len = VarGetProp(v, VP_LEN);
  rec.dec = VarGetProp(v, VP_DEC);
  rec.value = VarGetI2(v, 0, 0);
  rec.text = GetDisplayText(rec.value, rec.type, rec.len, rec.dec);
  return rec;
}

std::optional<ScreenVar> svGet(const std::string& name) {
  std::optional<ScreenVar> rec = svGetDb(name);
  if (!rec) rec = svGetMem(name);
  if (!rec) SetErr("VARIABLE CANNOT BE FOUND", name);
  return rec;
}

int svPutDb(const ScreenVar& rec) {
  int f = dbFno(-1, rec.name);
  if (f < 0) return -1;
  if (rec.type == 'N')
    dbSetVal(-1, f, strFmt("% *.*f", rec.len, rec.dec, std::atof(rec.value.c_str())));
  else
    dbSetVal(-1, f, s2qs(rec.value));  // quoted, so that dbSetVal keeps the text as typed
  return 0;
}

int svPutMem(const ScreenVar& rec) {
  int v = VarNum(rec.name);
  if (v < 0) return -1;
  std::string stored;
  switch (rec.type) {
    case 'L': {
      char c = rec.value.empty() ? ' ' : rec.value[0];
      stored = (c == 'Y' || c == 'y' || c == 'T' || c == 't') ? "T" : "F";
      break;
    }
    case 'N': stored = strFmt("% 22.15e", std::atof(rec.value.c_str())); break;
    default: stored = rec.value; break;
  }
  VarPutI2(v, 0, 0, stored);
  return 0;
}

int svPut(const ScreenVar& rec) { return (svPutDb(rec) == 0 || svPutMem(rec) == 0) ? 0 : -1; }

void svUpdate(ScreenVar& rec) {
  rec.value = rec.text;
  rec.text = GetDisplayText(rec.value, rec.type, rec.len, rec.dec);
}

int AtClear() {
  atGets.clear();
  return 0;
}

int AtCount() { return static_cast<int>(atGets.size()); }

const ScreenVar& AtVar(int i) { return atGets.at(static_cast<size_t>(i)); }

int AtSay(int row, int col, const std::string& text) {
  sayIndent = static_cast<int>(text.size());
  return ScrSay(row, col, text);
}

int AtGet(int row, int col, const std::string& name, const std::string& picture) {
  if (AtCount() >= kMaxGets) return -1;
  col += sayIndent;
  sayIndent = 0;
  row = std::clamp(row, 0, 23);
  col = std::clamp(col, 0, 76);
  std::optional<ScreenVar> rec = svGet(name);
  if (!rec) return -1;
  rec->row = row;
  rec->col = col;
  rec->picture = picture;
  rec->shown = rec->text;
  atGets.push_back(*rec);
  return ScrSayRev(row, col, rec->text);
}

// The field or variable that svPut writes a GET to; empty when there is none.
static std::string putTarget(const ScreenVar& rec) {
  int f = dbFno(-1, rec.name);
  if (f >= 0) return "F" + std::to_string(f);
  int v = VarNum(rec.name);
  return v >= 0 ? "V" + std::to_string(v) : "";
}

// Writes every GET back in list order. A GET left as it was shown is passed
// over when another GET of the same field or variable was edited, so that its
// old value never overwrites that edit.
static void putAll() {
  std::vector<std::string> targets;
  std::set<std::string> edited;
  for (const ScreenVar& rec : atGets) {
    targets.push_back(putTarget(rec));
    if (rec.text != rec.shown) edited.insert(targets.back());
  }
  for (size_t i = 0; i < atGets.size(); ++i) {
    if (atGets[i].text == atGets[i].shown && edited.count(targets[i])) continue;
    svPut(atGets[i]);
  }
}

int Xq7Read() {
  ScreenMode raw;
  const int n = AtCount();
  int i = 0, key = 0;
  int dir = 1;      // the way the last move went, for passing over fields
  int skipped = 0;  // fields passed over in a row without one that takes input
  while (i < n && key != 17 && key != 23) {
    ScreenVar& rec = atGets[static_cast<size_t>(i)];
    int k = ScrGet(rec.row, rec.col, rec.text, rec.type, rec.picture);
    svUpdate(rec);
    ScrSayRev(rec.row, rec.col, rec.text);
    if (k == -1) {
      // Nothing can be typed here: go on the way the last move went. When no
      // field takes input at all, READ ends as when leaving the last one.
      if (++skipped > 2 * n) {
        key = 23;
        break;
      }
      i += dir;
      if (i < 0) {
        i = 0;
        dir = 1;
      }
    } else {
      skipped = 0;
      key = k;
      if (k == 5) {
        dir = -1;
        if (i > 0) --i;
      } else if (k == 9 || k == 13 || k == 24) {
        dir = 1;
        ++i;
      }
    }
    if (i >= n) {
      if (!g_opt[OPT_CONFIRM]) key = 23;
      i = n - 1;
      if (k == -1) dir = -1;
    }
  }
  if (key != 17) {
    dbRepl0(-1);
    putAll();
    dbReplace(-1);
  }
  AtClear();
  ScrTo(23, 0);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}
