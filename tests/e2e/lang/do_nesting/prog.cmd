* DO nesting: RETURN and STOP end only the file, the caller goes on
? "main start"
DO SUB1
? "main after sub1"
DO sub2.prg
? "main after sub2"
DO EMPTY
? "main end"
