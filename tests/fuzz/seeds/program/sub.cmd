* calls itself until the run depth stops it
STORE D + 1 TO D
DO SUB
