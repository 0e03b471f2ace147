// The memory-variable table: creation, element access, properties, name patterns
// and release; and the handlers CLEAR MEMORY, RELEASE and DISPLAY MEMORY.
#include "vm/vars.h"

#include <cstdlib>
#include <vector>

#include "support/misc.h"
#include "vm/console.h"
#include "vm/opcodes.h"
#include "vm/values.h"

namespace {
// An element: a stored text, or a number whose text is formed when asked for.
struct Elem {
  std::string text;
  double raw = 0, num = 0;  // isNum: the number the text is written from, and its read-back value
  bool isNum = false, hasText = true;
};

struct MemVar {
  std::string name;
  std::vector<Elem> values;  // row by row
  int prop[VP_COUNT] = {};
};
}  // namespace

static std::vector<MemVar> sym;
static const std::string kEmpty;

// Arrays larger than this are refused as the full table is.
constexpr long kMaxElements = 1L << 20;

int VarCount() { return static_cast<int>(sym.size()); }

int VarNum(std::string_view name) {
  for (size_t i = 0; i < sym.size(); ++i)
    if (sym[i].name == name) return static_cast<int>(i);
  return -1;
}

std::optional<std::string> VarName(int index) {
  if (index < 0 || index >= VarCount()) return std::nullopt;
  return sym[static_cast<size_t>(index)].name;
}

int VarDim(const std::string& name, int rows, int columns) {
  if (name.find('.') != std::string::npos) return -4;
  if (VarNum(name) >= 0) return -1;
  if (VarCount() >= kMaxVars) return -3;
  if (rows < 1) rows = 1;
  if (columns < 1) columns = 1;
  if (static_cast<long>(rows) * columns > kMaxElements) return -3;
  MemVar v;
  v.name = name;
  v.values.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), Elem());
  v.prop[VP_ROWS] = rows;
  v.prop[VP_COLS] = columns;
  v.prop[VP_TYPE] = 'C';
  sym.push_back(std::move(v));
  return VarCount() - 1;
}

int VarClear() {
  sym.clear();
  return 0;
}

int VarGetProp(int index, int p) {
  if (index < 0 || index >= VarCount() || p < 0 || p >= VP_COUNT) return -1;
  return sym[static_cast<size_t>(index)].prop[p];
}

int VarSetProp(int index, int p, int value) {
  if (index < 0 || index >= VarCount() || p < 0 || p >= VP_COUNT) return -1;
  sym[static_cast<size_t>(index)].prop[p] = value;
  return 0;
}

// The position of element (r, c) in the values, or -1 outside the dimensions.
static long elemAt(const MemVar& v, int r, int c) {
  if (r < 0 || c < 0 || r >= v.prop[VP_ROWS] || c >= v.prop[VP_COLS]) return -1;
  return static_cast<long>(r) * v.prop[VP_COLS] + c;
}

// The element (r, c) of variable index, or null with the error code in rc.
static Elem* elemRef(int index, int r, int c, int& rc) {
  rc = -1;
  if (index < 0 || index >= VarCount()) return nullptr;
  MemVar& v = sym[static_cast<size_t>(index)];
  long at = elemAt(v, r, c);
  rc = -2;
  if (at < 0) return nullptr;
  rc = 0;
  return &v.values[static_cast<size_t>(at)];
}

int VarPutI2(int index, int r, int c, std::string_view text) {
  int rc;
  Elem* e = elemRef(index, r, c, rc);
  if (e) *e = Elem{std::string(text)};
  return rc;
}

// The index of the variable to store into, created as a plain variable when new.
static int storeTarget(const std::string& name, int r, int c) {
  if (name.find('.') != std::string::npos) return -4;
  int v = VarNum(name);
  if (v < 0) {
    if (r != 0 || c != 0) return -1;
    v = VarDim(name, 1, 1);
  }
  return v;
}

int VarPutS2(const std::string& name, int r, int c, std::string_view text) {
  int v = storeTarget(name, r, c);
  return v < 0 ? v : VarPutI2(v, r, c, text);
}

int VarPutNumS2(const std::string& name, int r, int c, double x) {
  int v = storeTarget(name, r, c);
  if (v < 0) return v;
  int rc;
  Elem* e = elemRef(v, r, c, rc);
  if (e) {
    e->text.clear();
    e->raw = x;
    e->num = Round16(x);
    e->isNum = true;
    e->hasText = false;
  }
  return rc;
}

bool VarGetNumI2(int index, int r, int c, double& raw, double& num) {
  int rc;
  const Elem* e = elemRef(index, r, c, rc);
  if (!e || !e->isNum) return false;
  raw = e->raw;
  num = e->num;
  return true;
}

int VarPut(const std::string& name, std::string_view text) { return VarPutS2(name, 0, 0, text); }

const std::string& VarGetI2(int index, int r, int c) {
  int rc;
  Elem* e = elemRef(index, r, c, rc);
  if (!e) return kEmpty;
  if (!e->hasText) {
    char buf[32];
    e->text.assign(buf, static_cast<size_t>(NumText(e->raw, buf)));
    e->hasText = true;
  }
  return e->text;
}

const std::string& VarGetS2(std::string_view name, int r, int c) { return VarGetI2(VarNum(name), r, c); }

const std::string& VarGet(std::string_view name) { return VarGetS2(name, 0, 0); }

int IsLike(std::string_view name, std::string_view pattern) {
  size_t i = 0, k = 0;
  for (; i < name.size() && k < pattern.size(); ++i, ++k) {
    if (pattern[k] == '*') return 1;
    if (pattern[k] != '?' && pattern[k] != name[i]) return 0;
  }
  if (i < name.size()) return 0;
  for (; k < pattern.size(); ++k)
    if (pattern[k] != '?' && pattern[k] != '*') return 0;
  return 1;
}

// Releases every variable whose match against the pattern equals want.
static void release(std::string_view pattern, int want) {
  std::vector<MemVar> kept;
  for (MemVar& v : sym)
    if (IsLike(v.name, pattern) != want) kept.push_back(std::move(v));
  sym = std::move(kept);
}

int VarDel(std::string_view pattern) {
  release(pattern, 1);
  return 0;
}

int VarDelExcept(std::string_view pattern) {
  release(pattern, 0);
  return 0;
}

int OpClMem(int, Stack&) {
  VarClear();
  return 0;
}

int OpRelease(int sp, Stack& stk) {
  int n = N_Trunc(stk[sp - 1]);
  if (n < 0 || 2 * n + 1 > sp) {
    IntErr("1");
    return 0;
  }
  for (int k = 0; k < n; ++k) {
    std::string& pattern = stk[sp - 1 - 2 * n + 2 * k];
    const std::string& flag = stk[sp - 2 * n + 2 * k];
    strUpper(pattern);
    if (std::atoi(flag.c_str()) != 0)
      VarDel(pattern);
    else
      VarDelExcept(pattern);
  }
  return PopOperands(sp, stk, 2 * n + 1);
}

int OpDspMem(int, Stack&) {
  long bytes = 0;
  for (int i = 0; i < VarCount(); ++i) {
    const MemVar& v = sym[static_cast<size_t>(i)];
    char typ = static_cast<char>(v.prop[VP_TYPE]);
    outcol = 0;
    SayTxt(0, strFmt("%-10.10s  (%c)  ", v.name.c_str(), typ));
    SayVal(-1, GetV(v.name, 0, 0));
    SayNL();
    bytes += typ == 'L' ? 2 : typ == 'N' ? 7 : v.prop[VP_LEN] + 1;
  }
  SayTxt(0, strFmt("** TOTAL **     %02d VARIABLES USED  %05ld BYTES USED", VarCount(), bytes));
  SayNL();
  return 0;
}
