* ADD sums in full double precision, stored at the field's width and decimals:
* 11 and more digits add exactly, a sum too wide for its field with its decimals
* is "*"s, and a sum that rounds to zero has no sign, also in a character field.
SET TALK OFF
USE MASTER
UPDATE FROM TRANS ON ID ADD AMT, SMALL, NOTE
LIST
