// The tokenizer: one logical line or expression text into typed tokens. Calls support only.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum TokType { TK_END = -1, TK_OP = 0, TK_STR = 1, TK_NUM = 2, TK_ID = 3, TK_KW = 4, TK_CR = 9 };

// Tokens in two parallel arrays; a position at or beyond their size is the end
// (type TK_END). overflow is set when the budget stopped the tokenizer before the
// end of a text that still held tokens.
struct Tokens {
  std::vector<int> typ;
  std::vector<std::string> txt;
  bool overflow = false;
};

// Appends at most budget tokens of text; returns the number appended.
int txt2tkn(const std::string& text, int budget, Tokens& t);
// As txt2tkn, then marks the keywords (type TK_KW, text upper-cased).
int prog2tkn(const std::string& text, int budget, Tokens& t);

// Length of the token of that kind at the start of s, or 0 when none starts there.
int txtIsSTR(std::string_view s);
int txtIsNUM(std::string_view s);
int txtIsID(std::string_view s);
int txtIsOP(std::string_view s);
// 1 when word is one of the keywords (exact word, any case).
int is_kw(std::string_view word);
// The keywords, upper case and sorted.
std::span<const char* const> KeywordList();
