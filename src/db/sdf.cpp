// Delimited text records: the splitter used when records are read from delimited
// text files.
#include "db/sdf.h"

int is_string(std::string_view s) {
  if (s.empty() || s[0] != '"') return 0;
  size_t p = 1;
  while (p < s.size()) {
    if (s[p] == '"') {
      if (p + 1 < s.size() && s[p + 1] == '"') {
        p += 2;  // a doubled quote belongs to the string
        continue;
      }
      return static_cast<int>(p + 1);
    }
    ++p;
  }
  return 0;  // never closed: not a quoted string
}

int is_notDelim(std::string_view s, std::string_view delim) {
  if (delim.empty()) return static_cast<int>(s.size());
  size_t at = s.find(delim);
  return static_cast<int>(at == std::string_view::npos ? s.size() : at);
}

// Passes over blanks and tabs, but never over the delimiter: a blank or a tab may
// be the delimiter itself.
static size_t skipBlanks(std::string_view line, size_t p, std::string_view delim) {
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t') && line.substr(p, delim.size()) != delim) ++p;
  return p;
}

int getCSV(std::string_view line, std::string_view delim, int max, std::vector<std::string>& out) {
  out.clear();
  size_t p = 0;
  int count = 0;
  while (count < max && p < line.size()) {
    p = skipBlanks(line, p, delim);
    std::string_view rest = line.substr(p);
    int n = is_string(rest);
    if (n == 0) n = is_notDelim(rest, delim);
    out.emplace_back(rest.substr(0, n));
    ++count;
    p = skipBlanks(line, p + n, delim);
    // Anything but the delimiter after a piece ends the line's pieces.
    if (delim.empty() || line.substr(p, delim.size()) != delim) break;
    p += delim.size();
  }
  return count;
}
