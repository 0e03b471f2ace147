* findone: finds an address by the start of its name, in any case, through
* the index.
ERASE
@ 1,0
ACCEPT "Name (or its start)" TO key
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
