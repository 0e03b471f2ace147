// JOIN TO file FOR condition [FIELDS list].
#include "commands/xq7join.h"

#include "commands/rundb.h"
#include "commands/xq7copy.h"
#include "core/error.h"
#include "db/db.h"
#include "db/dbf.h"
#include "support/misc.h"
#include "vm/opcodes.h"

// A field of the target: where its values come from.
struct JoinField {
  // Work area the values are read from; `field` below is the field's index within this area, not
  // its place in the target.
  int area;
  int field;
  std::string name;  // without area prefix
};

// Resolves the field list; -1 with the error recorded when a name is bad.
static int joinFields(const std::vector<std::string>& names, std::vector<JoinField>& out) {
  // Each name is taken by value, so the upper-casing leaves the caller's list as it was.
  for (std::string name : names) {
    strUpper(name);
    int area = af2a(name);
    if (area == -2) {
      SynErr("AREA");
      return -1;
    }
    std::string fname = af2f(name);
    // A closed area gives -1 without a lookup, so it ends in the same error as an unknown name.
    int f = dbOPEN(area) ? dbFno(area, fname) : -1;
    if (f < 0) {
      SetErr("FIELD CANNOT BE FOUND", fname);
      return -1;
    }
    out.push_back({area, f, fname});
  }
  return 0;
}

// Creates the target with the fields of the list; -1 when it cannot be created.
static int createDbf(DbfTable& out, const std::string& path, const std::string& target,
                     const std::vector<JoinField>& fields) {
  if (dbfCreate(out, path) != 0) {
    SetErr("CANNOT CREATE FILE", target);
    return -1;
  }
  // `dbfFld` numbers fields from 1, while `fldput` in `xq7Join` counts the same list from 0; both
  // follow the order of `fields`.
  for (size_t k = 0; k < fields.size() && k < kDbfMaxFields; ++k) {
    const JoinField& j = fields[k];
    dbfFld(out, static_cast<int>(k) + 1, j.name, dbTyp(j.area, j.field), dbLen(j.area, j.field),
           dbDec(j.area, j.field));
  }
  dbfFld(out, 0, "", ' ', 0, 0);
  return 0;
}

int xq7Join(const std::string& file, const std::string& fortext, const std::vector<std::string>& names) {
  if (!dbOPEN(0)) {
    SetErr("NO DATABASE FILE IN USE", "");
    return -1;
  }
  if (!dbOPEN(1)) {
    SetErr("NO SECONDARY DATABASE FILE IN USE", "");
    return -1;
  }
  std::vector<std::string> list = names;
  if (list.empty()) {
    for (int i = 0; i < dbCOLS(0); ++i) list.push_back(af(0, dbName(0, i)));
    for (int i = 0; i < dbCOLS(1); ++i) list.push_back(af(1, dbName(1, i)));
  }
  std::vector<JoinField> fields;
  if (joinFields(list, fields) != 0) return -1;
  // A table holds 32 fields: a join of more would lose the rest without a word.
  if (fields.size() > static_cast<size_t>(kDbfMaxFields)) {
    SetErr("TOO MANY FIELDS", "");
    return -1;
  }
  RecExpr cond = CompileFor(fortext);
  if (!cond.ok) return -1;
  const std::string target = FnExtDflt(file, ".dbf");
  WholeFile w;
  if (BeginTarget(w, target) != 0) return -1;
  DbfTable out;
  if (createDbf(out, w.path, target, fields) != 0) return -1;
  int r = 0;
  for (dbTop(0); r == 0 && !dbEOF(0); dbSkip(0, 1)) {
    for (dbTop(1); r == 0 && !dbEOF(1); dbSkip(1, 1)) {
      bool holds = CondHolds(cond);
      if (errnum) {
        r = -1;
      } else if (holds) {
        if (TargetAppended(dbfAppend(out), target) != 0) {
          r = -1;
          break;
        }
        for (size_t k = 0; k < fields.size() && k < kDbfMaxFields; ++k)
          fldput(out, static_cast<int>(k), dbVal(fields[k].area, fields[k].field));
        dbfReplace(out);
      }
    }
  }
  r = CloseTarget(out, target, r);
  if (r == 0) r = EndTarget(w, target);
  return r;
}

int OpJoin(int sp, Stack& stk) { return OpWriteTable(sp, stk, xq7Join); }
