// The GET list of @ ... GET and the READ loop that edits it.
// Calls the work areas, the memory variables, the terminal layer, the value layer and
// support.
#pragma once
#include <optional>
#include <string>

// One registered input field.
struct ScreenVar {
  int row = 0;
  int col = 0;
  std::string name;     // field or memory-variable name, upper case
  char type = 'C';      // 'C', 'N' or 'L'
  int len = 0;
  int dec = 0;
  std::string value;    // as read from its source, later the edited value
  std::string text;     // the editing and display text (the field editor's buffer)
  std::string picture;  // empty when there is none
  std::string shown;    // the text as the GET first showed it: unedited while text equals it
};

constexpr int kMaxGets = 63;

// The display text of a value of the given type: numbers with "% *.*f" (stars
// before the point when that comes out longer than the value text).
std::string GetDisplayText(const std::string& value, char type, int len, int dec);

// sv: a ScreenVar (one GET); At: the GET list of @ ... SAY/GET.
ScreenVar svNew();
std::optional<ScreenVar> svGetDb(const std::string& name);
std::optional<ScreenVar> svGetMem(const std::string& name);
// The field first, then the memory variable; "VARIABLE CANNOT BE FOUND" otherwise.
std::optional<ScreenVar> svGet(const std::string& name);
int svPutDb(const ScreenVar& rec);
int svPutMem(const ScreenVar& rec);
int svPut(const ScreenVar& rec);
void svUpdate(ScreenVar& rec);

int AtClear();
int AtCount();
const ScreenVar& AtVar(int i);
int AtSay(int row, int col, const std::string& text);
int AtGet(int row, int col, const std::string& name, const std::string& picture);
int Xq7Read();
