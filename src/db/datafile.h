// The open file under a table or index handle: its closer, opening it for update,
// and writing to it through its cache at a test hook point. Calls filelock,
// filecache and the test hooks.
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "db/filecache.h"

// Tells the file locks first that the descriptor goes (closing any descriptor of a
// file drops the process's locks on it), then closes the file.
struct DataFileCloser {
  void operator()(std::FILE* f) const;
};
using DataFile = std::unique_ptr<std::FILE, DataFileCloser>;

// df: data file, a table or index file.
// Opens path for reading and writing; where that is refused by permission or a
// read-only file system, for reading only, and readonly is then set. Null when the
// file cannot be opened at all.
DataFile dfOpenForUpdate(const std::string& path, bool& readonly);
// Writes n bytes at offset through the file's cache: 0, or -4 when the file is open
// for reading only, the test hook point fails the write, or the bytes did not all
// get there.
int dfWrite(FileCache& c, std::FILE* fp, bool readonly, const char* hookPoint, long offset, const void* bytes,
            size_t n);
