// The bytes of table and index files, kept in memory in blocks, once per file for the
// whole process: every handle that opens the same file (same device and inode) reads
// and writes through the same cache, so a change made through one handle is seen at
// once through every other.
//
// Writes go through to the file when they are made, so that a command that returns
// has handed all its changes to the system; only a file that is held (a bulk build
// such as INDEX ON, COPY or PACK) keeps its writes in memory until it is released.
// The memory for all files together is bounded; the least recently used blocks go
// first, a held block being written out before it goes. Calls only the system.
#pragma once
#include <cstddef>
#include <memory>

struct FileCache;
using FileCacheRef = std::shared_ptr<FileCache>;

constexpr long kFcBudget = 4L << 20;  // bytes the cached blocks of all files may take together

// The cache of the file open on fd, made when no handle has one yet. emptied: the
// file has just been created or cut to nothing, so nothing cached of it still holds.
// Null when the file cannot be examined.
FileCacheRef fcAttach(int fd, bool emptied);
// Another process changed the file: every cached block is dropped and its length
// taken again (not while the file is held: its writes are this process's own).
void fcForget(FileCache& c, int fd);
// Reads n bytes at offset; the count delivered (fewer at the end of the file).
size_t fcRead(FileCache& c, int fd, long offset, void* bytes, size_t n);
// The n bytes at offset where the cache holds them, read in when needed, without a
// copy; null when the file does not hold them all or they do not lie in one block
// (n bytes at a multiple of n, n dividing 8192, always do). Valid until the next
// call on any cache.
const unsigned char* fcPeek(FileCache& c, int fd, long offset, size_t n);
// The same where the bytes lie in the block of any file used last (the next record
// of a walk, mostly), found with no lookup; null otherwise, and nothing is read in.
const unsigned char* fcPeekRecent(const FileCache& c, long offset, size_t n);
// Writes n bytes at offset: 0, or -4 when they did not all reach the file (a held
// file: when they cannot be kept). After a failure the cache shows what the file holds.
int fcWrite(FileCache& c, int fd, long offset, const void* bytes, size_t n);
long fcSize(const FileCache& c);  // the length of the file, held writes included
// Makes the file length bytes long, dropping what lies past that (held bytes too);
// a held file that is shorter on disk grows when its bytes are written. -4 when the
// file could not be cut.
int fcTruncate(FileCache& c, int fd, long length);

// Holding keeps the writes to the file in memory; they reach it through fd when a
// block must make room or at the release. Holds nest; the last release writes.
void fcHold(FileCache& c, int fd);
// 0, or -4 when a held write did not reach the file (its bytes are dropped from the
// cache, which then shows what the file holds).
int fcRelease(FileCache& c);

long fcMemory();  // bytes the cached blocks of all files take now
