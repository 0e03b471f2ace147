// Advisory record locks over whole files, counted per process by device and inode.
#include "db/filelock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

namespace {
// A file this process has locked, by device and inode.
struct Held {
  dev_t dev = 0;
  ino_t ino = 0;
  int count = 0;
  bool exclusive = false;
  bool kept = false;  // shared, let go by its last user, still taken for the current hold
  int fd = -1;        // while kept: the descriptor it was taken on
  FileStamp at;       // the file as last seen under the lock
};
}  // namespace

// The locks this process holds. Record locks belong to the process, so two handles
// on one file never wait for each other; the count tells when the last goes. A
// process has a handful of files open, so the list is searched from its start.
static std::vector<Held> held;

// Moves on whenever an entry of held comes or goes, a file is locked or let go with
// the system, a lock is raised or a file's stamp changes: while it stays, an entry
// remembered by its place is still there, as it was (KeptShare).
static unsigned long long generation = 1;

static Held* findHeld(dev_t dev, ino_t ino) {
  for (Held& h : held)
    if (h.ino == ino && h.dev == dev) return &h;
  return nullptr;
}

static Held* addHeld(dev_t dev, ino_t ino) {
  ++generation;
  Held& h = held.emplace_back();
  h.dev = dev;
  h.ino = ino;
  return &h;
}

static void dropHeld(Held* h) {
  ++generation;
  held.erase(held.begin() + (h - held.data()));
}

static size_t entryOf(const Held* h) { return static_cast<size_t>(h - held.data()); }

// The lock l was taken on, found again by its place while nothing changed since.
static Held* heldOf(const FileLock& l) {
  return l.generation == generation ? &held[l.entry] : findHeld(l.at.dev, l.at.ino);
}

// Shared by this process all along since it was taken: nobody can have written the
// file since it was last seen under the lock. The lock is a count in memory.
static void takeShared(FileLock& l, Held& h, int fd) {
  h.kept = false;
  ++h.count;
  l.held = true;
  l.exclusive = false;
  l.at = h.at;
  l.fd = fd;
  l.entry = entryOf(&h);
  l.generation = generation;
}

static int holdDepth = 0;  // the holds open now

static long long ns(const struct timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

static FileStamp stampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, static_cast<long long>(st.st_size), ns(st.st_mtim)};
}

// Sets the lock on the whole file. wait: until no other process is in the way;
// otherwise -1 at once when one is.
static int setLock(int fd, short type, bool wait = true) {
  struct flock f = {};
  f.l_type = type;
  f.l_whence = SEEK_SET;
  for (;;) {
    if (fcntl(fd, wait ? F_SETLKW : F_SETLK, &f) == 0) return 0;
    if (errno == EINTR) continue;
    if (!wait || errno != EDEADLK) return -1;
    // Two processes each waiting for the other: this one steps back and tries again.
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

// A shared lock kept over the steps of a run is let go at the end of the first step
// this long after the run's hold began or last let go, so that a writer in another
// process waits for a reader between its steps no longer than that.
constexpr long long kStepsHoldNs = 20 * 1000000LL;

static long long coarseNow() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

static bool stepsHold = false;       // a StepsHold is open (and not suspended)
static long long stepsHoldSince = 0;  // when it began or last let go (coarseNow)

// Lets go every lock kept for a hold. The descriptor each was taken on is still
// open: closing a handle's descriptor forgets its kept lock first (flForget).
static void releaseKept() {
  ++generation;
  std::erase_if(held, [](const Held& h) {
    if (h.kept) setLock(h.fd, F_UNLCK);
    return h.kept;
  });
}

// flLock, where the lock is not one the handle kept: the lock list is searched, and
// the system asked unless the process shares the file already.
[[gnu::noinline]] static FileSeen lockFound(FileLock& l, std::FILE* fp, bool exclusive, const FileStamp& seen) {
  l = FileLock{};
  if (!fp) return FileSeen::Same;
  const int fd = fileno(fp);
  struct stat st;
  FileStamp key = seen;
  if (key.ino == 0) {  // not seen yet
    if (fstat(fd, &st) != 0) return FileSeen::Same;
    key = stampOf(st);
  }
  if (exclusive && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) exclusive = false;
  Held* h = findHeld(key.dev, key.ino);
  if (h && !exclusive && !h->exclusive && (h->kept || h->count > 0)) {
    takeShared(l, *h, fd);
    return l.at == seen ? FileSeen::Same : FileSeen::Changed;
  }
  ++generation;
  if (!h) h = addHeld(key.dev, key.ino);
  const bool kept = h->kept;
  h->kept = false;  // an exclusive lock wanted: the kept one is taken again and raised
  if (kept || h->count == 0 || (exclusive && !h->exclusive)) {
    const short type = exclusive ? F_WRLCK : F_RDLCK;
    int rc = setLock(fd, type, false);
    if (rc != 0) {
      // Waiting for another process: first let go of what only a hold keeps.
      h->kept = kept;  // the kept lock goes with the others
      releaseKept();
      h = findHeld(key.dev, key.ino);
      if (!h) h = addHeld(key.dev, key.ino);
      rc = setLock(fd, type);
    }
    if (rc == 0) h->exclusive = h->exclusive || exclusive;
  }
  ++h->count;
  l.held = true;
  l.exclusive = exclusive;
  l.at = key;
  l.fd = fd;
  l.entry = entryOf(h);
  l.generation = generation;
  if (fstat(fd, &st) != 0) return FileSeen::Same;
  l.at = h->at = stampOf(st);
  if (st.st_nlink == 0) return FileSeen::Replaced;
  return l.at == seen ? FileSeen::Same : FileSeen::Changed;
}

FileSeen flLock(FileLock& l, std::FILE* fp, bool exclusive, const FileStamp& seen, const KeptShare* share) {
  if (!share || exclusive || share->generation != generation || !fp) return lockFound(l, fp, exclusive, seen);
  // The lock the handle let go of last is still taken, and the file is as the
  // handle saw it then (the generation would have moved otherwise).
  takeShared(l, held[share->entry], share->fd);
  return FileSeen::Same;
}

// The handle's lock stays taken, shared, and the handle has seen the file as it is
// now: its next one is a count in memory.
static void remember(KeptShare* share, const Held& h, int fd) {
  if (!share || h.exclusive) return;
  share->generation = generation;
  share->entry = entryOf(&h);
  share->fd = fd;
}

// flUnlock where the lock list may have changed since the lock was taken, the file
// was written, or the lock goes with the system.
[[gnu::noinline]] static void unlockFound(FileLock& l, std::FILE* fp, bool wrote, FileStamp& seen, KeptShare* share) {
  l.held = false;
  struct stat st;
  bool same = fp != nullptr;
  if (same && wrote) {
    same = fstat(fileno(fp), &st) == 0 && st.st_dev == l.at.dev && st.st_ino == l.at.ino;
    if (same) {
      // Two changes within one tick of the file system's clock would leave the same
      // time: the new time is after both the clock and the time the file had.
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      long long t = std::max(ns(now), ns(st.st_mtim) + 1);
      struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(t / 1000000000LL), static_cast<long>(t % 1000000000LL)}};
      // Only the owner may set a time of its choosing; anyone who writes may set now.
      if (futimens(fileno(fp), times) != 0) futimens(fileno(fp), nullptr);
      fstat(fileno(fp), &st);
      seen = stampOf(st);
    }
  } else if (same) {
    seen = l.at;
  }
  Held* h = heldOf(l);
  if (!h) return;
  if (same && wrote) {
    h->at = seen;
    ++generation;
  }
  const bool current = same && seen == h->at;
  if (--h->count > 0) {
    if (current) remember(share, *h, fileno(fp));
    return;
  }
  if (same && holdDepth > 0 && !h->exclusive) {
    h->kept = true;
    h->fd = fileno(fp);
    if (current) remember(share, *h, h->fd);
    return;
  }
  dropHeld(h);
  if (same) setLock(fileno(fp), F_UNLCK);
}

void flUnlock(FileLock& l, std::FILE* fp, bool wrote, FileStamp& seen, KeptShare* share) {
  if (share) share->generation = 0;
  if (!l.held) return;
  if (wrote || !fp || l.generation != generation) return unlockFound(l, fp, wrote, seen, share);
  // Nothing changed since the lock was taken: unless the file is let go with the
  // system now, the lock stays taken for another handle or for the hold.
  Held& h = held[l.entry];
  if (h.count == 1 && (holdDepth == 0 || h.exclusive)) return unlockFound(l, fp, wrote, seen, share);
  l.held = false;
  seen = l.at;
  if (--h.count == 0) {
    h.kept = true;
    h.fd = l.fd;
  }
  remember(share, h, l.fd);
}

bool flStillShared(const KeptShare& share) { return share.generation == generation; }

void flForget(std::FILE* fp) {
  ++generation;  // the handle's kept lock, if any, is no longer its own
  struct stat st;
  if (!fp || fstat(fileno(fp), &st) != 0) return;
  Held* h = findHeld(st.st_dev, st.st_ino);
  if (h && h->kept) dropHeld(h);
}

FileHold::FileHold(bool hold) : hold_(hold), saved_(holdDepth), savedSteps_(stepsHold) {
  if (hold) {
    ++holdDepth;
  } else {
    holdDepth = 0;
    stepsHold = false;
    releaseKept();
  }
}

FileHold::~FileHold() {
  if (hold_) {
    if (--holdDepth == 0) releaseKept();
  } else {
    holdDepth = saved_;
    stepsHold = savedSteps_;
  }
}

StepsHold::StepsHold() : began_(!stepsHold) {
  if (!began_) return;
  stepsHold = true;
  ++holdDepth;
  stepsHoldSince = coarseNow();
}

StepsHold::~StepsHold() {
  if (!began_ || !stepsHold) return;
  stepsHold = false;
  if (--holdDepth == 0) releaseKept();
}

void flStepDone() {
  if (!stepsHold || held.empty() || holdDepth != 1) return;
  const long long now = coarseNow();
  if (now - stepsHoldSince < kStepsHoldNs) return;
  releaseKept();
  stepsHoldSince = now;
}

void flLetGoKept() {
  if (!held.empty()) releaseKept();
}
