// The files XQ7 has open, in any role: the tables and indexes of the work areas,
// the format file, the alternate file and the printer file. A command that writes
// a file anew checks its target here first.
// Calls the work areas, the console's output files, the SET options and support.
#pragma once
#include <string>

// The one role a writer may rewrite: the selected area's own table (MODIFY
// STRUCTURE), an index open over the selected table in any area (INDEX ON into it),
// the alternate file (SET ALTERNATE TO naming it again).
enum class InUseAllow { None, OwnTable, TableIndexes, Alternate };

// True, with "CANNOT CREATE FILE" and the name recorded, when the file named (as
// the language names it, with its extension) is open in a role other than the one
// allowed. Files are compared by device and inode, so another spelling of the
// name, a link or a folder path that leads to the same file is caught too.
bool TargetInUse(const std::string& name, InUseAllow allow = InUseAllow::None);
