* SET PRINT copies the line output to the printer file LPT1.PRN
? "screen only"
SET PRINT ON
? "both"
DISPLAY MEMORY
SET CONSOLE OFF
? "printer only"
SET CONSOLE ON
SET PRINT OFF
? "screen again"
