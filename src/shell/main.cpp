// Program entry.
#include <strings.h>

#include "shell/shell.h"
#include "support/win.h"

int main(int argc, char** argv) {
  if (argc == 2 && strcasecmp(argv[1], "-ver") == 0) {
    AppVersion();
    return 0;
  }
  ansi_on();
  xq7main(argc == 2 ? argv[1] : nullptr);
  return 0;
}
