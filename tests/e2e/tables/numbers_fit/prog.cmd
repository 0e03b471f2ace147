* A number that does not fit its field with all its decimals is stored as "*"s,
* never cut to fewer decimals; a zero never has a minus sign, in fields, index
* keys, displays and STR.
SET TALK OFF
USE T
REPLACE M WITH 1009.98, N WITH -0.4
DISPLAY
REPLACE M WITH 1234.56, N WITH 12345
DISPLAY
REPLACE M WITH -0.001, N WITH 7
DISPLAY
APPEND FROM WIDE
LIST
INDEX ON N TO TN
SET INDEX TO TN
FIND 0
? RECNO()
? 10 / (0 - 30)
? STR(-0.4) + STR(-0.004, 6, 2)
STORE 0 - 0.0001 TO X
? X * 1
SET TALK ON
SUM N * 0 - 0.0000001
