* DISPLAY FILES LIKE, DIR(), SDIR(), DELETE FILE and RENAME
SET TALK OFF
DISPLAY FILES LIKE *.txt
STORE DIR("*.TXT") TO NAME
DO WHILE LEN(NAME) > 0
  ? NAME
  STORE DIR("") TO NAME
ENDDO
? SDIR("*") + "|" + SDIR("") + "|"
RENAME "alpha.txt" TO "omega.txt"
DELETE FILE beta.txt
DISPLAY FILES LIKE *.txt
RENAME "gamma.txt" TO "omega.txt"
? "not reached"
