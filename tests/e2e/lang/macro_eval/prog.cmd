* & evaluates the text of a variable; a text that names itself is stopped
SET TALK OFF
STORE "2 * 21" TO F
? &F
STORE 10 TO TEN
STORE "TEN * 2" TO G
? &G
? TYPE3("TEN + 1") + TYPE3("G") + TYPE3("TEN = 1") + TYPE3("1 +") + TYPE3("NOSUCH")
STORE "&X" TO X
? &X
? "not reached"
