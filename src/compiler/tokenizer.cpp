// The tokenizer: strings, numbers, identifiers, word operators, single-character
// operators and line feeds; keywords are marked afterwards.
#include "compiler/tokenizer.h"

#include <strings.h>

#include "support/misc.h"

static bool isDigit(char c) { return c >= '0' && c <= '9'; }
static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// The length counts both outer quotes and any doubled ones: "a""b" gives 6. The token text
// therefore keeps its quotes as written.
int txtIsSTR(std::string_view s) {
  if (s.empty() || s[0] != '"') return 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] != '"') continue;
    if (i + 1 < s.size() && s[i + 1] == '"') {
      ++i;  // a doubled quote stays inside the string
      continue;
    }
    return static_cast<int>(i + 1);
  }
  return 0;  // never closed: no string
}

static size_t skipDigits(std::string_view s, size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// For 12.5E+3 the index goes to 2, past the point to 4, and past the signed exponent to 7. For 12E
// it stays at 2, and the E starts the next token. A leading sign or point is not part of the
// number.
int txtIsNUM(std::string_view s) {
  if (s.empty() || !isDigit(s[0])) return 0;
  size_t i = skipDigits(s, 0);
  if (i < s.size() && s[i] == '.') i = skipDigits(s, i + 1);
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    size_t k = i + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    // The exponent belongs to the number only when it has digits.
    if (k < s.size() && isDigit(s[k])) i = skipDigits(s, k);
  }
  return static_cast<int>(i);
}

// Points and colons continue a name, so A:B is one token while A :B is three.
int txtIsID(std::string_view s) {
  if (s.empty() || !isLetter(s[0])) return 0;
  size_t i = 1;
  while (i < s.size() && (isLetter(s[i]) || isDigit(s[i]) || s[i] == '.' || s[i] == ':')) ++i;
  return static_cast<int>(i);
}

int txtIsOP(std::string_view s) {
  static const char* const words[] = {".AND.", ".OR.", ".NOT."};
  if (s.empty() || s[0] != '.') return 0;
  for (const char* w : words) {
    // The size test must precede the comparison, because a string_view need not end in a zero byte
    // and strncasecmp could otherwise read past it.
    size_t n = std::char_traits<char>::length(w);
    if (s.size() >= n && strncasecmp(s.data(), w, n) == 0) return static_cast<int>(n);
  }
  return 0;
}

// Sorted for the binary search of findndx.
static const char* const kKeywords[] = {
    "ABS",   "ALL",  "ASC",    "CHR",   "COLOR", "DATE", "DELETED", "DIR",   "EOF",   "FOR",   "FREEFILE", "INKEY",
    "INSTR", "INT",  "LCASE",  "LEFT",  "LEN",   "MID",  "NEXT",    "RECNO", "RECORD", "RIGHT", "RND",      "RUN",
    "SDIR",  "SGN",  "SIN",    "SQR",   "STR",   "TEST", "TO",      "TRIM",  "TYPE3", "UCASE", "VAL"};

std::span<const char* const> KeywordList() { return kKeywords; }

int is_kw(std::string_view word) {
  return findndx(word, static_cast<int>(std::size(kKeywords)), kKeywords) >= 0 ? 1 : 0;
}

static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int txt2tkn(const std::string& text, int budget, Tokens& t) {
  std::string_view s(text);
  size_t i = 0;
  int n = 0;
  for (;;) {
    while (i < s.size() && isSpace(s[i])) ++i;
    // Blanks are skipped before the budget is checked, so trailing blanks after the last permitted
    // token do not set overflow.
    if (i >= s.size()) break;
    if (n >= budget) {
      t.overflow = true;  // tokens remain that the budget leaves unread
      break;
    }
    std::string_view rest = s.substr(i);
    int len = 0;
    int type = TK_OP;
    // The four matchers start on different characters (quote, digit, letter or underscore, point),
    // so at most one can succeed. When none does, as with an unclosed quote, a single character is
    // taken, which keeps len above 0 and the loop moving.
    if ((len = txtIsSTR(rest)) > 0) {
      type = TK_STR;
    } else if ((len = txtIsNUM(rest)) > 0) {
      type = TK_NUM;
    } else if ((len = txtIsID(rest)) > 0) {
      type = TK_ID;
    } else if ((len = txtIsOP(rest)) > 0) {
      type = TK_OP;
    } else {
      len = 1;
      type = rest[0] == '\n' ? TK_CR : TK_OP;
    }
    t.typ.push_back(type);
    t.txt.emplace_back(rest.substr(0, len));
    i += len;
    ++n;
  }
  return n;
}

int prog2tkn(const std::string& text, int budget, Tokens& t) {
  // Tokens are appended to t, so marking starts at the old size and leaves earlier tokens alone.
  size_t first = t.typ.size();
  int n = txt2tkn(text, budget, t);
  for (size_t k = first; k < t.typ.size(); ++k) {
    // Only identifiers are looked up, and only as exact words: "left" becomes the keyword LEFT,
    // but an abbreviation stays TK_ID.
    if (t.typ[k] == TK_ID && is_kw(t.txt[k])) {
      t.typ[k] = TK_KW;
      strUpper(t.txt[k]);
    }
  }
  return n;
}
