* CANCEL in a nested file ends every run, with DO CANCELLED under TALK
? "main"
DO LEVEL1
? "not reached"
