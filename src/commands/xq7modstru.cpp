// MODIFY STRUCTURE: confirmation, the 32-line form paged by 8, and the rebuild.
#include "commands/xq7modstru.h"

#include <cstdio>

#include "commands/xq7create.h"
#include "core/error.h"
#include "core/result.h"
#include "db/db.h"
#include "db/dbf.h"
#include "screen/scr.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/wholefile.h"
#include "support/terminal.h"
#include "vm/inuse.h"
#include "vm/opcodes.h"
#include "vm/values.h"

// Puts the selected table's fields into text lines, has them edited as a paged form and builds an
// empty table file from them. OpMdStru checks and confirms, then Xq7ModiStru calls edScrn once for
// each page shown. Ctrl-W (23) goes on to the rebuild; Ctrl-Q (17) ends the form without it.
static constexpr int kSlots = 32;

std::string StruLine(const std::string& name, int type, int width, int dec) {
  // Normally 24 characters, the length of the blank lines that fill the unused slots.
  return strFmt("%-10s %c  %03d  %03d  ", name.c_str(), type, width, dec);
}

int edScrn(int row0, int col, int count, std::vector<std::string>& lines, int first) {
  int i = 0, key = 0;
  // Other keys stay on the same line. Starting at row 2, the limit of row 23 allows 22 lines, even
  // when count is 32.
  while (i >= 0 && i < count && row0 + i <= 23 && key != 17 && key != 23) {
    key = ScrGet(row0 + i, col, lines[static_cast<size_t>(first + i)], 'C', "");
    if (key == 5)
      --i;
    else if (key == 9 || key == 13 || key == 24)
      ++i;
  }
  ScrTo(23, 0);
  std::fputc('\n', stdout);
  return key;
}

int CreateTableFromLines(const std::string& file, int count, const std::vector<std::string>& lines) {
  DbfTable t;
  WholeFile w;
  if (WholeBegin(w, OS_MapName(file)) != 0 || dbfCreate(t, w.path) != 0) {
    SetErr("CANNOT CREATE FILE", file);
    return -1;
  }
  int k = 0;
  for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    // Blanking a line in the middle therefore drops the fields below it as well.
    if (isBlank(line)) break;
    std::vector<std::string> words;
    GetWords(line, 5, words);
    std::string name;
    int type, width, dec;
    // k advances only for an accepted line, so field numbers stay consecutive after a refusal.
    if (CheckFieldDef(words, name, type, width, dec) == 0) dbfFld(t, ++k, name, type, width, dec);
  }
  dbfFld(t, 0, "", ' ', 0, 0);
  if (dbfClose(t) == RC_WRITE_FAILED || WholeCommit(w) != 0) {
    SetErr("CANNOT WRITE FILE", file);
    return -1;
  }
  return 0;
}

int Xq7ModiStru() {
  std::vector<std::string> lines;
  for (int f = 0; f < kSlots; ++f) {
    if (f < dbCOLS(-1))
      lines.push_back(StruLine(dbName(-1, f), dbTyp(-1, f), dbLen(-1, f), dbDec(-1, f)));
    else
      lines.emplace_back(24, ' ');
  }
  int key = 0;
  {
    // Scoped to this block, so screen mode has ended before the rebuild prints its messages about
    // refused lines.
    ScreenMode raw;
    ScrNewPage();
    int top = 0;
    while (key != 23 && key != 17) {
      ScrClear();
      ScrSay(1, 0, "           NAME      TYP LEN  DEC");
      for (int i = 0; i < 22 && top + i < kSlots; ++i) {
        ScrSay(2 + i, 0, strFmt("FIELD %02d", top + i + 1));
        ScrSayRev(2 + i, 10, lines[static_cast<size_t>(top + i)]);
      }
      key = edScrn(2, 10, kSlots - top, lines, top);
      if (key == 5 && top >= 8) top -= 8;
      // Pages overlap: top 0 shows fields 1 to 22, top 8 shows 9 to 30, top 16 shows 17 to 32.
      if (key == 24 && top < 16) top += 8;
    }
  }
  if (key == 23) {
    // Copied before the close, since both the rebuild and the reopen need the name.
    std::string fn = dbFILENAME(-1);
    dbClrIndex(-1);  // the records the indexes held are gone
    dbCloseDbf(-1);
    CreateTableFromLines(fn, kSlots, lines);
    dbReopenDbf(-1, fn);
    dbTop(-1);
  }
  std::fflush(stdout);
  return 0;
}

int OpMdStru(int, Stack&) {
  // Another area holding the table would go on with the old layout.
  if (!DbChk() || TargetInUse(dbFILENAME(-1), InUseAllow::OwnTable) || dbWritable(-1, false) != 0) return 0;
  std::printf("MODIFY ERASES ALL DATA RECORDS ... PROCEED? (Y/N) ");
  std::fflush(stdout);
  int k = OS_WaitKey();
  bool yes = k == 'y' || k == 'Y';
  std::printf("%s\n", yes ? "Y" : "N");
  if (yes) Xq7ModiStru();
  return 0;
}
