// Fuzz target: a table file of arbitrary bytes opened in a work area, every record
// and every field read, the structure listed, copied to a new table and appended
// from into a table of its structure, then one record written, one appended and
// the table packed and closed.
#include "commands/xq7copy.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  fuzz::CleanFolder();
  fuzz::WriteFile("t.dbf", data, size);
  if (dbOpen(0, "t") == 0) {
    dbDispStruc(0);
    int n = dbRMAX(0);
    for (int r = dbSkipTo(0, 0) == 0 ? 1 : n + 1; r <= n; ++r) {
      for (int f = 0; f < dbCOLS(0); ++f) {
        std::string v = dbVal(0, f);
        (void)dbTyp(0, f);
        (void)dbName(0, f);
        (void)v;
      }
      (void)dbDELETED(0);
      if (dbSkip(0, 1) != 0 || dbEOF(0)) break;
    }
    dbSelect(0);
    xq7CpyToDbf(1, 99999, {}, "copy", "");
    errnum = 0;
    if (dbCopyStruc(0, 0, {}, "into") == 0 && dbOpen(1, "into") == 0) {
      dbSelect(1);
      xq7ApndFmDBF("t", "");
      errnum = 0;
      dbClose(1);
      dbSelect(0);
    }
    dbSkipTo(0, -1);
    if (dbRepl0(0) == 0) {
      for (int f = 0; f < dbCOLS(0); ++f) dbSetVal(0, f, "1");
      dbReplace(0);
    }
    dbAppend(0);
    dbDelete(0);
    dbPack(0);
    int count = 0;
    std::string date;
    dbFileInfo("t.dbf", count, date);
    dbClose(0);
  }
  fuzz::ResetState();
  return 0;
}
