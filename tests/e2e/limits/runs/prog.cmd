* Runs nest 5000 deep: "xq7 prog" is two (the DO and this file), each DO one more.
* R.cmd calls itself until N reaches D.
SET TALK OFF
STORE 0 TO N
STORE 4998 TO D
DO R
? N
STORE 0 TO N
STORE 4999 TO D
DO R
? "not reached"
