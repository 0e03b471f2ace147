* addone: a form for one more address. The new record is added only when a
* name was typed.
STORE "                    " TO mname
STORE "               " TO mphone
STORE "               " TO mcity
ERASE
@ 2,10 SAY "NEW ADDRESS"
@ 4,10 SAY "Name " GET mname
@ 5,10 SAY "Phone" GET mphone
@ 6,10 SAY "City " GET mcity
@ 8,10 SAY "Enter moves to the next field; Ctrl-W ends the form."
READ
IF LEN(TRIM(mname)) > 0
  APPEND BLANK
  REPLACE NAME WITH mname, PHONE WITH mphone, CITY WITH mcity
ENDIF
