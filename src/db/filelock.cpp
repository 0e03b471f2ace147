// Advisory record locks over whole files, counted per process by device and inode.
#include "db/filelock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <utility>

namespace {
struct Held {
  int count = 0;
  bool exclusive = false;
  bool kept = false;  // shared, let go by its last user, still taken for the current hold
  int fd = -1;        // while kept: the descriptor it was taken on
  FileStamp at;       // while kept: the file as it was seen under the lock
};
}  // namespace

// The locks this process holds. Record locks belong to the process, so two handles
// on one file never wait for each other; the count tells when the last goes.
static std::map<std::pair<dev_t, ino_t>, Held> held;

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

// Lets go every lock kept for a hold. One whose descriptor no longer shows its file
// was dropped when that descriptor closed.
static void releaseKept() {
  for (auto it = held.begin(); it != held.end();) {
    if (!it->second.kept) {
      ++it;
      continue;
    }
    struct stat st;
    if (fstat(it->second.fd, &st) == 0 && st.st_dev == it->first.first && st.st_ino == it->first.second)
      setLock(it->second.fd, F_UNLCK);
    it = held.erase(it);
  }
}

FileSeen flLock(FileLock& l, std::FILE* fp, bool exclusive, const FileStamp& seen) {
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
  const std::pair<dev_t, ino_t> id{key.dev, key.ino};
  Held* h = &held[id];
  if (h->kept && !exclusive) {
    // Shared all along since it was taken: nobody can have written the file since.
    h->kept = false;
    h->count = 1;
    l.held = true;
    l.at = h->at;
    return l.at == seen ? FileSeen::Same : FileSeen::Changed;
  }
  const bool kept = h->kept;
  h->kept = false;  // an exclusive lock wanted: the kept one is taken again and raised
  if (kept || h->count == 0 || (exclusive && !h->exclusive)) {
    const short type = exclusive ? F_WRLCK : F_RDLCK;
    int rc = setLock(fd, type, false);
    if (rc != 0) {
      // Waiting for another process: first let go of what only a hold keeps.
      h->kept = kept;  // the kept lock goes with the others
      releaseKept();
      h = &held[id];
      rc = setLock(fd, type);
    }
    if (rc == 0) h->exclusive = h->exclusive || exclusive;
  }
  ++h->count;
  l.held = true;
  l.exclusive = exclusive;
  l.at = key;
  if (fstat(fd, &st) != 0) return FileSeen::Same;
  l.at = stampOf(st);
  if (st.st_nlink == 0) return FileSeen::Replaced;
  return l.at == seen ? FileSeen::Same : FileSeen::Changed;
}

void flUnlock(FileLock& l, std::FILE* fp, bool wrote, FileStamp& seen) {
  if (!l.held) return;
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
  auto it = held.find({l.at.dev, l.at.ino});
  if (it == held.end() || --it->second.count > 0) return;
  if (same && holdDepth > 0 && !it->second.exclusive) {
    it->second.kept = true;
    it->second.fd = fileno(fp);
    it->second.at = seen;
    return;
  }
  held.erase(it);
  if (same) setLock(fileno(fp), F_UNLCK);
}

void flForget(std::FILE* fp) {
  struct stat st;
  if (!fp || fstat(fileno(fp), &st) != 0) return;
  auto it = held.find({st.st_dev, st.st_ino});
  if (it != held.end() && it->second.kept) held.erase(it);
}

FileHold::FileHold(bool hold) : hold_(hold), saved_(holdDepth) {
  if (hold) {
    ++holdDepth;
  } else {
    holdDepth = 0;
    releaseKept();
  }
}

FileHold::~FileHold() {
  if (hold_) {
    if (--holdDepth == 0) releaseKept();
  } else {
    holdDepth = saved_;
  }
}
