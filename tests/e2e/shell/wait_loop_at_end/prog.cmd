* A menu loop that waits for Q: with its input gone it must not loop for ever.
SET TALK OFF
STORE " " TO K
STORE 0 TO N
DO WHILE K <> "Q"
  WAIT TO K
  STORE N + 1 TO N
ENDDO
? "not reached"
