// Token matchers: the literal matcher with the four-letter abbreviation rule and
// the matchers by token type. A matcher that succeeds stores a copy of the token's
// text in result and advances pos by one; one that fails changes nothing.
// Calls the tokenizer's token types only.
#pragma once
#include <string>
#include <string_view>

#include "compiler/tokenizer.h"

// 1 when token is pattern (upper case), or a prefix of it of at least four letters.
int Match4(std::string_view token, std::string_view pattern);

int isMatch(const char* pattern, int& pos, const Tokens& t, std::string& result);
int getKW(int& pos, const Tokens& t, std::string& result);
int getID(int& pos, const Tokens& t, std::string& result);
int getNUM(int& pos, const Tokens& t, std::string& result);
int getSTR(int& pos, const Tokens& t, std::string& result);
// A keyword used as a name: any keyword but the clause words NEXT, ALL, RECORD, FOR, TO.
int getKWName(int& pos, const Tokens& t, std::string& result);

// Type of the token at pos; TK_END beyond the last one.
int tokType(int pos, const Tokens& t);
