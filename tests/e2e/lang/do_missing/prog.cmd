* DO of a file that does not exist stops the program with a two-line message
? "before"
DO NOSUCH
? "not reached"
