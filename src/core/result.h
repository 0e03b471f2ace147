// Result codes that callers test across modules: 0 for success and a small
// negative code for each kind of failure. Each function's comment says which of
// them it gives; the values are fixed (callers and tests have always compared
// them as numbers). Calls nothing.
#pragma once

enum Rc : int {
  RC_OK = 0,
  RC_FAIL = -1,            // the common failure: not there, cannot be opened or read
  RC_NOT_IN_INDEX = -1,    // dbSkipTo: the record has no entry in the controlling index
  RC_MORE_LINES = -2,      // doCompile: a block or TEXT is still open, the command goes on
  RC_NO_TABLE = -2,        // dbfOpen: the file is shorter than a table header
  RC_CANNOT_CREATE = -2,   // dbCopyStruc: the new table cannot be made
  RC_NOT_TABLE = -3,       // dbfOpen: the file is no table of this system
  RC_FULL = -3,            // dbfAppend, VarPut: the table holds the most entries it can
  RC_WRITE_FAILED = -4,    // a table or index write failed ("CANNOT WRITE FILE")
  RC_KEY_NOT_PURE = -5,    // an index key that does more than compute a key
};
