// Label names and their addresses while a program is linked.
#include "compiler/addrtbl.h"

#include <vector>

struct Label {
  std::string name;
  int address;
};
static std::vector<Label> at;

void ATClear() { at.clear(); }

int ATAdd(const std::string& name, int address) {
  if (static_cast<int>(at.size()) >= kMaxLabels) return -1;
  at.push_back({name, address});
  return 0;
}

int ATLookup(const std::string& name) {
  for (const Label& l : at)
    if (l.name == name) return l.address;
  return -1;
}
