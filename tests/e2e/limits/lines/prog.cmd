* tokens per logical line, and lines of any length at the prompt, ACCEPT, INPUT and in command files (stdin)
