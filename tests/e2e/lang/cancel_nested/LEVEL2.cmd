? "level2"
CANCEL
? "not reached in level2"
