? "    inner"
? DEPTH + 1
STOP
? "    not reached"
