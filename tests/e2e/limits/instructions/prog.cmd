* programs at the instruction limits: a command file of n lines compiles to at most
* (n + 250) * 4 - 1 instructions before its END, a command typed at the prompt to
* 9999 (labels counted, as they stand before linking). stdin: at the prompt, IF T
* 2, the long STORE 29, STORE 1 TO X 5, STORE -1 TO X 6, two labels of the IF:
* 2 + 343 * 29 + 6 * 5 + 3 * 6 + 2 = 9999, and one instruction more.
