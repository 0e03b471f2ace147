* At end of file on record 4 a RECORD 4 scope still names record 4; without a
* scope (or with NEXT) there is no current record and nothing changes.
USE T
LIST
DELETE RECORD 4
? EOF()
? DELETED()
SKIP
RECALL RECORD 4
DELETE RECORD 4 FOR N = "x"
LOCATE FOR N = "zz"
DELETE
DELETE NEXT 2
LIST
