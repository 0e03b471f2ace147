* Counts far beyond the table only run off its ends, with and without an index.
USE P
GO 2
SKIP 1E10
? EOF()
GO 2
SKIP -1E10
? EOF()
INDEX ON NAME TO PN
USE P INDEX PN
GO TOP
SKIP 1E10
? EOF()
GO TOP
SKIP -1E10
? RECNO()
? EOF()
