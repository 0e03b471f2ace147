* A command typed at the prompt that compiles to 10000 instructions (one more than
* the limits/instructions case) is refused: 2 + 30 * 5 + 2 * 6 + 66 * 149 + 2 = 10000.
