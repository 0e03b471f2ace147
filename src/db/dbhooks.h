// What the table layer needs of the layers above it, which it does not call: the
// run time compiles and runs the key expressions of the indexes, and writes the
// lines the table layer reports (the progress of building and packing, the
// structure listing, the index trace). The run time fills in g_dbHooks as the
// program starts. With an entry left empty an index file does not open (-1, as
// for a key that does not compile), a key computes to nothing and reports go
// nowhere. Calls only the C and C++ libraries.
#pragma once
#include <memory>
#include <string>

struct KeyCode;  // a compiled key expression, made and run by the run time only
using KeyCodeRef = std::shared_ptr<const KeyCode>;

// The longest key text a key program hands down; keys are cut to it.
constexpr int kMaxKeyText = 102;

// What a key is computed for. Entry: to find, add or drop the entry of a record
// in an open index. Build: to fill an index being built, where a logical value
// gives an empty key. Both cut a string to size after it is unquoted.
enum class KeyUse { Entry, Build };

struct DbHooks {
  // Compiles a key expression: 0 with the code; -1 it does not compile; -5 it does
  // more than compute a key. The pending error of the running command stays as it
  // was, and so does the source line its messages name.
  int (*compileKey)(const std::string& expr, KeyCodeRef& code) = nullptr;
  // Runs key code on the current record of the selected area: 0 with the key's
  // text (a string's characters, a number's text); otherwise -1, with the text
  // empty for an Entry key. A Build key that raised an error gives -1.
  int (*runKey)(const KeyCode& code, KeyUse use, std::string& text) = nullptr;
  // The type ('C', 'N' or 'L') and width of the value that the expression text,
  // compiled and run anew, gives for the current record; 'C' and 0 for none.
  void (*keyType)(const std::string& expr, char& type, int& width) = nullptr;
  // Writes report text as it comes.
  void (*write)(const std::string& text) = nullptr;
};
extern DbHooks g_dbHooks;

// printf into a report, written through g_dbHooks.write.
void dbReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
