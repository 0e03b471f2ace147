* report: the addresses in name order, written to BOOK.TXT through the
* alternate file while the screen shows them too.
ERASE
@ 0,0
SET ALTERNATE TO book.txt
SET ALTERNATE ON
? "ADDRESS BOOK"
? "------------"
* TRIM: a line ends at the city, not at the width of its field.
LIST NAME, PHONE, TRIM(CITY)
SET ALTERNATE OFF
SET ALTERNATE TO
? "BOOK.TXT written."
DO pause
