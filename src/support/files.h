// Operating-system services: file names, listings and running programs. Calls
// nothing else of the program.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Maps a file name written in the language to the Linux path to open: a drive
// prefix ("B:") is dropped, "\" becomes "/", and when the file does not exist a
// file in the same folder whose name matches ignoring case is taken instead.
std::string OS_MapName(const std::string& name);

// Confinement for test harnesses that run arbitrary programs (the fuzzers): while
// nonzero, OS_RunProgWait starts nothing and OS_MapName maps every name that leaves
// the current folder (absolute, or with a ".." part) to a name that cannot be opened.
extern int g_sandbox;

// Names (without their folder) of the files, or the folders, matching a wildcard
// pattern, compared ignoring case, sorted by name ignoring case; "." and ".." left out.
std::vector<std::string> OS_GetFileList(const std::string& pattern);
std::vector<std::string> OS_GetDirList(const std::string& pattern);

// Starts a program directly (no shell), the parameters split at blanks with a
// double-quoted part kept whole; waits for it and returns its exit code, or -1
// when it cannot start or dies from a signal. The show mode is ignored.
int OS_RunProgWait(const std::string& program, const std::string& params, int show);
