* names in expressions: fields of the current record first, then memory variables
SET TALK OFF
STORE "memory" TO NAME
STORE 1 TO ONLYMEM
USE PEOPLE
? NAME + "|"
? AGE + 1
? PAID
? RATE * 2
? ONLYMEM
SELECT B
USE OTHER
? TITLE
? A.NAME
? P.AGE
? NAME
STORE "changed" TO NAME
SELECT A
SKIP
? NAME
? PAID
USE
? NAME
? B.TITLE
? D.TITLE
