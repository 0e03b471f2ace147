// Replacing every occurrence of a text inside another.
#include "support/strreplace.h"

// Copies s into a new string in one pass, so inserted text is never searched again.
std::string str_replace(std::string_view s, std::string_view from, std::string_view to) {
  // An empty from would match without moving at, and the loop would never end.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t at = 0;
  for (;;) {
    size_t hit = s.find(from, at);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(at, hit - at));
    out.append(to);
    at = hit + from.size();
  }
  out.append(s.substr(at));
  return out;
}
