// The SET options.
#include "core/options.h"

#include <strings.h>

int g_opt[OPT_COUNT];
std::optional<std::string> g_optval[OPT_COUNT];

// The whole name must match, without abbreviations. Only the named options are searched, so
// OPT_INSERT cannot be found here.
int OptFind(const std::string& name) {
  for (int i = 0; i < kOptNames; ++i)
    if (strcasecmp(name.c_str(), g_optname[i]) == 0) return i;
  return -1;
}

void OptInit() {
  for (int i = 0; i < OPT_COUNT; ++i) {
    g_opt[i] = 0;
    g_optval[i].reset();
  }
  for (int o : {OPT_CONSOLE, OPT_COLON, OPT_INTENSITY, OPT_TALK, OPT_SCREEN}) g_opt[o] = 1;
}
