* SET option names in any case; an unknown option is a syntax error
set talk off
STORE 1 TO X
Set Talk On
STORE 2 TO X
SET DEFAULT TO B:
SET FOO ON
? "not reached"
