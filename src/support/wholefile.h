// Files written whole (a saved memory file, a copied table, a rebuilt index): the
// new contents go to a temporary file in the target's folder, which replaces the
// target only when it is complete and on disk. Until then, through a failed write
// or a kill, the target stays exactly as it was.
//
//   WholeFile w;
//   if (WholeBegin(w, path) != 0) ...;    // cannot create
//   write the file w.path, close it
//   if (WholeCommit(w) != 0) ...;         // cannot write; the target is untouched
//
// A WholeFile that goes away uncommitted removes its temporary. Temporaries are
// named ".xq7tmp-PID-N"; one left by a process that died is removed by
// WholeSweep, which start-up runs on the current folder. Calls the test hooks only.
#pragma once
#include <string>

struct WholeFile {
  std::string target;  // the file to replace (a symbolic link followed)
  std::string path;    // the file to write: the temporary, or the target itself
  bool temporary = false;
  bool synced = false;  // WholeSync has put the temporary on disk
  WholeFile() = default;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile();
};

// Makes the temporary for a target path (as OS_MapName gives it): 0, or -1 when
// none can be made. A target that is not a regular file (a device, a pipe), or
// whose folder takes no new file while the file itself may be writable, is written
// in place, as before: path is then the target.
int WholeBegin(WholeFile& w, const std::string& target);
// Flushes the temporary to disk and gives it the permissions of the target it
// replaces: 0, or -1 (the temporary is removed). For several files that replace
// theirs together: each is synced first, so that the renames follow one another
// with nothing slow between them.
int WholeSync(WholeFile& w);
// Syncs the temporary (unless done) and renames it over the target, and puts the
// rename on disk with the folder unless told not to: 0, or -1 (the temporary is
// removed).
int WholeCommit(WholeFile& w, bool syncFolder = true);
// Puts the renames done in the folder of a target on disk.
void WholeSyncFolder(const std::string& target);
// Removes the temporary; the target stays as it was.
void WholeDrop(WholeFile& w);
// Removes the temporaries in a folder that were left by processes no longer running.
void WholeSweep(const std::string& folder);
