* findone: finds an address by the start of its name, in any case, through
* the index.
ERASE
STORE "                    " TO key
@ 1,0 SAY "Name (or its start): " GET key
READ
@ 3,0
* The index holds the names in capitals.
STORE UCASE(TRIM(key)) TO ukey
FIND ukey
* A FIND that finds nothing leaves the record number 0.
IF RECNO() = 0
  ? "No name begins with " + TRIM(key)
ELSE
  DISPLAY
ENDIF
DO pause
