* the built-in functions
? MID("ABCDE", 2, 3) + "|" + $("ABCDE", 4, 9) + "|" + MID("ABCDE", 9, 2) + "|"
? LEFT("ABC", 5) + "|" + LEFT("ABC", -1) + "|" + RIGHT("ABC", 2) + "|" + RIGHT("ABC", 7)
? INSTR("HELLO", "L")
? @("L", "HELLO")
? LEN("")
? LEN("A""B")
? "[" + TRIM("  A B  ") + "]"
? UCASE("abc") + LCASE("DEF") + !("ghi")
? CHR(65) + CHR(321)
? ASC("A")
? ASC("")
? STR(3.14159, 8, 2) + "|" + STR(5) + "|" + STR(-2.5, 6, 1)
? VAL("  42  ")
? VAL("12.50") + 1
? VAL("Y")
? INT(-2.7)
? INT(-0.5)
? INT(7.9)
? ABS(-3.25)
? SQR(16)
? SQR(2.00)
? LEN(DATE())
? RND() >= 0 .AND. RND() <= 1
? RUN("true", "")
? RUN("sh", "-c ""exit 3""", 0)
? RUN("no-such-program-xq7", "")
? LEN(COLOR(30))
? TYPE3("1+1") + TYPE3("""A""") + TYPE3("1+")
? STR(5, 200)
? "not reached"
