// Small text utilities shared by every module: quoting, trimming, splitting,
// word readers, line files and default extensions.
// Calls nothing else of the program.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// rm_nl: remove newline; dlb: drop leading blanks; StrFmInt: a text from an int by a format.
std::string& rm_nl(std::string& s);        // removes CRs and LFs at the end, in place
std::string& trim(std::string& s);         // removes blanks, tabs, CRs and LFs at the end, in place
std::string_view dlb(std::string_view s);  // s without its leading blank characters
int isBlank(std::string_view s);           // 1 when empty or only blank characters
std::string& strUpper(std::string& s);     // a-z to A-Z, in place
std::string StrFmInt(const char* format, int n);

// x in printf's fixed-point form, "%*.*f" (or "% *.*f" with signBlank). A number
// that rounds to zero at these decimals is written as 0, never as "-0".
std::string fixedText(double x, int width, int dec, bool signBlank = false);

// qs2s: quoted string to string; s2qs: string to quoted string.
std::string qs2s(std::string_view s);  // unquotes a quoted string value
std::string s2qs(std::string_view s);  // quotes: "..." with every " doubled
// A quoted text with no quote or zero byte between its two quotes: qs2s gives
// what stands between them, and s2qs of that gives the text back.
bool PlainQuoted(std::string_view s);

// Cuts s at every occurrence of sep (not empty): k occurrences give k+1 pieces.
std::vector<std::string> split(std::string_view s, std::string_view sep);

// Word readers; each returns the index in s just after what it read.
int GetWord(std::string_view s, int max, std::string& word);
int GetWords(std::string_view s, int max, std::vector<std::string>& words);  // returns the count

// findndx (find index): binary search of key among n names sorted without regard to case; -1 when absent.
int findndx(std::string_view key, int n, const char* const* names);

// The lines of a text file, line ends removed; none when it cannot be opened or read.
std::optional<std::vector<std::string>> ReadLines(const std::string& path);

// name with ext (".dbf") appended when its file-name part has no ".".
std::string FnExtDflt(const std::string& name, const std::string& ext);
