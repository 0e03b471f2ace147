? "  sub1 start"
STORE 1 TO DEPTH
DO INNER
? "  sub1 after inner"
RETURN
? "  not reached"
