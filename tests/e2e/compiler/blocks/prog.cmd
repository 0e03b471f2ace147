* IF/ELSE, DO WHILE with LOOP inside an IF, DO CASE with OTHERWISE
SET TALK OFF
STORE 1 TO I
DO WHILE I <= 5
  IF I = 2
    STORE I + 1 TO I
    LOOP
  ENDIF
  DO CASE
  CASE I = 1
    ? "one"
  CASE I = 3
    ? "three"
  OTHERWISE
    IF I = 4
      ? "four"
    ELSE
      ? "five"
    ENDIF
  ENDCASE
  STORE I + 1 TO I
ENDDO end of loop
DO CASE
ENDCASE
IF I > 5 THEN ? "done" : ? "twice"
IF I < 5 THEN ? "never" : ? "never"
? "end"
