// Memory variables.
#pragma once
#include <string>

// Creates a variable of rows x columns empty elements; its index, or -1 (exists),
// -3 (table full), -4 (name holds ".").
int VarDim(const std::string& name, int rows, int columns);
