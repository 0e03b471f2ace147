// Placeholder grammar until the real one lands: no rule matches.
#include "compiler/xq7_gmr.h"

static int lvl = 0;

int lrline(int&, const Tokens&, std::string&) { return 0; }
int lrexpr(int&, const Tokens&, std::string&) { return 0; }
void BlkInit() { lvl = 0; }
int BlkDepth() { return lvl; }
