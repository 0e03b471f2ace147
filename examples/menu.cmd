* menu: an address book, the example application of XQ7.
* Run it in this folder as "xq7 menu", or as "xq7 examples/menu" from the
* folder above. Its table is made by mkbook.cmd on the first run.
SET TALK OFF
IF LEN(DIR("addr.dbf")) = 0
  DO mkbook
ENDIF
USE addr INDEX byname
STORE "?" TO choice
DO WHILE choice <> "Q"
  ERASE
  @ 2,10 SAY "ADDRESS BOOK"
  @ 4,10 SAY "A  Add an address"
  @ 5,10 SAY "F  Find a name"
  @ 6,10 SAY "L  List the addresses"
  @ 7,10 SAY "R  Write the list to the report file BOOK.TXT"
  @ 8,10 SAY "E  Export the addresses to BOOK.CSV"
  @ 9,10 SAY "Q  Quit"
  @ 11,10 SAY "Your choice: "
  WAIT TO choice
  STORE UCASE(choice) TO choice
  * WAIT gives a blank for Enter, Esc, the cursor keys and the end of the
  * input: the menu asks before it ends (a second blank ends it, so that the
  * end of the input does).
  IF choice = " "
    @ 13,10 SAY "That key is no choice. Leave the address book? (Y/N) "
    WAIT TO choice
    STORE UCASE(choice) TO choice
    IF choice = "Y" .OR. choice = " "
      STORE "Q" TO choice
    ELSE
      STORE "?" TO choice
    ENDIF
  ENDIF
  DO CASE
    CASE choice = "A"
      DO addone
    CASE choice = "F"
      DO findone
    CASE choice = "L"
      ERASE
      @ 0,0
      LIST
      DO pause
    CASE choice = "R"
      DO report
    CASE choice = "E"
      COPY TO book.csv SDF DELIMITED
      * On a line of its own, below the menu.
      @ 13,10 SAY "BOOK.CSV written."
      DO pause
  ENDCASE
ENDDO
USE
ERASE
@ 0,0
? "Goodbye."
SET TALK ON
