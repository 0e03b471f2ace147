// Advisory locks between processes on table and index files. Every record change
// holds the file exclusively for its span, every read shares it, so that two
// processes never see each other's change half made. A handle remembers what it
// last saw of its file (its stamp); a file changed since by anyone else shows a
// new stamp when the lock is taken, and the handle then reads it again. Calls only
// the system.
#pragma once
#include <sys/types.h>

#include <cstdio>

struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  long long size = -1, mtime = -1;  // mtime in nanoseconds
  bool operator==(const FileStamp&) const = default;
};

// What flLock found.
enum class FileSeen { Same, Changed, Replaced };

struct FileLock {
  bool held = false;
  bool exclusive = false;
  FileStamp at;  // the file when the lock was taken
};

// Locks the file open on fp, waiting for other processes to let go; the locks of
// one process on one file nest, by device and inode. A handle opened for reading
// only shares the file. Replaced: the file has no name any more (another was
// written whole in its place); Changed: the stamp is not the one seen. Sharing a
// file this process shares already (and has not raised) asks nothing of the
// system: no other process can have written it meanwhile.
FileSeen flLock(FileLock& l, std::FILE* fp, bool exclusive, const FileStamp& seen);
// Lets go. wrote: the file was written under the lock; its modification time is
// then moved past any other process can have seen. seen becomes the file's stamp.
void flUnlock(FileLock& l, std::FILE* fp, bool wrote, FileStamp& seen);

// A hold spans one command: while one is open, a shared lock whose last user lets
// go stays taken, and the next read of that file in the same command takes it back
// with no system call. Holds nest; the outermost end lets every such lock go, and so
// does any lock that has to wait for another process, so that this one never waits
// while keeping a file from a writer. FileHold(false) suspends every hold around it
// (for a step that waits for the user): nothing stays taken while it runs.
struct FileHold {
  explicit FileHold(bool hold);
  ~FileHold();
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

 private:
  bool hold_;
  int saved_;
};
// Before the descriptor of fp is closed (closing any descriptor of a file drops the
// process's locks on it): a lock kept for the current hold is no longer taken.
void flForget(std::FILE* fp);
