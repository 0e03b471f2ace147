// The terminal layer: cursor addressing, video attributes, single keys with
// the cursor keys folded onto control codes, and the field editor. The screen
// has rows 0 to 23 and columns 0 to 79. Output goes straight to stdout.
// Calls the console and code pages of support and the SET options.
#pragma once
#include <string>

int ScrClear();                   // erases the screen (SCREEN on); the cursor stays
int ScrTo(int row, int col);      // moves the cursor (SCREEN on); no clamping
int ScrNVid();                    // normal video: white on black (SCREEN on)
int ScrRVid();                    // reverse video: black on white (SCREEN on)
int ScrNewPage();                 // 25 line feeds, then ScrClear
int ScrClrEol(int row, int col);  // blanks to the end of the line, cursor left there
int ScrSay(int row, int col, const std::string& text);
// An input field: ":" around it under COLON, reverse video under INTENSITY.
int ScrSayRev(int row, int col, const std::string& text);

// One key, without echo. Extended keys are 256 + scan code, except the six that
// are folded: Up 5, Left 19, Right 4, Down 24, Ins 22, Del 7. A character of the
// code page in use is its byte (the pair 224, 224 gives 224). At the end of
// input the result is 17 (leave without saving).
int ScrGetKey();

// Edits buffer in place at (row, col) under the picture ("X#9A!" accept input,
// every other character marks a fixed position; an empty picture accepts digits
// for type 'N' and everything otherwise). Printable ASCII is typed, and with a
// code page in use its characters too ("A" takes its letters). Returns the key that ended the edit,
// 13 when the last position was filled with CONFIRM off, or -1 when the picture
// has no position that accepts input.
int ScrGet(int row, int col, std::string& buffer, char type, const std::string& picture);

std::string StrFmChr(char ch, int n);  // n copies of ch

// The character ch filtered through picture character t, or -1 when t does not
// accept it (t 0 stands for the end of the picture).
int PictureFilter(int ch, int t);
// Blanks every buffer character that its picture position would not accept.
int PictureBlank(std::string& buffer, const std::string& picture);
