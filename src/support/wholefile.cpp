// Writing a file whole through a temporary in the same folder, renamed over the
// target once it is on disk.
#include "support/wholefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "support/testhook.h"

static const char kPrefix[] = ".xq7tmp-";

static std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The pid in a temporary's name ".xq7tmp-PID-N", or 0 when the name is not one.
static long tempPid(const char* name) {
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return 0;
  const char* p = name + sizeof kPrefix - 1;
  char* end;
  long pid = std::strtol(p, &end, 10);
  if (end == p || *end != '-' || pid <= 0) return 0;
  const char* n = end + 1;
  std::strtol(n, &end, 10);
  return end != n && *end == 0 ? pid : 0;
}

void WholeSweep(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    long pid = tempPid(e->d_name);
    if (pid == 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::string path = folder + "/" + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(d);
}

// Each folder written to is swept once, so that temporaries a killed run left
// beside files in other folders go too.
static void sweepOnce(const std::string& folder) {
  static std::set<std::string> swept;
  if (swept.insert(folder).second) WholeSweep(folder);
}

WholeFile::~WholeFile() { WholeDrop(*this); }

int WholeBegin(WholeFile& w, const std::string& target) {
  WholeDrop(w);
  w.synced = false;
  // Written in place, path is the name given (the writers add extensions to names
  // without one).
  w.target = target;
  w.path = target;
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (!realpath(target.c_str(), real)) return 0;  // a dangling link: written through, as before
    w.target = real;
  }
  if (stat(w.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 0;
  const std::string folder = folderOf(w.target);
  sweepOnce(folder);
  static unsigned long seq = 0;
  for (;;) {
    std::string name = folder + "/" + kPrefix + std::to_string(getpid()) + "-" + std::to_string(++seq);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      w.path = name;
      w.temporary = true;
      return 0;
    }
    if (errno == EEXIST) continue;
    // A folder that takes no new file: the file itself may still be writable.
    if (errno == EACCES || errno == EPERM) return 0;
    return -1;
  }
}

int WholeSync(WholeFile& w) {
  if (!w.temporary || w.synced) return 0;
  int fd = open(w.path.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0 && fsync(fd) == 0;
  struct stat st;
  if (ok && stat(w.target.c_str(), &st) == 0) ok = fchmod(fd, st.st_mode & 07777) == 0;
  if (fd >= 0) close(fd);
  if (!ok) {
    WholeDrop(w);
    return -1;
  }
  w.synced = true;
  return 0;
}

void WholeSyncFolder(const std::string& target) {
  int dir = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

int WholeCommit(WholeFile& w, bool syncFolder) {
  if (!w.temporary) return 0;
  if (WholeSync(w) != 0 || TestHook("whole-rename") || rename(w.path.c_str(), w.target.c_str()) != 0) {
    WholeDrop(w);
    return -1;
  }
  w.temporary = false;
  // The rename itself reaches the disk with the folder.
  if (syncFolder) WholeSyncFolder(w.target);
  return 0;
}

void WholeDrop(WholeFile& w) {
  if (w.temporary) unlink(w.path.c_str());
  w.temporary = false;
}
