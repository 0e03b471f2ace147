// Advisory locks between processes on table and index files. Every record change
// holds the file exclusively for its span, every read shares it, so that two
// processes never see each other's change half made. A handle remembers what it
// last saw of its file (its stamp); a file changed since by anyone else shows a
// new stamp when the lock is taken, and the handle then reads it again. Calls only
// the system.
#pragma once
#include <sys/types.h>

#include <cstddef>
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
  int fd = -1;   // the descriptor it was taken on
  // Where the process's lock of the file stands in its list, while the generation
  // (which moves with every change to that list) is still this one.
  size_t entry = 0;
  unsigned long long generation = 0;
};

// A handle's shared lock that stays taken after the handle let go of it (kept for
// the current hold, or still used by another handle). While no lock of this process
// has been taken, raised or let go since (the generation is the same), the
// handle's next shared lock is a count in memory, and its file is as it last saw it.
struct KeptShare {
  unsigned long long generation = 0;  // 0: nothing kept
  size_t entry = 0;
  int fd = -1;  // the handle's descriptor
};

// Locks the file open on fp, waiting for other processes to let go; the locks of
// one process on one file nest, by device and inode. A handle opened for reading
// only shares the file. Replaced: the file has no name any more (another was
// written whole in its place); Changed: the stamp is not the one seen. Sharing a
// file this process shares already (and has not raised) asks nothing of the
// system: no other process can have written it meanwhile. share: what the handle's
// last flUnlock left, which makes a shared lock cheaper still.
FileSeen flLock(FileLock& l, std::FILE* fp, bool exclusive, const FileStamp& seen, const KeptShare* share = nullptr);
// Lets go. wrote: the file was written under the lock; its modification time is
// then moved past any other process can have seen. seen becomes the file's stamp;
// share tells whether the lock stays taken, for the handle's next flLock.
void flUnlock(FileLock& l, std::FILE* fp, bool wrote, FileStamp& seen, KeptShare* share = nullptr);
// True while the lock a handle let go of last is still taken, shared, and nothing
// changed since: the file is as the handle saw it, and no other process can write
// it. A read that takes no lock while it runs (so that none can be let go meanwhile,
// as one that has to wait lets go of kept ones) then needs no lock of its own.
bool flStillShared(const KeptShare& share);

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
  bool savedSteps_;
};

// A hold around the steps of a whole run (a program, a command typed at the
// prompt): the shared locks its steps keep stay taken from one step to the next,
// so that a run of short reads (a FIND per line) asks the system once, not per
// step. After each step flStepDone lets them go once they have been kept for a few
// milliseconds, so that a writer in another process never waits longer than that
// for a reader between its steps. Only the outermost StepsHold counts; a
// FileHold(false) suspends it, and a run inside has its own.
struct StepsHold {
  StepsHold();
  ~StepsHold();
  StepsHold(const StepsHold&) = delete;
  StepsHold& operator=(const StepsHold&) = delete;

 private:
  bool began_;
};
void flStepDone();
// Lets go every shared lock kept for the holds, before the run waits for the user
// between its steps (the single-step question).
void flLetGoKept();
// Before the descriptor of fp is closed (closing any descriptor of a file drops the
// process's locks on it): a lock kept for the current hold is no longer taken.
void flForget(std::FILE* fp);
