* One table open in two areas: a change of the record count made in one area is
* not undone by the other, whose count is older.
SET TALK OFF
USE P
SELECT B
USE P
SELECT A
APPEND BLANK
REPLACE NAME WITH "fromA"
SELECT B
APPEND BLANK
REPLACE NAME WITH "fromB"
LIST
SELECT A
PACK
SELECT B
APPEND BLANK
REPLACE NAME WITH "last"
GO BOTTOM
SELECT A
USE
SELECT B
USE
USE P
LIST
