// Line editing on a terminal: the editing keys of other shells, the history of the
// commands typed (kept across sessions in ~/.xq7_history) and Tab completion of
// statement words and file names. Calls the code pages only.
#pragma once
#include <string>
#include <vector>

// What the byte reader of LE_ReadLine gives besides bytes.
constexpr int kReadEnd = -1;          // the end of input
constexpr int kReadInterrupted = -2;  // Ctrl-C while waiting: the line is given up
constexpr int kReadLoneEsc = -3;      // an Esc that no other byte followed at once

// Writes the prompt and reads one line with editing. With history, the line (when not blank) is added to the
// command history and the Up and Down keys walk it; without, they do nothing.
// Returns false at the end of input and when the reader says kReadInterrupted.
// Bytes come from reader, one at a time. A lone Esc clears the line (in the vi
// mode of a user's ~/.editrc it is the vi Esc); it never joins the next key.
bool LE_ReadLine(const std::string& prompt, std::string& line, bool history, int (*reader)());

// The history file and its bound. The name is "" when HOME is not set.
std::string LE_HistoryFile();
constexpr int kHistoryMax = 500;

// Candidates for completing the word that ends at `cursor` in `text`. In a
// command: statement words for the first word of the line. Where a statement
// takes a file name (USE, DO, SET INDEX TO, INDEX ... TO, COPY TO ...), the
// names of files of its kind as the statement takes them: without the extension
// it adds, and of the current folder only; after a double quote, a path, with
// folders. Elsewhere file names (in the folder the word names, matched ignoring
// case), and the other words of the language when no file matches. In a reply:
// file names only. `start` is where the word begins. Sorted, without duplicates.
std::vector<std::string> LE_Candidates(const std::string& text, size_t cursor, bool command, size_t& start);
// Adds a test that a name offered bare must pass (the program's rule for one
// name token); a name that fails it is offered in quotes.
void LE_SetBareNameCheck(bool (*accepts)(const std::string&));
// The longest text that every candidate begins with, compared ignoring case, in
// the spelling of the first candidate.
std::string LE_CommonPrefix(const std::vector<std::string>& candidates);
