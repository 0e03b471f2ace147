* After a FIND that found nothing there is no current record (RECNO() 0): the
* commands that work from the current record leave every record alone.
SET TALK OFF
USE P
INDEX ON NAME TO PN
SET INDEX TO PN
SET TALK ON
FIND "zz"
DELETE
FIND "zz"
RECALL NEXT 2
FIND "zz"
LIST NEXT 3
FIND "zz"
COUNT NEXT 3
FIND "zz"
COPY TO X NEXT 3
? RECNO()
USE
USE X
? RECNO()
? EOF()
