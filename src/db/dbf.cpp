// Table files: header, field descriptors and fixed-length records, read and written
// one record at a time through the handle's current record buffer.
#include "db/dbf.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/result.h"
#include "db/dbhooks.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/wholefile.h"

static std::string dbfName(const std::string& name) { return FnExtDflt(name, ".dbf"); }

static long recOffset(const DbfTable& t, int r) {
  return kDbfHeader + static_cast<long>(t.reclen) * (r - 1);
}

// The header's record count, cut to the records the file really holds. A damaged
// header that counts more would put the next appended record far past the end of
// the file, with a gap of empty records before it; the count written back with the
// next change is then the true one.
static int countTheFileHolds(DbfTable& t, int count) {
  if (t.reclen < 1) return count;
  long held = (fcSize(*t.cache) - kDbfHeader) / t.reclen;
  if (held < 0) held = 0;
  return held < count ? static_cast<int>(held) : count;
}

// Records are read and written through the file's cache, which every handle on the
// same file shares: a write through one handle is seen at once through every other
// (a file listing, a copy, the same table in two areas). Unless the table is held,
// every write reaches the file at once, so a process that ends after a command has
// lost nothing.
static size_t readAt(DbfTable& t, long offset, void* bytes, size_t n) {
  return fcRead(*t.cache, fileno(t.fp.get()), offset, bytes, n);
}

// -4 when the bytes did not all get there.
static int writeAt(DbfTable& t, long offset, const void* bytes, size_t n) {
  int rc = dfWrite(*t.cache, t.fp.get(), t.readonly, "dbf-write", offset, bytes, n);
  if (rc != RC_OK) t.failed = 1;
  return rc;
}

static int writeEofMark(DbfTable& t, int afterRecord) {
  const unsigned char mark = 0x1A;
  return writeAt(t, recOffset(t, afterRecord + 1), &mark, 1);
}

// Reads the current record into the buffer; a short read leaves it blank, and no
// record current.
[[gnu::noinline]] static void readRecordAt(DbfTable& t) {
  const size_t n = static_cast<size_t>(t.reclen);
  t.row.resize(n);
  size_t got = t.rno >= 1 ? readAt(t, recOffset(t, t.rno), t.row.data(), n) : 0;
  if (got < n) {
    // What a short read left is no record: keep the buffer blank.
    t.row.assign(n, ' ');
    t.eof = 1;
  } else {
    t.eof = 0;
  }
}

static void readCurrentRecord(DbfTable& t) {
  const size_t n = static_cast<size_t>(t.reclen);
  // The next record of a walk mostly lies in the block the last one came from.
  const unsigned char* p = t.rno >= 1 && t.row.size() == n ? fcPeekRecent(*t.cache, recOffset(t, t.rno), n) : nullptr;
  if (!p) return readRecordAt(t);
  std::memcpy(t.row.data(), p, n);
  t.eof = 0;
}

static int writeCurrentRecord(DbfTable& t) {
  if (t.rno < 1 || t.rno > t.rmax) return 0;
  return writeAt(t, recOffset(t, t.rno), t.row.data(), t.row.size());
}

static int writeHeader(DbfTable& t) {
  unsigned char h[kDbfHeader] = {};
  h[0] = 2;
  h[1] = static_cast<unsigned char>(t.rmax & 0xFF);
  h[2] = static_cast<unsigned char>((t.rmax >> 8) & 0xFF);
  h[6] = static_cast<unsigned char>(t.reclen & 0xFF);
  h[7] = static_cast<unsigned char>((t.reclen >> 8) & 0xFF);
  for (int i = 0; i < t.cols; ++i) {
    unsigned char* d = h + 8 + 16 * i;
    const std::string& nm = t.names[i];
    for (size_t k = 0; k < nm.size() && k < 10; ++k) d[k] = static_cast<unsigned char>(nm[k]);
    d[11] = static_cast<unsigned char>(t.typ[i]);
    d[12] = static_cast<unsigned char>(t.len[i]);
    d[15] = static_cast<unsigned char>(t.dec[i]);
  }
  h[8 + 16 * t.cols] = 0x0D;
  return writeAt(t, 0, h, sizeof h);
}

static int writeHeaderCount(DbfTable& t) {
  unsigned char b[2] = {static_cast<unsigned char>(t.rmax & 0xFF),
                        static_cast<unsigned char>((t.rmax >> 8) & 0xFF)};
  return writeAt(t, 1, b, 2);
}

// The record count as the header holds it now. The same table may be open in two
// work areas: a change of the count made through one handle must not be undone by
// the other, whose count is older (its append would overwrite the other's new
// record, its pack or remove would drop it from the count).
static void syncRecordCount(DbfTable& t) {
  unsigned char b[2];
  if (readAt(t, 1, b, 2) == 2) t.rmax = countTheFileHolds(t, b[0] | (b[1] << 8));
}

static int writeHeaderDate(DbfTable& t) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  unsigned char b[3] = {static_cast<unsigned char>(tm.tm_mday),
                        static_cast<unsigned char>(tm.tm_mon + 1),
                        static_cast<unsigned char>(tm.tm_year % 100)};
  return writeAt(t, 3, b, 3);
}

static unsigned lastLayoutId = 0;

static void layout(DbfTable& t) {
  t.layoutId = ++lastLayoutId;
  int p = 1;
  for (int i = 0; i < t.cols; ++i) {
    t.pos[i] = p;
    p += t.len[i];
  }
  t.reclen = p;
}

static void clearFields(DbfTable& t) {
  t.layoutId = ++lastLayoutId;
  for (int i = 0; i < kDbfMaxFields; ++i) {
    t.names[i].clear();
    t.typ[i] = 'C';
    t.len[i] = 0;
    t.dec[i] = 0;
    t.pos[i] = 0;
  }
}

int dbfCreate(DbfTable& t, const std::string& name) {
  if (t.fp) dbfClose(t);
  std::string fn = dbfName(name);
  DataFile f(std::fopen(OS_MapName(fn).c_str(), "w+b"));
  if (!f) return -2;
  FileCacheRef cache = fcAttach(fileno(f.get()), true);
  if (!cache) return -2;
  t.fp = std::move(f);
  t.cache = std::move(cache);
  t.held = 0;
  t.filename = fn;
  t.rmax = 0;
  t.rno = 1;
  t.eof = 1;
  t.cols = 0;
  t.reclen = 1;
  t.upd_day = t.upd_month = t.upd_year = 0;
  clearFields(t);
  t.row = " ";
  t.modified = 1;
  t.failed = 0;
  if (writeHeader(t) != 0 || writeEofMark(t, 0) != 0) {
    t.modified = 0;
    dbfClose(t);
    return -2;
  }
  return 0;
}

int dbfFld(DbfTable& t, int n, const std::string& name, int type, int width, int decimals) {
  if (!t.fp) return -1;
  if (n > kDbfMaxFields) return -2;
  if (n <= 0) {
    if (writeHeader(t) != 0 || writeEofMark(t, 0) != 0) return RC_WRITE_FAILED;
    return 0;
  }
  std::string nm = name;
  trim(nm);
  strUpper(nm);
  // A descriptor holds width and decimals in one byte each: the record layout in
  // memory must be the one the file describes.
  auto byte = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  t.names[n - 1] = nm;
  t.typ[n - 1] = type;
  t.len[n - 1] = byte(width);
  t.dec[n - 1] = byte(decimals);
  t.rmax = 0;
  t.rno = 1;
  t.eof = 1;
  if (t.cols < n) t.cols = n;
  layout(t);
  t.row.assign(static_cast<size_t>(t.reclen), ' ');
  t.modified = 1;
  return 0;
}

int dbfOpen(DbfTable& t, const std::string& name) {
  if (t.fp) dbfClose(t);
  std::string fn = dbfName(name);
  bool readonly = false;
  DataFile f = dfOpenForUpdate(OS_MapName(fn), readonly);
  if (!f) return RC_FAIL;
  FileCacheRef cache = fcAttach(fileno(f.get()), false);
  if (!cache) return RC_FAIL;
  unsigned char h[kDbfHeader];
  if (fcRead(*cache, fileno(f.get()), 0, h, sizeof h) < sizeof h) return RC_NO_TABLE;
  if (h[0] != 2) return RC_NOT_TABLE;
  t.fp = std::move(f);
  t.readonly = readonly ? 1 : 0;
  t.cache = std::move(cache);
  t.held = 0;
  t.filename = fn;
  t.rmax = h[1] | (h[2] << 8);
  t.upd_day = h[3];
  t.upd_month = h[4];
  t.upd_year = h[5];
  clearFields(t);
  int cols = 0;
  while (cols < kDbfMaxFields) {
    const unsigned char* d = h + 8 + 16 * cols;
    if (d[0] == 0x0D) break;
    std::string nm;
    for (int k = 0; k < 10 && d[k] != 0; ++k) nm += static_cast<char>(d[k]);
    t.names[cols] = nm;
    t.typ[cols] = d[11];
    t.len[cols] = d[12];
    t.dec[cols] = d[15];
    ++cols;
  }
  t.cols = cols;
  layout(t);
  t.rmax = countTheFileHolds(t, t.rmax);
  t.rno = 1;
  t.modified = 0;
  t.failed = 0;
  readCurrentRecord(t);
  return 0;
}

void dbfHold(DbfTable& t) {
  if (!t.fp) return;
  fcHold(*t.cache, fileno(t.fp.get()));
  ++t.held;
}

int dbfClose(DbfTable& t) {
  if (!t.fp) return -1;
  int rc = t.modified && !t.readonly ? writeHeaderDate(t) : 0;
  for (; t.held > 0; --t.held)
    if (fcRelease(*t.cache) != 0) rc = RC_WRITE_FAILED;
  if (t.failed) rc = RC_WRITE_FAILED;
  t.failed = 0;
  clearFields(t);
  t.row.clear();
  t.filename.clear();
  t.fp.reset();
  t.readonly = 0;
  t.stamp = FileStamp{};
  t.kept = KeptShare{};
  t.cache.reset();
  t.cols = 0;
  t.rmax = 0;
  t.rno = 0;
  t.reclen = 1;
  t.eof = 1;
  t.modified = 0;
  return rc;
}

int dbfReplace(DbfTable& t) {
  if (!t.fp) return -1;
  t.modified = 1;
  return writeCurrentRecord(t);
}

// Appends a record holding the given bytes (blanks when they are not a whole record).
static int appendRecord(DbfTable& t, const std::string* image) {
  if (!t.fp) return -1;
  syncRecordCount(t);
  if (t.rmax >= kDbfMaxRecords) return RC_FULL;  // the count would wrap and lose the record
  // The record and the end mark first, the count last: when a write fails the
  // header still counts the records there were, and the table is as before.
  int rmax = t.rmax, rno = t.rno, eof = t.eof;
  std::string row = std::move(t.row);
  ++t.rmax;
  t.rno = t.rmax;
  if (image && image->size() == static_cast<size_t>(t.reclen))
    t.row = *image;
  else
    t.row.assign(static_cast<size_t>(t.reclen), ' ');
  t.modified = 1;
  std::string bytes = t.row + '\x1a';  // the record and the end mark in one write
  if (writeAt(t, recOffset(t, t.rno), bytes.data(), bytes.size()) != 0 || writeHeaderCount(t) != 0) {
    t.rmax = rmax;
    t.rno = rno;
    t.eof = eof;
    t.row = std::move(row);
    return RC_WRITE_FAILED;
  }
  // The new record is current and valid.
  t.eof = 0;
  return 0;
}

int dbfAppend(DbfTable& t) { return appendRecord(t, nullptr); }

int dbfAppendRow(DbfTable& t, const std::string& image) {
  const std::string copy = image;  // the image may be the handle's own buffer
  return appendRecord(t, &copy);
}

int dbfRemove(DbfTable& t) {
  if (!t.fp) return -1;
  syncRecordCount(t);
  if (t.rmax < 1) return -1;
  --t.rmax;
  if (writeHeaderCount(t) != 0) {
    ++t.rmax;
    return RC_WRITE_FAILED;
  }
  t.rno = t.rmax;
  if (t.rno >= 1) {
    readCurrentRecord(t);
  } else {
    t.eof = 1;
  }
  writeEofMark(t, t.rmax);
  t.modified = 1;
  return 0;
}

static int setFlag(DbfTable& t, char flag) {
  if (!t.fp) return -1;
  if (t.row.empty()) return 0;
  char was = t.row[0];
  t.row[0] = flag;
  t.modified = 1;
  if (writeCurrentRecord(t) != 0) {
    t.row[0] = was;
    return RC_WRITE_FAILED;
  }
  return 0;
}

int dbfDelete(DbfTable& t) { return setFlag(t, '*'); }
int dbfRecall(DbfTable& t) { return setFlag(t, ' '); }

static int moveTo(DbfTable& t, int r) {
  t.eof = 1;
  if (r < 1 || r > t.rmax) return -2;
  t.rno = r;
  readCurrentRecord(t);
  return 0;
}

int dbfSkip(DbfTable& t, int n) {
  if (!t.fp) return -1;
  long long r = static_cast<long long>(t.rno) + n;  // any count: SKIP 1E10 is only far
  return moveTo(t, r < 0 ? -1 : r > kDbfMaxRecords + 1 ? kDbfMaxRecords + 1 : static_cast<int>(r));
}

int dbfSkipTo(DbfTable& t, int n) {
  if (!t.fp) return -1;
  if (n == 0) n = 1;
  if (n == -1) n = t.rmax;
  return moveTo(t, n);
}

// The packed table written in place: each kept record moved down, the count last.
// A kill halfway leaves the old count over moved records, so this is only for a
// file that cannot be replaced whole (a folder that takes no new file).
static int packInPlace(DbfTable& t) {
  // The kept records are moved in memory and written in large pieces before the
  // count changes.
  fcHold(*t.cache, fileno(t.fp.get()));
  int kept = 0;
  bool failed = false;
  for (int r = 1; r <= t.rmax && !failed; ++r) {
    t.rno = r;
    readCurrentRecord(t);
    if (t.eof) break;  // records missing from a damaged file end the table
    if (t.row[0] == '*') continue;
    failed = kept + 1 != r && writeAt(t, recOffset(t, kept + 1), t.row.data(), t.row.size()) != 0;
    ++kept;
  }
  // A failed move leaves the count as it was: no kept record is lost, though
  // records after the failure may then stand twice.
  if (fcRelease(*t.cache) != 0 || failed) return RC_WRITE_FAILED;
  int rmax = t.rmax;
  t.rmax = kept;
  t.modified = 1;
  if (writeHeaderCount(t) != 0) {
    t.rmax = rmax;
    return RC_WRITE_FAILED;
  }
  return 0;
}

// The packed table written whole to the temporary w beside the table; the header
// is carried over byte for byte with the new count.
static int packToCopy(DbfTable& t, WholeFile& w) {
  DbfTable out;
  out.fp.reset(std::fopen(w.path.c_str(), "r+b"));
  if (!out.fp) return RC_WRITE_FAILED;
  out.cache = fcAttach(fileno(out.fp.get()), true);
  if (!out.cache) return RC_WRITE_FAILED;
  out.reclen = t.reclen;
  unsigned char h[kDbfHeader];
  if (readAt(t, 0, h, sizeof h) != sizeof h) return RC_WRITE_FAILED;
  const size_t reclen = static_cast<size_t>(t.reclen);
  constexpr size_t kChunk = 64 * 1024;
  std::string in(reclen * std::max<size_t>(1, kChunk / reclen), ' '), buf;
  long at = kDbfHeader;
  int kept = 0, r = 1;
  bool short_read = false;
  while (r <= t.rmax && !short_read) {
    size_t want = std::min(in.size() / reclen, static_cast<size_t>(t.rmax - r + 1));
    size_t got = readAt(t, recOffset(t, r), in.data(), want * reclen) / reclen;
    short_read = got < want;  // records missing from a damaged file end the table
    buf.clear();
    for (size_t i = 0; i < got; ++i)
      if (in[i * reclen] != '*') buf.append(in, i * reclen, reclen);
    if (!buf.empty() && writeAt(out, at, buf.data(), buf.size()) != 0) return RC_WRITE_FAILED;
    at += static_cast<long>(buf.size());
    kept += static_cast<int>(buf.size() / reclen);
    r += static_cast<int>(got);
  }
  h[1] = static_cast<unsigned char>(kept & 0xFF);
  h[2] = static_cast<unsigned char>((kept >> 8) & 0xFF);
  const unsigned char mark = 0x1A;
  if (writeAt(out, at, &mark, 1) != 0 || writeAt(out, 0, h, sizeof h) != 0) return RC_WRITE_FAILED;
  return std::fclose(out.fp.release()) == 0 ? 0 : RC_WRITE_FAILED;
}

// Record 1 current after a pack (none when the table is empty).
static void firstRecordAfterPack(DbfTable& t) {
  t.rno = 1;
  if (t.rmax > 0)
    readCurrentRecord(t);
  else
    t.eof = 1;
}

// False when the table may not be written: opened for reading only, or a file
// that has lost its write permission since. The packed table replaces it only then.
static bool tableTakesWrites(const DbfTable& t) {
  if (t.readonly || (fcntl(fileno(t.fp.get()), F_GETFL) & O_ACCMODE) == O_RDONLY) return false;
  return access(OS_MapName(t.filename).c_str(), W_OK) == 0;
}

int dbfPackBegin(DbfTable& t, WholeFile& w) {
  if (!t.fp) return -1;
  if (!tableTakesWrites(t)) {
    t.failed = 1;
    return RC_WRITE_FAILED;
  }
  syncRecordCount(t);
  int rc = WholeBegin(w, OS_MapName(t.filename)) != 0 ? RC_WRITE_FAILED
           : w.temporary                                 ? packToCopy(t, w)
                                                         : packInPlace(t);
  if (rc != 0) {
    WholeDrop(w);
    t.failed = 1;
  }
  if (!w.temporary) firstRecordAfterPack(t);
  return rc;
}

int dbfPackEnd(DbfTable& t, WholeFile& w, bool syncFolder) {
  if (!t.fp) return -1;
  if (!w.temporary) return 0;  // packed in place
  if (WholeCommit(w, syncFolder) != 0) {
    t.failed = 1;
    firstRecordAfterPack(t);
    return RC_WRITE_FAILED;
  }
  // The handle takes the packed file.
  if (dbfOpen(t, std::string(t.filename)) != 0) return RC_WRITE_FAILED;
  t.modified = 1;
  firstRecordAfterPack(t);
  return 0;
}

int dbfPack(DbfTable& t) {
  WholeFile w;
  int rc = dbfPackBegin(t, w);
  return rc != 0 ? rc : dbfPackEnd(t, w);
}

int dbfPutRaw(DbfTable& t, int r, const std::string& bytes) {
  if (!t.fp) return -1;
  if (r < 1 || bytes.size() != static_cast<size_t>(t.reclen)) return -2;
  t.modified = 1;
  return writeAt(t, recOffset(t, r), bytes.data(), bytes.size());
}

int dbfGetRaw(DbfTable& t, int r, std::string& bytes) {
  if (!t.fp) return -1;
  bytes.assign(static_cast<size_t>(t.reclen), ' ');
  if (r < 1 || readAt(t, recOffset(t, r), bytes.data(), bytes.size()) != bytes.size()) return -2;
  return 0;
}

void dbfForget(DbfTable& t) {
  if (!t.fp) return;
  fcForget(*t.cache, fileno(t.fp.get()));
  syncRecordCount(t);
}

int dbfRecCount(DbfTable& t) {
  if (!t.fp) return 0;
  syncRecordCount(t);
  return t.rmax;
}

int dbfMarkEnd(DbfTable& t) {
  if (!t.fp) return -1;
  t.modified = 1;
  if (writeEofMark(t, t.rmax) != 0) return RC_WRITE_FAILED;
  return fcTruncate(*t.cache, fileno(t.fp.get()), recOffset(t, t.rmax + 1) + 1);
}

int dbfOPEN(const DbfTable& t) { return t.fp ? 1 : 0; }
int dbfEOF(const DbfTable& t) { return t.fp ? t.eof : 1; }
int dbfDELETED(const DbfTable& t) {
  if (!t.fp) return 1;
  return !t.row.empty() && t.row[0] == '*' ? 1 : 0;
}

int fldno(const DbfTable& t, const std::string& name) {
  if (!t.fp) return -1;
  // Names of different lengths differ: most fields are passed over on that alone.
  const size_t len = std::strlen(name.c_str());
  for (int i = 0; i < t.cols; ++i)
    if (std::strlen(t.names[i].c_str()) == len && strcasecmp(t.names[i].c_str(), name.c_str()) == 0) return i;
  return -1;
}

std::string fldraw(const DbfTable& t, int field) {
  if (!t.fp || field < 0 || field >= t.cols) return "";
  return t.row.substr(static_cast<size_t>(t.pos[field]), static_cast<size_t>(t.len[field]));
}

std::string fldget(const DbfTable& t, int field) {
  std::string v = fldraw(t, field);
  size_t z = v.find('\0');
  if (z != std::string::npos) v.resize(z);
  return v;
}

// In decimal notation only: "nan", "inf" and hexadecimal are no numbers here.
double leadingNumber(const std::string& s) {
  size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      i = j;
    }
  }
  std::string_view num(s.data() + start, i - start);
  if (num[0] == '+') num.remove_prefix(1);
  double x = 0;
  auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), x);
  if (ec == std::errc() && end == num.data() + num.size()) return x;
  return std::strtod(s.substr(start, i - start).c_str(), nullptr);  // too large or too small
}

// True when a text is already what "%*.*f" makes of its own value at this width
// and decimals: right-aligned, an optional minus before a non-zero number, digits
// without a leading zero, the point and exactly the decimals, and at most 15
// significant digits (so that the double read from it gives the same digits back).
// A number copied from a field of the same width and decimals is such a text.
static bool isFieldNumberText(const std::string& s, int width, int decimals) {
  const size_t n = s.size();
  if (n != static_cast<size_t>(width)) return false;
  auto digit = [&](size_t i) { return i < n && s[i] >= '0' && s[i] <= '9'; };
  size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  bool minus = i < n && s[i] == '-';
  if (minus) ++i;
  const size_t whole = i;
  while (digit(i)) ++i;
  if (i == whole || (i - whole > 1 && s[whole] == '0')) return false;
  if (decimals > 0) {
    if (i >= n || s[i] != '.') return false;
    const size_t frac = ++i;
    while (digit(i)) ++i;
    if (i - frac != static_cast<size_t>(decimals)) return false;
  }
  if (i != n) return false;
  size_t significant = 0;
  for (size_t k = whole; k < n; ++k)
    if (s[k] != '.' && (significant > 0 || s[k] != '0')) ++significant;
  return significant <= 15 && !(minus && significant == 0);
}

// The text of a number in a numeric field: exactly the field's width, or as many
// "*"s when the number with all its decimals does not fit. A number is never cut
// to fewer decimals or digits, which would store another value.
static std::string numText(const std::string& value, int width, int decimals) {
  if (isFieldNumberText(value, width, decimals)) return value;
  double x = leadingNumber(value);
  std::string s = std::isfinite(x) ? fixedText(x, width, decimals) : std::string();
  if (s.empty() || s.size() > static_cast<size_t>(width)) return std::string(static_cast<size_t>(width), '*');
  return s;
}

int fldput(DbfTable& t, int field, const std::string& value) {
  if (!t.fp || field < 0 || field >= t.cols) return -1;
  const size_t w = static_cast<size_t>(t.len[field]);
  std::string s;
  if (t.typ[field] == 'N') {
    s = numText(value, t.len[field], t.dec[field]);
  } else {
    size_t z = value.find('\0');
    s = value.substr(0, std::min(z, w));
  }
  s.resize(w, ' ');
  t.row.replace(static_cast<size_t>(t.pos[field]), w, s);
  return 0;
}

int dbfDispStruc(const DbfTable& t) {
  if (!t.fp) return -1;
  dbReport("STRUCTURE FOR FILE:  %s\n", t.filename.c_str());
  dbReport("NUMBER OF RECORDS:   %05d\n", t.rmax);
  dbReport("DATE OF LAST UPDATE: %02d/%02d/%02d\n", t.upd_day, t.upd_month, t.upd_year);
  dbReport("PRIMARY USE DATABASE\n");
  dbReport("FLD       NAME      TYPE WIDTH   DEC\n");
  for (int i = 0; i < t.cols; ++i) {
    dbReport("%03d     %-10s   %c    %03d", i + 1, t.names[i].c_str(), t.typ[i], t.len[i]);
    if (t.dec[i] > 0) dbReport("    %03d", t.dec[i]);
    dbReport("\n");
  }
  dbReport("** TOTAL **             %05d\n", t.reclen);
  return 0;
}
