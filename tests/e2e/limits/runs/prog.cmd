* Runs nest 100 deep: "xq7 prog" is two (the DO and this file), each DO and each
* & one more. R.cmd calls itself until N reaches D; X1 expands &X2 ... up to X98.
SET TALK OFF
STORE 0 TO N
STORE 98 TO D
DO R
? N
DO CHAIN
? &X1
STORE 0 TO N
STORE 99 TO D
DO R
? "not reached"
