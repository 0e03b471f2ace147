* a file whose last block is left open runs nothing and reports nothing
? "never"
IF T
  ? "inside"
