* A key of a hundred characters, many of them quotes: the entry the index is built
* with is the one a later change of the record looks for.
SET TALK OFF
USE T
APPEND BLANK
REPLACE NAME WITH """""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""""X", AGE WITH 2
INDEX ON NAME TO NX
USE T INDEX NX
GO 2
REPLACE NAME WITH "BOB"
GO TOP
DO WHILE .NOT. EOF()
  ? STR(RECNO(), 2) + STR(AGE, 3)
  SKIP
ENDDO
FIND "BOB"
? RECNO()
