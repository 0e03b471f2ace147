// Placeholder work areas until the table layer lands: every area is closed.
#include "db/db.h"

int dbInit() { return 0; }
int dbReset() { return 0; }
int dbOPEN(int) { return 0; }
