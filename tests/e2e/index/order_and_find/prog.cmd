* INDEX ON over a table, then LIST, SKIP and FIND in index order.
USE PEOPLE
INDEX ON NAME TO BYNAME
INDEX ON AGE TO BYAGE
USE PEOPLE INDEX BYNAME
LIST
GO TOP
SKIP 2
SKIP -1
GO BOTTOM
? RECNO()
* Leading part: the first key beginning with SM, then the next in order.
FIND "SM"
? RECNO()
SKIP
SKIP
* Equal keys come in the order of their records.
FIND "SMITH"
DISPLAY
SKIP
FIND "ZZ"
? RECNO()
DISPLAY
SET EXACT ON
FIND "SMITH"
? RECNO()
FIND "SMI"
? RECNO()
SET EXACT OFF
* A numeric index: negative first, equal ages in record order.
SET INDEX TO BYAGE
LIST
FIND 33
? RECNO()
SKIP
