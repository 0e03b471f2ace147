// A small program over the terminal layer for the screen tests, so that the key
// reader and the field editor run in a real terminal before any statement uses
// them.
//   scr_probe keys N         reads N keys one at a time and shows their codes
//   scr_probe get BUF [PIC]  edits BUF at row 2, column 10 until Ctrl-W or Ctrl-Q
#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/scr.h"
#include "shell/shell.h"
#include "support/terminal.h"

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  for (int o : {OPT_COLON, OPT_INTENSITY, OPT_SCREEN}) g_opt[o] = 1;
  if (mode == "keys" && argc > 2) {
    int n = std::atoi(argv[2]);
    std::printf("READY\n");
    for (int i = 0; i < n; ++i) {
      std::fflush(stdout);
      int k = OS_GetKey();
      std::printf("KEY %d\n", k);
      if (k < 0) break;
    }
    return 0;
  }
  if (mode == "get" && argc > 2) {
    std::string buf = argv[2];
    std::string pic = argc > 3 ? argv[3] : "";
    ScreenMode screen;
    ScrClear();
    ScrSay(1, 0, "EDIT");
    int k;
    do {
      k = ScrGet(2, 10, buf, 'C', pic);
      ScrSay(4, 0, "KEY " + std::to_string(k) + " [" + buf + "]   ");
    } while (k != 23 && k != 17 && k >= 0);
    ScrTo(5, 0);
    std::printf("DONE\n");
    return 0;
  }
  std::fprintf(stderr, "usage: scr_probe keys N | get BUF [PIC]\n");
  return 2;
}
