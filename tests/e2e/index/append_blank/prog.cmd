* A record added by APPEND BLANK is in the open indexes at once, with the key of
* its blank fields; a REPLACE then moves it as any other record.
USE T
INDEX ON NAME TO NAMES
USE T INDEX NAMES
APPEND BLANK
COUNT
LIST
GO 3
REPLACE NAME WITH "ANN"
LIST
FIND "ANN"
? RECNO()
