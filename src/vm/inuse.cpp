// The in-use check every command that writes a file makes on its target.
#include "vm/inuse.h"

#include <sys/stat.h>

#include <vector>

#include "core/error.h"
#include "core/options.h"
#include "db/db.h"
#include "support/files.h"
#include "support/misc.h"
#include "vm/console.h"

static bool sameFile(const struct stat& a, const std::string& name) {
  struct stat b;
  return stat(OS_MapName(name).c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

static bool setName(int opt) { return g_optval[opt] && !g_optval[opt]->empty(); }

// True when the use is the one the writer may rewrite; table: the areas that
// hold the selected area's table.
static bool allowed(const DbUse& u, InUseAllow allow, const std::vector<DbUse>& table) {
  if (allow == InUseAllow::OwnTable) return u.slot < 0 && u.area == selectedArea;
  if (allow != InUseAllow::TableIndexes || u.slot < 0) return false;
  for (const DbUse& t : table)
    if (t.slot < 0 && t.area == u.area) return true;
  return false;
}

bool TargetInUse(const std::string& name, InUseAllow allow) {
  const std::string path = OS_MapName(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;  // a new file is nobody's
  std::vector<DbUse> table;
  if (dbOPEN(-1)) table = dbUsesOf(OS_MapName(dbFILENAME(-1)));
  bool used = false;
  for (const DbUse& u : dbUsesOf(path))
    if (!allowed(u, allow, table)) used = true;
  if (setName(OPT_FORMAT) && sameFile(st, FnExtDflt(*g_optval[OPT_FORMAT], ".fmt"))) used = true;
  if (allow != InUseAllow::Alternate && setName(OPT_ALTERNATE) && sameFile(st, *g_optval[OPT_ALTERNATE]))
    used = true;
  if (g_opt[OPT_PRINT] && sameFile(st, kPrinterFile)) used = true;
  if (used) SetErr("CANNOT CREATE FILE", name);
  return used;
}
