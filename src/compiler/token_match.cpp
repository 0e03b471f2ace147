// Token matchers over the arrays the tokenizer fills.
#include "compiler/token_match.h"

static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A shortened word matches from four letters on: "stor" passes for "STORE", while "sto" fails
// because it is neither four letters long nor the whole pattern. A short pattern such as "TO" has
// to be given in full. Only the token is folded to upper case.
int Match4(std::string_view token, std::string_view pattern) {
  size_t i = 0;
  for (; i < token.size() && i < pattern.size(); ++i)
    if (upper(token[i]) != pattern[i]) return 0;
  if (i < token.size()) return 0;  // longer than the pattern
  if (token.size() >= 4) return 1;
  return !token.empty() && i == pattern.size();
}

int tokType(int pos, const Tokens& t) {
  return pos >= 0 && pos < static_cast<int>(t.typ.size()) ? t.typ[pos] : TK_END;
}

// The caller must have checked that pos lies inside the arrays, since nothing is tested here.
static int take(int& pos, const Tokens& t, std::string& result) {
  result = t.txt[pos++];
  return 1;
}

// The end test comes first because it keeps t.txt[pos] in range. The token's type is otherwise
// ignored, so identifiers and marked keywords match alike.
int isMatch(const char* pattern, int& pos, const Tokens& t, std::string& result) {
  if (tokType(pos, t) == TK_END || !Match4(t.txt[pos], pattern)) return 0;
  return take(pos, t, result);
}

static int getType(int type, int& pos, const Tokens& t, std::string& result) {
  if (tokType(pos, t) != type) return 0;
  return take(pos, t, result);
}

int getKW(int& pos, const Tokens& t, std::string& result) { return getType(TK_KW, pos, t, result); }
int getID(int& pos, const Tokens& t, std::string& result) { return getType(TK_ID, pos, t, result); }
int getNUM(int& pos, const Tokens& t, std::string& result) { return getType(TK_NUM, pos, t, result); }
int getSTR(int& pos, const Tokens& t, std::string& result) { return getType(TK_STR, pos, t, result); }

int getKWName(int& pos, const Tokens& t, std::string& result) {
  static const char* const clauses[] = {"NEXT", "ALL", "RECORD", "FOR", "TO"};
  if (tokType(pos, t) != TK_KW) return 0;
  // Plain equality is enough, as prog2tkn has already upper-cased keyword tokens.
  for (const char* c : clauses)
    if (t.txt[pos] == c) return 0;
  return take(pos, t, result);
}
