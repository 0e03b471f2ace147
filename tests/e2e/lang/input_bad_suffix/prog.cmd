* an INPUT reply with a comma that is no type suffix stops the run after the INPUT
INPUT "N" TO N
? "not reached"
