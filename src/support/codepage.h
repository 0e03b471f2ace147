// Code pages: the single-byte character sets that old tables are written in,
// shown on a UTF-8 terminal and typed at its keyboard. Stored bytes never change;
// only what the terminal shows and what its keys deliver is translated.
// Calls nothing else of the program.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The names known, for messages: "437, 850, 852, 858, 1252, 8859-1, none".
const char* CP_KnownNames();
// Selects a page by name (case ignored; "cp850" is 850, "iso-8859-1" and "latin1" are 8859-1;
// "none" selects none). False, and nothing changes, for an unknown name.
bool CP_Select(std::string_view name);
// The name of the page in use ("437", "8859-1"), or "none".
std::string CP_Name();
// True when a page is in use.
bool CP_InUse();

// Start-up: the page asked for (the name given on the command line, else the
// one in XQ7_CODEPAGE, else 437 when the locale's character set is UTF-8), and
// none whenever standard output is not a terminal, so that pipes and files get
// the bytes as they are. Then, with a page in use, standard output shows each
// byte from 128 to 255 as its character. False with a message in `error` when
// the name asked for is unknown.
bool CP_Start(const char* asked, std::string& error);
// The terminal's own stream, beneath the translation of standard output; for
// writers that already produce the terminal's characters (the line editor).
std::FILE* CP_TerminalOut();

// The character of a byte in the page in use: the byte itself below 128 or
// with no page, 0 for a byte that stands for no character in the page.
uint32_t CP_ToUnicode(unsigned char byte);
// The byte of a character in the page in use; -1 when the page cannot hold it.
// Below 128 a character is its own byte; with no page nothing above 127 fits.
int CP_FromUnicode(uint32_t ch);
// Byte 128..255 stands for a character (letter) of the page in use.
bool CP_IsChar(int byte);
bool CP_IsLetter(int byte);
// The UTF-8 form of bytes in the page in use (the bytes unchanged with none);
// a byte without a character shows as U+FFFD, one column like every other.
std::string CP_ToUtf8(std::string_view bytes);
