// Grammar entry points and the compile-time block stack.
#pragma once
#include <string>
#include "compiler/misc_lex.h"

// Each rule returns 1 and its code text when it matches at pos (pos then moves past
// what it matched), else 0 with pos unchanged.
int lrline(int& pos, const Tokens& t, std::string& result);
int lrexpr(int& pos, const Tokens& t, std::string& result);

void BlkInit();
int BlkDepth();
