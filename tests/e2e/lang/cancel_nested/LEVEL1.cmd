? "level1"
DO LEVEL2
? "not reached in level1"
