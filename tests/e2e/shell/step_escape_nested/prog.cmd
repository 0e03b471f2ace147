DO inner
? "after"
