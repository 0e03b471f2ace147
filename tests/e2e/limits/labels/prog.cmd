* A program holds 1000 labels: a DO CASE with one CASE makes 3, an IF 2.
SET TALK OFF
DO FIT
DO OVER
? "not reached"
