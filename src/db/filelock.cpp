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
};
}  // namespace

// The locks this process holds. Record locks belong to the process, so two handles
// on one file never wait for each other; the count tells when the last goes.
static std::map<std::pair<dev_t, ino_t>, Held> held;

static long long ns(const struct timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

static FileStamp stampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, static_cast<long long>(st.st_size), ns(st.st_mtim)};
}

static int setLock(int fd, short type) {
  struct flock f = {};
  f.l_type = type;
  f.l_whence = SEEK_SET;
  for (;;) {
    if (fcntl(fd, F_SETLKW, &f) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EDEADLK) return -1;
    // Two processes each waiting for the other: this one steps back and tries again.
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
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
  Held& h = held[{key.dev, key.ino}];
  if ((h.count == 0 || (exclusive && !h.exclusive)) && setLock(fd, exclusive ? F_WRLCK : F_RDLCK) == 0)
    h.exclusive = h.exclusive || exclusive;
  ++h.count;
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
  held.erase(it);
  if (same) setLock(fileno(fp), F_UNLCK);
}
