// Grammar entry points and the compile-time block stack. Calls the parser engine and the tokenizer.
#pragma once
#include <string>

#include "compiler/tokenizer.h"

// Each rule returns 1 and its code text when it matches at pos (pos then moves past
// what it matched), else 0 with pos unchanged.
int lrline(int& pos, const Tokens& t, std::string& result);
int lrexpr(int& pos, const Tokens& t, std::string& result);

// Block stack of IF, DO WHILE and DO CASE while one program is compiled.
void BlkInit();
int BlkDepth();
// Number of the innermost open block of one of the types (-1 for an unused
// argument), or -1 when there is none.
int BlkFind(int t1, int t2, int t3, int t4);

// The texts of tokens from..to-1 joined by one blank: an expression as it is
// compiled again at run time.
std::string langSrc(const Tokens& t, int from, int to);
