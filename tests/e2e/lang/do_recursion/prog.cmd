* a file that runs itself without end is stopped with a clear error
SET TALK OFF
STORE 0 TO N
DO SELF
? "not reached"
