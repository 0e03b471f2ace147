// Program entry.
#include <strings.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/codepage.h"
#include "support/stack.h"
#include "support/terminal.h"

// Turns the command line into a single run of the interpreter and passes its result back as the
// exit status. The code page is settled before any other argument is looked at, since the usage
// text reports it. Arguments that only ask for text, and unknown options, return before the shell
// is touched. Otherwise the process moves to the command file's folder, and xq7main runs on a
// stack of kShellStack bytes.
constexpr size_t kShellStack = 64u * 1024 * 1024;

// The text is a printf format: a literal percent sign added to it must be doubled. Its one %s
// takes the page name, so CP_Start has to run first.
static void usage() {
  std::printf(
      "Usage: xq7 [NAME]\n"
      "       xq7 -ver | --version | --help\n"
      "\n"
      "Without NAME, xq7 starts the interactive \".\" prompt; QUIT or the end of input\n"
      "ends it. With NAME, it runs the command file NAME (NAME.cmd when NAME has no\n"
      "extension), as the command DO NAME would, and ends when the file ends. A NAME\n"
      "with a folder part, such as examples/menu, runs in that folder: xq7 changes to\n"
      "it first, so that the command file finds its tables and files beside it.\n"
      "\n"
      "  -ver, --version  write the version banner and end\n"
      "  --help           write this text and end\n"
      "  --codepage=NAME  show and type the bytes 128 to 255 as the characters of\n"
      "                   code page NAME (437, 850, 852, 858, 1252, 8859-1), or as\n"
      "                   they are with none\n"
      "\n"
      "Files are read and written in the current folder. HELP reads xq7help.txt from\n"
      "the current folder, else from the program's folder, else from ../share/xq7/\n"
      "beside the program's folder.\n"
      "\n"
      "On a terminal the prompts have line editing and a history of the commands\n"
      "typed, kept in ~/.xq7_history. Ctrl-C stops the command or program that\n"
      "runs and returns to the prompt; at the prompt it gives up the line typed.\n"
      "\n"
      "Tables hold one byte per character, in the code page they were written in.\n"
      "On a UTF-8 terminal, xq7 shows each byte as its character in the code page\n"
      "chosen with --codepage, else with the environment variable XQ7_CODEPAGE, else\n"
      "437 when the locale is UTF-8, and a letter typed is stored as its one byte.\n"
      "Output that is not a terminal (pipes, files) keeps its bytes as they are.\n"
      "Code page in use: %s\n"
      "\n"
      "Exit status:\n"
      "  0    the prompt was left with QUIT or at the end of input (also after\n"
      "       errors in commands), or NAME ran to its end, RETURN, QUIT or CANCEL\n"
      "  1    NAME stopped on an error, cannot be found, or its folder cannot be\n"
      "       entered\n"
      "  2    an unknown option (an argument beginning with \"-\") or code page\n"
      "  130  Ctrl-C stopped NAME (its tables are closed first)\n",
      CP_Name().c_str());
}

int main(int argc, char** argv) {
  // --codepage=NAME may stand anywhere; the other arguments keep their order.
  std::vector<char*> args{argv[0]};
  // Stays null without the option, which leaves the choice to CP_Start; when the option is
  // repeated, the last one wins.
  const char* page = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--codepage=", 11) == 0)
      page = argv[i] + 11;
    else
      args.push_back(argv[i]);
  }
  std::string error;
  if (!CP_Start(page, error)) {
    std::fprintf(stderr, "xq7: %s\n", error.c_str());
    return 2;
  }
  // Counted before the closing null is added, so argc and argv keep their usual meaning with the
  // option gone: "xq7 --codepage=850 menu" leaves argc 2 and argv[1] "menu". As argv points into
  // args, args must not grow after this.
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  if (argc == 2) {
    const char* a = argv[1];
    if (strcasecmp(a, "-ver") == 0 || std::strcmp(a, "--version") == 0) {
      AppVersion();
      return 0;
    }
    if (std::strcmp(a, "--help") == 0) {
      usage();
      return 0;
    }
    if (a[0] == '-') {
      std::fprintf(stderr, "xq7: unknown option %s (try xq7 --help)\n", a);
      return 2;
    }
  }
  OS_CatchInterrupt();
  std::string name = argc == 2 ? argv[1] : "";
  size_t slash = name.rfind('/');
  // For "examples/menu" the last slash is at 8: dir becomes "examples/" and name "menu". Keeping
  // the slash in dir makes "/menu" enter "/". A name ending in a slash is passed on whole.
  if (slash != std::string::npos && slash + 1 < name.size()) {
    std::string dir = name.substr(0, slash + 1);
    if (chdir(dir.c_str()) != 0) {
      std::fprintf(stderr, "xq7: cannot enter the folder %s: %s\n", dir.c_str(), std::strerror(errno));
      return 1;
    }
    name.erase(0, slash + 1);
  }
  ansi_on();
  // Command files nest through DO, each run a few frames deeper: the interpreter
  // gets a stack that holds thousands of them, whatever the process's own limit.
  int status = 0;
  // A null pointer, not an empty text, selects the interactive loop, so argc decides here. The
  // shortened name is passed because the folder has already changed.
  OS_RunWithStack(kShellStack, [&] { status = xq7main(argc == 2 ? name.c_str() : nullptr); });
  return status;
}
