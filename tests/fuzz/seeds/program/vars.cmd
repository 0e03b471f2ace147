* memory variables, expressions and control flow
SET TALK OFF
STORE 5 TO N
STORE "ABC" + STR(N, 3) TO X
STORE N * 2.5 - 1 TO Y
? N
?? X
? LEN(X) + INT(Y) + VAL("12") + ASC("A") + INSTR(X, "B") + ABS(-2) + SQR(16) + RND(1)
? MID(X, 2, 2) + UCASE("x") + LCASE("Y") + TRIM("a  ") + CHR(65) + LEFT(X, 2) + RIGHT(X, 1) + DATE() + COLOR(7)
? DIR("*.dbf") + SDIR("*")
? RECNO() + EOF() + DELETED()
? TYPE3(N) + TYPE3(X)
? 2 ** 3 + 7 / 2 - -1
? N > 3 .AND. .NOT. X = "Z" .OR. F
IF N > 2
  ? "YES"
ELSE
  ? "NO"
ENDIF
DO CASE
CASE N = 1
  ? 1
CASE N = 5
  ? 5
OTHERWISE
  ? 2
ENDCASE
STORE 0 TO I
DO WHILE I < 5
  STORE I + 1 TO I
  IF I = 3
    LOOP
  ENDIF
ENDDO
STORE "N + 1" TO E
? &E
SAVE TO M ALL LIKE N*
RELEASE ALL
RESTORE FROM M
DISPLAY MEMORY
CLEAR MEMORY
