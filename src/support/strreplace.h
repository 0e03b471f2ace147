// Replacing every occurrence of a text inside another. Calls nothing else of the program.
#pragma once
#include <string>
#include <string_view>

// Every occurrence of from (found from the left, without overlaps) replaced by to.
std::string str_replace(std::string_view s, std::string_view from, std::string_view to);
