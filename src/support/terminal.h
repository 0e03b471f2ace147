// The console: ANSI output, line input and single keys from standard input.
// Calls the line editor and the code pages.
#pragma once
#include <csignal>
#include <string>

int ansi_on();

// Ctrl-C (SIGINT) is caught and only marked here. A program run stops at the
// mark between two instructions; a line read that is waiting for its line gives
// up (an empty line, the mark left for its caller), and so does a pause
// (OS_WaitKey). The full-screen operations, and INKEY(), take Ctrl-C as the key 3.
extern volatile sig_atomic_t g_interrupt;
void OS_CatchInterrupt();  // installs the handler; once, at start-up
// True when Ctrl-C was pressed since the last call; clears the mark.
bool OS_TakeInterrupt();

// Reads one line from standard input without its line end. At the end of input
// the line is empty, the end-of-input flag is set and the result is false.
// Ctrl-C while it waits gives the empty line and true, and leaves g_interrupt set.
bool OS_ReadLine(std::string& line);
// What a line is read for: commands go into the history of the line editor,
// replies (ACCEPT, INPUT) do not.
enum LineUse { LINE_REPLY, LINE_COMMAND };
// Writes the prompt and reads a line as OS_ReadLine does. When standard input
// and output are a terminal (OS_LineEditing), the line editor writes the prompt
// and the line is edited with the keys of other shells, Tab completing statement
// words and file names; elsewhere the prompt is written and flushed, then the
// line read by OS_ReadLine.
bool OS_EditLine(const std::string& prompt, std::string& line, LineUse use);
bool OS_LineEditing();
bool OS_InputEnded();
// How many blocking reads (a line or a key) were asked for after the input had
// ended. Each gets the end-of-input answer at once; the interpreter stops a
// program that keeps asking, which would otherwise loop for ever.
int OS_ReadsPastEnd();
// Forgets the end of input and every byte read ahead, for a standard input that
// has been replaced (tests, a terminal given back).
void OS_ResetInput();

// Reads one key without echo, in raw mode on a terminal. The terminal's escape
// sequences for the cursor keys, Ins, Del, Home, End, PgUp, PgDn and F1 to F10
// arrive as two calls: 224 (0 for F1 to F10), then the PC scan code. A lone ESC
// (nothing follows within 50 ms) is 27; Backspace (127) is 8. With a code page in
// use, a character typed on the terminal is its byte in the page, and the pair
// 224, 224 when that byte is 224; one the page cannot hold is passed over.
// Returns -1 at the end of input (and sets the end-of-input flag).
int OS_GetKey();
// 1 when a key can be read without waiting.
int OS_KeyWaiting();
// The key that is waiting, read as OS_GetKey reads it; -1 when none is (also
// when what was waiting makes no key, such as a character the code page cannot
// hold), without waiting for one.
int OS_PollKey();

// Holds the terminal in raw mode for a whole full-screen operation; the mode the
// terminal had is restored when it ends, at exit and on a fatal signal. Does
// nothing when standard input is not a terminal.
struct ScreenMode {
  ScreenMode();
  ~ScreenMode();
  ScreenMode(const ScreenMode&) = delete;
  ScreenMode& operator=(const ScreenMode&) = delete;
};

// Reads one key for a pause or a confirmation (WAITING, the single-step prompt,
// Y/N questions): raw mode for this read only, an extended key read whole and
// returned as its first byte, 27 (ESC) at the end of input. Ctrl-C, outside a
// full-screen operation, sets g_interrupt and reads as 27.
int OS_WaitKey();
