// Placeholder work areas until the table layer lands: every area is closed.
#include "db/db.h"

int dbInit() { return 0; }
int dbReset() { return 0; }
int dbOPEN(int) { return 0; }
int dbFno(int, const std::string&) { return -1; }
char dbTyp(int, int) { return 'C'; }
int dbLen(int, int) { return 0; }
int dbDec(int, int) { return 0; }
std::string dbVal(int, int) { return ""; }
