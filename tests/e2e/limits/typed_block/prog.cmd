* a block typed at the prompt holds 1000 lines; the 1001st ends it
