* At end of file no record is current: the changing commands leave the last
* record visited alone.
USE T
LOCATE FOR N = "zz"
REPLACE A WITH 99
DELETE
DELETE NEXT 5
GO 1
SKIP 5
? EOF()
REPLACE A WITH 77, N WITH "xx"
DELETE
GO 2
DELETE
SKIP
RECALL
LIST
