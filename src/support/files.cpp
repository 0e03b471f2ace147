// Placeholder operating-system services until the platform layer lands.
#include "support/files.h"

std::string OS_MapName(const std::string& name) { return name; }
std::vector<std::string> OS_GetFileList(const std::string&) { return {}; }
std::vector<std::string> OS_GetDirList(const std::string&) { return {}; }
int OS_RunProgWait(const std::string&, const std::string&, int) { return -1; }
int FpCloseAll() { return 0; }
int FpOpen(int, const std::string&, const char*) { return -1; }
int FpClose(int) { return 0; }
int FpReadLine(int, std::string&) { return -1; }
int FpEof(int) { return 1; }
int FpWrite(int, const std::string&) { return -1; }
int FpFreeSlot() { return -1; }
