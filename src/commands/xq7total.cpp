// TOTAL TO file ON key [FIELDS list].
#include "commands/xq7total.h"

#include <cstdio>
#include <cstdlib>

#include "commands/xq7copy.h"
#include "core/error.h"
#include "core/options.h"
#include "db/db.h"
#include "db/dbf.h"
#include "support/misc.h"
#include "vm/opcodes.h"
#include "vm/values.h"

// Skips the records SET DELETED hides; true while a record is current.
static bool liveRecord() {
  while (!dbEOF(-1) && g_opt[OPT_DELETED] && dbDELETED(-1)) dbSkip(-1, 1);
  return !dbEOF(-1);
}

static void copyFields(DbfTable& out, const std::vector<int>& fields) {
  // Position k in fields is also column k of the target, which the two functions below rely on
  // too.
  for (size_t k = 0; k < fields.size(); ++k) fldput(out, static_cast<int>(k), dbVal(-1, fields[k]));
}

static void sumNumFields(const std::vector<int>& fields, std::vector<double>& sums) {
  // Sums are kept per position in fields; entries of fields that are not numeric stay 0. A blank
  // value counts as 0 with atof.
  for (size_t k = 0; k < fields.size(); ++k)
    if (dbTyp(-1, fields[k]) == 'N') sums[k] += std::atof(dbVal(-1, fields[k]).c_str());
}

// The sums go into the fields in full ("%.17g" reads back as the same double);
// the field then takes them at its width and decimals.
static void updNumFields(DbfTable& out, const std::vector<int>& fields, const std::vector<double>& sums) {
  for (size_t k = 0; k < fields.size(); ++k)
    if (dbTyp(-1, fields[k]) == 'N') fldput(out, static_cast<int>(k), strFmt("%.17g", sums[k]));
}

int xq7Total(const std::string& file, const std::string& key, const std::vector<std::string>& names) {
  int keyf = dbFno(-1, key);
  if (keyf < 0) {
    SetErr("FIELD CANNOT BE FOUND", key);
    return -1;
  }
  // Key and names are checked before BeginTarget, so a bad one leaves the target alone.
  if (FieldsExist(-1, names) != 0) return -1;
  std::vector<int> fields;
  if (names.empty()) {
    for (int i = 0; i < dbCOLS(-1) && i < kDbfMaxFields; ++i) fields.push_back(i);
  } else {
    for (size_t i = 0; i < names.size() && i < kDbfMaxFields; ++i) fields.push_back(dbFno(-1, names[i]));
  }
  const std::string target = FnExtDflt(file, ".dbf");
  WholeFile w;
  if (BeginTarget(w, target) != 0) return -1;
  if (dbCopyStruc(-1, static_cast<int>(names.size()), names, w.path) != 0) {
    SetErr("CANNOT CREATE FILE", target);
    return -1;
  }
  DbfTable out;
  if (dbfOpen(out, w.path) != 0) {
    SetErr("CANNOT CREATE FILE", target);
    return -1;
  }
  int count = 0;
  int r = 0;
  dbTop(-1);
  while (liveRecord()) {
    if (TargetAppended(dbfAppend(out), target) != 0) {
      r = -1;
      break;
    }
    // Fields that are not numeric keep these values, those of the group's first live record;
    // numeric ones are overwritten by the sums.
    copyFields(out, fields);
    std::vector<double> sums(fields.size(), 0.0);
    const std::string group = dbVal(-1, keyf);
    // liveRecord must run first, as it may move to another record. Hidden records are thus neither
    // summed nor able to split a group. Only neighbours are joined: keys A, A, B, A give three
    // records.
    while (liveRecord() && dbVal(-1, keyf) == group) {
      sumNumFields(fields, sums);
      dbSkip(-1, 1);
    }
    updNumFields(out, fields, sums);
    dbfReplace(out);
    ++count;
    if (Talk() && count % 100 == 0) std::printf("%05d RECORDS COPIED\n", count);
  }
  // Runs after a failed append too, while EndTarget follows only on success.
  r = CloseTarget(out, target, r);
  if (r == 0) r = EndTarget(w, target);
  // Reports a remainder or an empty result: 250 groups print 100, 200 and 250, but 200 groups do
  // not print 200 twice.
  if (r == 0 && Talk() && (count == 0 || count % 100 != 0))
    std::printf("%05d RECORDS COPIED\n", count);
  return r;
}

int OpTotal(int sp, Stack& stk) { return OpWriteTable(sp, stk, xq7Total); }
