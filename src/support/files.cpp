// Operating-system services on Linux: DOS-style file names, wildcard listings
// and starting programs.
#include "support/files.h"

#include <dirent.h>
#include <fnmatch.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

extern char** environ;

// ---- file names ----

static bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Drops a drive prefix ("B:") and turns "\" into "/".
static std::string normalise(const std::string& name) {
  std::string s = name;
  if (s.size() >= 2 && s[1] == ':' &&
      ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
    s.erase(0, 2);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// The entry of folder dir whose name equals want ignoring case; the first one in
// byte order when several do, so the choice does not depend on the folder's order.
static std::optional<std::string> findIgnoringCase(const std::string& dir, const std::string& want) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (struct dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, want.c_str()) == 0 && (!best || *best > e->d_name)) best = e->d_name;
  }
  closedir(d);
  return best;
}

int g_sandbox = 0;

static bool leavesFolder(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  size_t from = 0;
  for (;;) {
    size_t to = path.find('/', from);
    if (path.compare(from, to == std::string::npos ? std::string::npos : to - from, "..") == 0) return true;
    if (to == std::string::npos) return false;
    from = to + 1;
  }
}

std::string OS_MapName(const std::string& name) {
  std::string path = normalise(name);
  if (g_sandbox && leavesFolder(path)) return "\x01/sandboxed";
  if (path.empty() || exists(path)) return path;
  // Resolve one component after the other, so that a folder written in another
  // case is found as well as the file in it. The first component that matches
  // nothing ends the search; the rest stays as written.
  std::string out;
  size_t pos = 0;
  if (path[0] == '/') {
    out = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    std::string cand = out + part;
    if (!part.empty() && part != "." && part != ".." && !exists(cand)) {
      std::optional<std::string> found = findIgnoringCase(out, part);
      if (!found) return out + path.substr(pos);
      cand = out + *found;
    }
    if (slash == std::string::npos) return cand;
    out = cand + "/";
    pos = slash + 1;
  }
  return out;
}

// ---- listings ----

// Matches a name against the last part of a pattern ignoring case. As on the
// systems the language comes from, "NAME.*" also matches a NAME without an
// extension, so "*.*" lists every file.
static bool matches(const std::string& pat, const char* name) {
  if (fnmatch(pat.c_str(), name, FNM_CASEFOLD) == 0) return true;
  if (pat.size() >= 2 && pat.compare(pat.size() - 2, 2, ".*") == 0 && !std::strchr(name, '.'))
    return fnmatch(pat.substr(0, pat.size() - 2).c_str(), name, FNM_CASEFOLD) == 0;
  return false;
}

static std::vector<std::string> listing(const std::string& pattern, bool dirs) {
  std::string pat = normalise(pattern);
  std::string dir = ".";
  size_t slash = pat.rfind('/');
  if (slash != std::string::npos) {
    dir = slash == 0 ? "/" : OS_MapName(pat.substr(0, slash));
    pat = pat.substr(slash + 1);
  }
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (struct dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!matches(pat, e->d_name)) continue;
    struct stat st;
    bool isDir = stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (isDir == dirs) names.push_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

std::vector<std::string> OS_GetFileList(const std::string& pattern) { return listing(pattern, false); }
std::vector<std::string> OS_GetDirList(const std::string& pattern) { return listing(pattern, true); }

// ---- running programs ----

// Splits a parameter text at blanks; a double-quoted part belongs to its word
// whole, blanks included, and loses its quotes ("" is an empty word).
static std::vector<std::string> splitParams(const std::string& params) {
  std::vector<std::string> words;
  size_t i = 0, n = params.size();
  while (i < n) {
    while (i < n && (params[i] == ' ' || params[i] == '\t')) ++i;
    if (i >= n) break;
    std::string w;
    bool quoted = false;
    while (i < n && (quoted || (params[i] != ' ' && params[i] != '\t'))) {
      if (params[i] == '"')
        quoted = !quoted;
      else
        w += params[i];
      ++i;
    }
    words.push_back(w);
  }
  return words;
}

int OS_RunProgWait(const std::string& program, const std::string& params, int /*show*/) {
  if (program.empty() || g_sandbox) return -1;
  // A name with a folder or drive is a file of ours and is mapped like every
  // other; a bare name is looked for along PATH.
  bool isPath = program.find_first_of("/\\") != std::string::npos ||
                (program.size() >= 2 && program[1] == ':');
  std::string file = isPath ? OS_MapName(program) : program;
  std::vector<std::string> args = splitParams(params);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // What we wrote so far must come before what the program writes.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid;
  if (posix_spawnp(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
