* memory variables, arrays and output
STORE 5 TO N
X = "ABC" + STR(N, 3)
DECLARE A[3,2]
A[2,1] = 7
? N, X, A[2,1], LEN(X), SUBSTR(X, 2, 2), UPPER("x"), TRIM("a  ")
?? IIF(N > 3, "BIG", "SMALL")
IF N > 2 .AND. .NOT. X = "Z"
  ? "YES"
ELSE
  ? "NO"
ENDIF
DO CASE
CASE N = 1
  ? 1
OTHERWISE
  ? 2
ENDCASE
I = 0
DO WHILE I < 5
  I = I + 1
  IF I = 3
    LOOP
  ENDIF
ENDDO
SAVE TO M ALL LIKE N*
RELEASE ALL
RESTORE FROM M
DISPLAY MEMORY
