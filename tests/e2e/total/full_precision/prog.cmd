* Sums in full double precision, stored at the field's width and decimals: 11 and
* more digits add exactly, a sum too wide for its field with its decimals is "*"s,
* and a sum that rounds to zero has no sign.
SET TALK OFF
USE BIG
TOTAL TO SUMS ON K
USE SUMS
LIST
