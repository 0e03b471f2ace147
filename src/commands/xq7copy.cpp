// COPY TO (table, text file, structure) and APPEND FROM (table, text file).
#include "commands/xq7copy.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "commands/rundb.h"
#include "core/error.h"
#include "core/options.h"
#include "core/result.h"
#include "db/db.h"
#include "db/dbf.h"
#include "db/sdf.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/wholefile.h"
#include "vm/inuse.h"
#include "vm/opcodes.h"
#include "vm/values.h"

int OpdInt(const std::string& text) { return static_cast<int>(std::atof(text.c_str())); }

int FieldsExist(int area, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (dbFno(area, name) < 0) {
      SetErr("FIELD CANNOT BE FOUND", name);
      return -1;
    }
  }
  return 0;
}

int BeginTarget(WholeFile& w, const std::string& target) {
  if (TargetInUse(target)) return -1;
  if (WholeBegin(w, OS_MapName(target)) == 0) return 0;
  SetErr("CANNOT CREATE FILE", target);
  return -1;
}

int EndTarget(WholeFile& w, const std::string& target) {
  if (WholeCommit(w) == 0) return 0;
  SetErr("CANNOT WRITE FILE", target);
  return -1;
}

int TargetAppended(int rc, const std::string& target) {
  if (rc == 0) return 0;
  SetErr(rc == RC_WRITE_FAILED ? "CANNOT WRITE FILE" : "TOO MANY RECORDS", target);
  return -1;
}

int CloseTarget(DbfTable& out, const std::string& target, int r) {
  if (dbfClose(out) != RC_WRITE_FAILED || r < 0) return r;
  SetErr("CANNOT WRITE FILE", target);
  return -1;
}

int OpWriteTable(int sp, Stack& stk, TableWriter write) {
  int n = OpdInt(stk[sp - 1]);
  if (!OpdCheck(sp, n, 3)) return 0;
  if (DbChk()) write(qs2s(stk[sp - 3 - n]), stk[sp - 2 - n], OpdNames(stk, sp - 1, n));
  return PopOperands(sp, stk, n + 3);
}

// Field indexes of the selected table for a FIELDS list (all fields when empty).
static std::vector<int> fieldList(const std::vector<std::string>& names) {
  std::vector<int> fields;
  if (names.empty()) {
    for (int i = 0; i < dbCOLS(-1); ++i) fields.push_back(i);
  } else {
    for (const std::string& name : names) fields.push_back(dbFno(-1, name));
  }
  return fields;
}

// Blanks, tabs, CRs and LFs removed at both ends.
static std::string trimBoth(const std::string& s) {
  std::string t = s;
  trim(t);
  return std::string(dlb(t));
}

std::string SdfLine(const std::vector<int>& fields, const std::string& sep) {
  std::string line;
  bool first = true;
  for (int f : fields) {
    if (!first) line += sep;
    first = false;
    std::string v = dbRaw(-1, f);  // as stored, zero bytes included
    if (sep == ",") {
      v = trimBoth(v);
      if (dbTyp(-1, f) == 'C') v = s2qs(v);
    }
    line += v;
  }
  return line;
}

// The walk of both copies: calls put for every record of the scope that passes
// FOR and SET DELETED. The count copied, or -1 when the walk stopped on an error
// (put records its own).
static int copyWalk(int start, int count, const RecExpr& cond, const std::function<int()>& put) {
  int copied = 0;
  ScopedWalk(cond, start, count, [&] {
    if (g_opt[OPT_DELETED] && dbDELETED(-1)) return;
    if (put() == 0) ++copied;
  });
  return errnum ? -1 : copied;
}

void SayCopied(int copied) {
  if (Talk()) std::printf("%05d RECORD(S) COPIED\n", copied);
}

int CopyToDbfAt(int start, int count, const std::vector<std::string>& names, const std::string& target,
                const std::string& path, const std::string& fortext) {
  RecExpr cond = CompileFor(fortext);
  if (!cond.ok) return -1;
  std::vector<int> fields = fieldList(names);
  DbfTable out;
  if (dbfCreate(out, path) != 0) {
    SetErr("CANNOT CREATE FILE", target);
    return -1;
  }
  for (size_t k = 0; k < fields.size(); ++k) {
    int f = fields[k];
    dbfFld(out, static_cast<int>(k) + 1, dbName(-1, f), dbTyp(-1, f), dbLen(-1, f), dbDec(-1, f));
  }
  dbfFld(out, 0, "", ' ', 0, 0);
  dbfHold(out);  // the records are written when the copy is complete
  int copied = copyWalk(start, count, cond, [&]() {
    // The record is filled first and then appended whole: one write for it.
    out.row.assign(static_cast<size_t>(out.reclen), ' ');
    for (size_t k = 0; k < fields.size(); ++k) fldput(out, static_cast<int>(k), dbVal(-1, fields[k]));
    return TargetAppended(dbfAppendRow(out, out.row), target);
  });
  return CloseTarget(out, target, copied);
}

int xq7CpyToDbf(int start, int count, const std::vector<std::string>& names, const std::string& file,
                const std::string& fortext) {
  if (FieldsExist(-1, names) != 0) return -1;
  const std::string target = FnExtDflt(file, ".dbf");
  WholeFile w;
  if (BeginTarget(w, target) != 0) return -1;
  int copied = CopyToDbfAt(start, count, names, target, w.path, fortext);
  if (copied < 0 || EndTarget(w, target) != 0) return -1;
  SayCopied(copied);
  return 0;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TextFile = std::unique_ptr<std::FILE, FileCloser>;

int xq7CpyToSdf(int start, int count, const std::vector<std::string>& names, const std::string& file,
                const std::string& fortext, const std::string& sep) {
  if (FieldsExist(-1, names) != 0) return -1;
  RecExpr cond = CompileFor(fortext);
  if (!cond.ok) return -1;
  std::vector<int> fields = fieldList(names);
  WholeFile w;
  if (BeginTarget(w, file) != 0) return -1;
  TextFile out(std::fopen(w.path.c_str(), "w"));
  if (!out) {
    SetErr("CANNOT CREATE FILE", file);
    return -1;
  }
  int copied = copyWalk(start, count, cond, [&]() {
    std::string line = SdfLine(fields, sep) + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out.get()) == line.size()) return 0;
    SetErr("CANNOT WRITE FILE", file);
    return -1;
  });
  bool failed = std::ferror(out.get()) != 0;
  if ((std::fclose(out.release()) != 0 || failed) && copied >= 0) {
    SetErr("CANNOT WRITE FILE", file);
    return -1;
  }
  if (copied < 0 || EndTarget(w, file) != 0) return -1;
  SayCopied(copied);
  return 0;
}

// Ends a record filled for APPEND FROM: added when FOR holds, given up otherwise.
// 1 added, 0 given up, -1 on an error of the condition or a failed write.
static int addIfHolds(const RecExpr& cond) {
  if (CondHolds(cond)) return dbAddNewRec(-1) == 0 ? 1 : -1;
  dbDropNewRec(-1);
  return errnum ? -1 : 0;
}

// Begins the next record of APPEND FROM; false with the error recorded when the
// table is full.
static bool beginNewRecord() {
  if (dbNewRec(-1) == 0) return true;
  SetErr("TOO MANY RECORDS", dbFILENAME(-1));
  return false;
}

// Stores a text read from a file into a field exactly as it is (no unquoting).
static void setRaw(int field, const std::string& text) { dbSetVal(-1, field, s2qs(text)); }

static void sayAdded(int added) {
  if (Talk()) std::printf("%05d RECORD(S) ADDED\n", added);
}

int xq7ApndFmDBF(const std::string& file, const std::string& fortext) {
  const std::string source = FnExtDflt(file, ".dbf");
  DbfTable src;
  if (dbfOpen(src, source) != 0) {
    SetErr("FILE DOES NOT EXIST", source);
    return -1;
  }
  RecExpr cond = CompileFor(fortext);
  if (!cond.ok) {
    dbfClose(src);
    return -1;
  }
  // Source field of each field of the selected table, -1 when it has none.
  std::vector<int> from;
  for (int i = 0; i < dbCOLS(-1); ++i) from.push_back(fldno(src, dbName(-1, i)));
  int added = 0;
  int r = 0;
  for (; !dbfEOF(src); dbfSkip(src, 1)) {
    if (dbfDELETED(src)) continue;
    if (!beginNewRecord()) {
      r = -1;
      break;
    }
    for (size_t i = 0; i < from.size(); ++i)
      if (from[i] >= 0) setRaw(static_cast<int>(i), fldget(src, from[i]));
    int kept = addIfHolds(cond);
    if (kept < 0) {
      r = -1;
      break;
    }
    added += kept;
  }
  dbfClose(src);
  if (r == 0) sayAdded(added);
  return r;
}

// Reads one whole line, ended by LF, CR or CR LF alike; false at the end of the file.
static bool readWholeLine(std::FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF && c != '\n' && c != '\r') line += static_cast<char>(c);
  if (c == '\r') {
    int next = std::fgetc(f);
    if (next != '\n' && next != EOF) std::ungetc(next, f);
  }
  return c != EOF || !line.empty();
}

// Looks at the start of the first line for a byte-order mark: UTF-8's is taken
// off; false for UTF-16 text, whose every other byte would go into the fields.
static bool takeByteMark(std::string& line) {
  if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  return line.compare(0, 2, "\xFF\xFE") != 0 && line.compare(0, 2, "\xFE\xFF") != 0;
}

// Cuts a line laid out the way COPY TO ... DELIMITED WITH a separator other than
// "," writes it for the selected table (every field at its full width, the
// separator between each two) at those places into parts, so that a blank
// separator, and blanks around or inside the fields, come back as written.
// False for a line laid out otherwise.
static bool cutLayout(const std::string& line, const std::string& sep, std::vector<std::string>& parts) {
  const int cols = dbCOLS(-1);
  if (sep == "," || cols < 1) return false;
  size_t want = static_cast<size_t>(cols - 1) * sep.size();
  for (int i = 0; i < cols; ++i) want += static_cast<size_t>(dbLen(-1, i));
  if (line.size() != want) return false;
  parts.clear();
  for (size_t at = 0, i = 0; i < static_cast<size_t>(cols); ++i) {
    if (i > 0) {
      if (line.compare(at, sep.size(), sep) != 0) return false;
      at += sep.size();
    }
    size_t len = static_cast<size_t>(dbLen(-1, static_cast<int>(i)));
    parts.push_back(line.substr(at, len));
    at += len;
  }
  return true;
}

int xq7ApndFmSdf(const std::string& file, const std::string& sep, const std::string& fortext) {
  const std::string source = FnExtDflt(file, ".txt");
  TextFile in(std::fopen(OS_MapName(source).c_str(), "r"));
  if (!in) {
    SetErr("FILE DOES NOT EXIST", source);
    return -1;
  }
  RecExpr cond = CompileFor(fortext);
  if (!cond.ok) return -1;
  const int cols = dbCOLS(-1);
  int added = 0;
  std::string line;
  std::vector<std::string> parts;
  for (bool first = true; readWholeLine(in.get(), line) || std::ferror(in.get()); first = false) {
    if (std::ferror(in.get())) {
      SetErr("CANNOT READ FILE", source);  // the records read so far stay
      return -1;
    }
    if (first && !takeByteMark(line)) {
      SetErr("CANNOT READ UTF16 FILE", source);
      return -1;
    }
    if (!beginNewRecord()) return -1;
    if (!sep.empty() && cutLayout(line, sep, parts)) {
      for (int i = 0; i < cols; ++i) setRaw(i, parts[static_cast<size_t>(i)]);
    } else if (!sep.empty()) {
      int n = getCSV(line, sep, kDbfMaxFields, parts);
      for (int i = 0; i < cols && i < n; ++i) {
        const std::string& p = parts[i];
        // A quoted piece loses its quotes once; any other piece is stored as it is.
        bool quoted = !p.empty() && is_string(p) == static_cast<int>(p.size());
        setRaw(i, quoted ? qs2s(p) : p);
      }
    } else {
      for (int i = 0; i < cols; ++i) {
        size_t off = static_cast<size_t>(dbPos(-1, i) - 1);
        if (off >= line.size()) break;
        setRaw(i, line.substr(off, static_cast<size_t>(dbLen(-1, i))));
      }
    }
    int kept = addIfHolds(cond);
    if (kept < 0) return -1;
    added += kept;
  }
  sayAdded(added);
  return 0;
}

std::vector<std::string> OpdNames(Stack& stk, int at, int n) {
  std::vector<std::string> names;
  for (int i = at - n; i < at; ++i) names.push_back(stk[i]);
  return names;
}

bool OpdCheck(int sp, int n, int fixed) {
  if (n < 0 || n + fixed > sp) {
    IntErr("STACK");
    return false;
  }
  return true;
}

int OpCpyXq7(int sp, Stack& stk) {
  int n = OpdInt(stk[sp - 4]);
  if (!OpdCheck(sp, n, 7)) return 0;
  if (DbChk()) {
    const std::string file = qs2s(stk[sp - 7 - n]);
    int start = OpdInt(stk[sp - 6 - n]);
    int count = OpdInt(stk[sp - 5 - n]);
    std::vector<std::string> names = OpdNames(stk, sp - 4, n);
    const std::string& fortext = stk[sp - 3];
    std::string flag = qs2s(stk[sp - 2]);
    std::string sep = qs2s(stk[sp - 1]);
    if (!flag.empty() && (flag[0] == 'Y' || flag[0] == 'y'))
      xq7CpyToSdf(start, count, names, file, fortext, sep);
    else
      xq7CpyToDbf(start, count, names, file, fortext);
  }
  return PopOperands(sp, stk, n + 7);
}

int OpCpyDef(int sp, Stack& stk) {
  int n = OpdInt(stk[sp - 1]);
  if (!OpdCheck(sp, n, 2)) return 0;
  if (DbChk()) {
    const std::string file = qs2s(stk[sp - 2 - n]);
    std::vector<std::string> names = OpdNames(stk, sp - 1, n);
    const std::string target = FnExtDflt(file, ".dbf");
    WholeFile w;
    if (FieldsExist(-1, names) == 0 && BeginTarget(w, target) == 0) {
      if (dbCopyStruc(-1, n, names, w.path) == RC_CANNOT_CREATE)
        SetErr("CANNOT CREATE FILE", target);
      else
        EndTarget(w, target);
    }
  }
  return PopOperands(sp, stk, n + 2);
}

int OpApndDbf(int sp, Stack& stk) {
  if (DbChk()) xq7ApndFmDBF(qs2s(stk[sp - 2]), stk[sp - 1]);
  return PopOperands(sp, stk, 2);
}

int OpApndSdf(int sp, Stack& stk) {
  if (DbChk()) xq7ApndFmSdf(qs2s(stk[sp - 3]), qs2s(stk[sp - 2]), stk[sp - 1]);
  return PopOperands(sp, stk, 3);
}
