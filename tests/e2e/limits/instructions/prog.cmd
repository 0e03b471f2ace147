* programs at the instruction limits: a command file of n lines compiles to at most
* (n + 250) * 4 - 1 instructions before its END (FIT.cmd fits, OVER.cmd has one
* more), a command typed at the prompt to 9999 (labels counted, as they stand before
* linking). stdin: IF T 2, STORE 1 TO X 5, STORE -1 TO X 6, STORE 1+1... (49 terms)
* TO X 149, the two labels of the IF: 2 + 31 * 5 + 6 + 66 * 149 + 2 = 9999.
* limits/prompt_steps has the one instruction more.
