// UPDATE FROM file ON key [ADD list] [REPLACE list WITH list].
#include "commands/xq7update.h"

#include <cstdlib>
#include <cstring>

#include "commands/xq7copy.h"
#include "core/error.h"
#include "db/db.h"
#include "db/dbf.h"
#include "support/misc.h"
#include "vm/opcodes.h"
#include "vm/values.h"

int CompareKeys(char type, const std::string& m, const std::string& t) {
  if (type == 'N') {
    double x = std::atof(m.c_str()), y = std::atof(t.c_str());
    return x < y ? -1 : x > y ? 1 : 0;
  }
  std::string a = m, b = t;
  trim(a);
  trim(b);
  return std::strcmp(a.c_str(), b.c_str());
}

// Checks that every name is a field of the FROM file.
static int fromFieldsExist(const DbfTable& from, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (fldno(from, name) < 0) {
      SetErr("FIELD CANNOT BE FOUND", name);
      return -1;
    }
  }
  return 0;
}

static void doAdds(int area, const DbfTable& from, const std::vector<std::string>& adds) {
  for (const std::string& name : adds) {
    int m = dbFno(area, name), t = fldno(from, name);
    if (m < 0 || t < 0) continue;
    double sum = std::atof(dbVal(area, m).c_str()) + std::atof(fldget(from, t).c_str());
    // In full: a numeric field takes the sum at its width and decimals.
    std::string text = dbTyp(area, m) == 'N' ? strFmt("%.17g", sum) : fixedText(sum, 1, 0);
    dbSetVal(area, m, s2qs(text));
  }
}

static void doReplaces(int area, const DbfTable& from, const std::vector<std::string>& repls,
                        const std::vector<std::string>& withs) {
  for (size_t k = 0; k < repls.size() && k < withs.size(); ++k) {
    int m = dbFno(area, repls[k]), t = fldno(from, withs[k]);
    // The value is stored as it stands in the file, never unquoted.
    if (m >= 0 && t >= 0) dbSetVal(area, m, s2qs(fldget(from, t)));
  }
}

int xq7Update(int area, const std::string& file, const std::string& key, const std::vector<std::string>& adds,
              const std::vector<std::string>& repls, const std::vector<std::string>& withs) {
  int mkey = dbFno(area, key);
  if (mkey < 0) {
    SetErr("VARIABLE CANNOT BE FOUND", key);
    return -1;
  }
  const std::string name = FnExtDflt(file, ".dbf");
  DbfTable from;
  if (dbfOpen(from, name) != 0) {
    SetErr("BAD FILE NAME", name);
    return -1;
  }
  int tkey = fldno(from, key);
  if (tkey < 0) {
    SetErr("VARIABLE CANNOT BE FOUND", key);
  } else if (FieldsExist(area, adds) == 0 && fromFieldsExist(from, adds) == 0 && FieldsExist(area, repls) == 0) {
    fromFieldsExist(from, withs);
  }
  if (errnum) {
    dbfClose(from);
    return -1;
  }
  const char type = dbTyp(area, mkey);
  dbTop(area);
  while (!dbEOF(area) && !dbfEOF(from)) {
    int c = CompareKeys(type, dbVal(area, mkey), fldget(from, tkey));
    if (c == 0) {
      dbRepl0(area);
      doAdds(area, from, adds);
      doReplaces(area, from, repls, withs);
      if (dbReplace(area) != 0) break;  // a failed write stops the update there
      dbfSkip(from, 1);
    } else if (c < 0) {
      dbSkip(area, 1);
    } else {
      dbfSkip(from, 1);
    }
  }
  dbfClose(from);
  return 0;
}

int OpUpdate(int sp, Stack& stk) {
  // From the top: W WITH names, R REPLACE names, A ADD names, the key, the file.
  int w = OpdInt(stk[sp - 1]);
  if (!OpdCheck(sp, w, 2)) return 0;
  int at_r = sp - 2 - w;
  int r = OpdInt(stk[at_r]);
  if (!OpdCheck(at_r, r, 1)) return 0;
  int at_a = at_r - 1 - r;
  int a = OpdInt(stk[at_a]);
  if (!OpdCheck(at_a, a, 2)) return 0;
  if (DbChk()) {
    xq7Update(-1, qs2s(stk[at_a - a - 2]), stk[at_a - a - 1], OpdNames(stk, at_a, a), OpdNames(stk, at_r, r),
              OpdNames(stk, sp - 1, w));
  }
  return PopOperands(sp, stk, a + r + w + 5);
}
