// The table of functions the layers above install for the table layer.
#include "db/dbhooks.h"

#include <cstdarg>
#include <cstdio>

DbHooks g_dbHooks;

void dbReport(const char* format, ...) {
  if (!g_dbHooks.write) return;
  char small[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return;
  // The length n leaves out the closing zero byte: 255 characters fit, while 256 were cut and get
  // formatted again.
  if (static_cast<size_t>(n) < sizeof small) {
    g_dbHooks.write(std::string(small, static_cast<size_t>(n)));
    return;
  }
  std::string text(static_cast<size_t>(n) + 1, '\0');
  // The first pass used up args, so the list must be started anew.
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(static_cast<size_t>(n));
  g_dbHooks.write(text);
}
