// Placeholder variable table until the memory variables land.
#include "vm/vars.h"

int VarDim(const std::string&, int, int) { return -3; }
