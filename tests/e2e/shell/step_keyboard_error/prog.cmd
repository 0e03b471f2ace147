* an error of a command typed at the single-step prompt is written once
SET STEP ON
? "one"
? "two"
