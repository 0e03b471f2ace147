* Runs nest 5000 deep: "xq7 prog" is two (the DO and this file), each DO and each
* & one more. R.cmd calls itself until N reaches D, then evaluates &M there.
SET TALK OFF
STORE "N * 2" TO M
STORE 0 TO N
STORE 4997 TO D
DO R
? N
STORE 0 TO N
STORE 4998 TO D
DO R
? "not reached"
