? "before"
CANCEL
? "after"
