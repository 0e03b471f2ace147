* QUIT lets the rest of the program run, then the program ends
QUIT
? 1
