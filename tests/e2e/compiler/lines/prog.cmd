* continuation, several statements a line, trailing comments, TEXT blocks
NOTE a note line
SET TALK OFF
? 1 +;
  2
STORE 2 TO X : ? X * 10
? (1 + 2) * 3 ' a trailing comment
? 2 ^ 3 ^ 2
? -2 ^ 2
? 10 - 4 - 3
TEXT
He said "hi"
ENDTEXT
? "x" + "y"
