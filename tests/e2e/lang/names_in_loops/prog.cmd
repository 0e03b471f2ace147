* The same steps read and store names while what they name changes under them:
* another table in the area (other fields, other places), another area selected,
* the table closed, variables released and made again in another order.
SET TALK OFF
STORE "memory" TO NAME
STORE 0 TO AGE
STORE 1 TO K
DO WHILE K <= 7
  DO CASE
    CASE K = 2
      USE ONE
    CASE K = 3
      USE TWO
    CASE K = 4
      SELECT B
      USE THREE
    CASE K = 5
      SELECT A
      USE
    CASE K = 6
      RELEASE NAME
      STORE 5 TO EXTRA
      STORE "again" TO NAME
    CASE K = 7
      SELECT B
      USE TWO
  ENDCASE
  ? K
  ?? NAME + "|"
  ?? AGE
  IF K >= 4 .AND. K < 7
    ?? B.CITY
  ENDIF
  STORE AGE + 1 TO AGE
  STORE K + 1 TO K
ENDDO
? AGE
?? EXTRA
?? NAME
