* an error inside TYPE3 leaves no message behind for a later stop that has none
? TYPE3("NOSUCH")
DO CAN
? "not reached"
