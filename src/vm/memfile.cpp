// Memory files: one record per variable (an 11-byte name field, a type byte and a
// body by type), then the byte 0x1A. Numbers are kept as six-byte decimals.
#include "vm/memfile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "support/files.h"
#include "support/misc.h"
#include "support/wholefile.h"
#include "support/bcd.h"
#include "vm/inuse.h"
#include "vm/opcodes.h"
#include "vm/values.h"
#include "vm/vars.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr int kNameField = 11;
constexpr int kMaxMemLen = 255;  // lengths are kept in one byte
}  // namespace

static void putBytes(std::FILE* fp, std::initializer_list<int> bytes) {
  for (int b : bytes) std::fputc(b & 0xff, fp);
}

static void memPutN(int len, int dec, const std::string& stored, std::FILE* fp) {
  putBytes(fp, {0xCE, len, 0x16, 0x64, dec});
  std::string b = d2bcd6(std::atof(stored.c_str()));
  std::fwrite(b.data(), 1, b.size(), fp);
}

static void memPutL(const std::string& stored, std::FILE* fp) {
  putBytes(fp, {0xCC, 0x00, 0x02, 0x64, 0x00, (!stored.empty() && stored[0] == 'T') ? 0xFF : 0x00});
}

// A string longer than a length byte can tell is cut, so that the file stays readable.
static void memPutC(const std::string& text, std::FILE* fp) {
  int len = static_cast<int>(text.size() < kMaxMemLen ? text.size() : kMaxMemLen);
  putBytes(fp, {0xC3, len, 0x16, 0x64, 0x00, len});
  std::fwrite(text.data(), 1, static_cast<size_t>(len), fp);
}

// The selection of SAVE and RESTORE: names matching pattern (flag not 0), or the
// names that do not match it (flag 0).
static bool selected(const std::string& name, const std::string& pattern, int flag) {
  int m = IsLike(name, pattern);
  return flag != 0 ? m == 1 : m == 0;
}

int Xq7SaveMem(const std::string& fn, const std::string& pattern, int flag) {
  std::string name = FnExtDflt(fn, ".mem");
  if (TargetInUse(name)) return -2;
  WholeFile w;
  if (WholeBegin(w, OS_MapName(name)) != 0) return -1;
  FilePtr fp(std::fopen(w.path.c_str(), "wb"));
  if (!fp) return -1;
  for (int i = 0; i < VarCount(); i++) {
    std::string vname = VarName(i).value_or("");
    if (!selected(vname, pattern, flag)) continue;
    std::string field = vname.substr(0, kNameField - 1);
    field.resize(kNameField, '\0');
    std::fwrite(field.data(), 1, field.size(), fp.get());
    const std::string& stored = VarGetI2(i, 0, 0);
    switch (VarGetProp(i, VP_TYPE)) {
      case 'N': memPutN(VarGetProp(i, VP_LEN), VarGetProp(i, VP_DEC), stored, fp.get()); break;
      case 'L': memPutL(stored, fp.get()); break;
      default: memPutC(stored, fp.get()); break;
    }
  }
  std::fputc(0x1A, fp.get());
  // A write that failed on the way (a full disk) fails the save, as a failed close does.
  bool failed = std::ferror(fp.get()) != 0;
  if (std::fclose(fp.release()) != 0 || failed) return -1;
  return WholeCommit(w) == 0 ? 0 : -1;
}

static bool readN(std::FILE* fp, unsigned char* b, size_t n) { return std::fread(b, 1, n, fp) == n; }

// Replaces any variable of that name by a plain one holding stored. A name with
// pattern characters releases nothing (it would release other variables too).
// -3 when the variable table is full: the restore stops rather than drop it unseen.
// A variable the selection leaves out (keep false) is read past and not stored.
static int store(bool keep, const std::string& name, const std::string& stored, char typ, int len, int dec) {
  if (!keep) return 0;
  if (name.find_first_of("*?") == std::string::npos) VarDel(name);
  if (int rc = VarPut(name, stored); rc != 0) return rc == RC_FULL ? RC_FULL : 0;
  int v = VarNum(name);
  VarSetProp(v, VP_TYPE, typ);
  VarSetProp(v, VP_LEN, len);
  VarSetProp(v, VP_DEC, dec);
  return 0;
}

static int memGetN(std::FILE* fp, const std::string& name, bool keep) {
  unsigned char b[4], bcd[kBcdLen];
  if (!readN(fp, b, 4) || !readN(fp, bcd, kBcdLen)) return -2;
  return store(keep, name, strFmt("% 22.15e", bcd2d6(bcd)), 'N', b[0], b[3]);
}

static int memGetL(std::FILE* fp, const std::string& name, bool keep) {
  unsigned char b[5];
  if (!readN(fp, b, 5)) return -2;
  return store(keep, name, b[4] != 0 ? "T" : "F", 'L', 1, 0);
}

static int memGetC(std::FILE* fp, const std::string& name, bool keep) {
  unsigned char b[5];
  if (!readN(fp, b, 5)) return -2;
  std::string text(b[0], '\0');
  if (!readN(fp, reinterpret_cast<unsigned char*>(text.data()), text.size())) return -2;
  return store(keep, name, text, 'C', b[0], 0);
}

int Xq7RestoreMem(const std::string& fn, const std::string& pattern, int flag) {
  std::string name = FnExtDflt(fn, ".mem");
  std::string path = OS_MapName(name);
  // A folder, a pipe or a device is no memory file; opening a pipe could wait and
  // reading a device could go on for ever, so such a name is not even opened.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return -5;
  FilePtr fp(std::fopen(path.c_str(), "rb"));
  if (!fp) return -1;
  for (;;) {
    unsigned char hdr[12];
    size_t got = std::fread(hdr, 1, sizeof hdr, fp.get());
    if (std::ferror(fp.get())) return -4;
    if (got == 0 || hdr[0] == 0x1A) return 0;
    if (got < sizeof hdr) return -2;
    size_t len = 0;
    while (len < kNameField && hdr[len] != 0) len++;
    std::string vname(reinterpret_cast<const char*>(hdr), len);
    bool keep = selected(vname, pattern, flag);
    int rc;
    switch (hdr[11] & 0x7f) {
      case 'L': rc = memGetL(fp.get(), vname, keep); break;
      case 'N': rc = memGetN(fp.get(), vname, keep); break;
      default: rc = memGetC(fp.get(), vname, keep); break;
    }
    if (std::ferror(fp.get())) return -4;
    if (rc != 0) return rc;
  }
}

// The operands of SAVE and RESTORE: file name, pattern (upper-cased, as variable
// names are) and selection flag.
struct MemOperands {
  std::string fn, pattern;
  int flag;
};

static MemOperands memOperands(int sp, const Stack& stk) {
  MemOperands o{qs2s(stk[sp - 3]), qs2s(stk[sp - 2]), std::atoi(stk[sp - 1].c_str())};
  strUpper(o.pattern);
  return o;
}

int OpMSave(int sp, Stack& stk) {
  MemOperands o = memOperands(sp, stk);
  if (Xq7SaveMem(o.fn, o.pattern, o.flag) == RC_FAIL) SetErr("SAVE FAILED", "");
  return PopOperands(sp, stk, 3);
}

int OpRestore(int sp, Stack& stk) {
  MemOperands o = memOperands(sp, stk);
  switch (Xq7RestoreMem(o.fn, o.pattern, o.flag)) {
    case -1: SetErr("CANNOT OPEN FILE", ""); break;
    case -2: SetErr("NOT A VALID MEM FILE", ""); break;
    case -3: SetErr("TOO MANY MEMORY VARIABLES", ""); break;
    case -4: SetErr("CANNOT READ FILE", FnExtDflt(o.fn, ".mem")); break;
    case -5: SetErr("FILE DOES NOT EXIST", FnExtDflt(o.fn, ".mem")); break;
    default: break;
  }
  return PopOperands(sp, stk, 3);
}
