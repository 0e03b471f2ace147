// Label names and their addresses while a program is linked. Calls nothing else of the program.
#pragma once
#include <string>

constexpr int kMaxLabels = 1000;
// AT: the address table.
void ATClear();
int ATAdd(const std::string& name, int address);  // 0, or -1 when the table is full
int ATLookup(const std::string& name);            // address, or -1
