* string joining and the comparison rules
? "AB" + "CD"
? "AB" + 1
? 1 + "2"
? "ABC" < "ABD"
? "AB" < "ABC"
? "AB" = "AB "
? "AB" > "AB "
? 5 = "5"
? "5" = 5
? T < F
? T .OR. F .AND. F
? .NOT. 1 = 2
? "a" < "B"
? 3 <> 3
? 2 <= 2
? 3 >= 4
? "O""NEIL" + "!"
? LEN("O""NEIL")
