* mkbook: makes the table of the address book, ADDR.DBF, with a few
* addresses in it and an index on the name in capitals, BYNAME.NDX, so that FIND
* ignores case.
*
* CREATE asks for the fields one a line (name, type, width) and ends at an
* empty line. Type them as shown, or run this file with them as its input:
*     xq7 mkbook < fields.txt
SET TALK OFF
? "A new address book. CREATE asks for its fields: type each of these"
? "lines and press Enter, then press Enter once more on an empty line."
? "   NAME,C,20"
? "   PHONE,C,15"
? "   CITY,C,15"
CREATE addr
USE addr
APPEND BLANK
REPLACE NAME WITH "Okafor, Grace", PHONE WITH "555-0198", CITY WITH "Leeds"
APPEND BLANK
REPLACE NAME WITH "Berg, Anton", PHONE WITH "555-0117", CITY WITH "Bergen"
APPEND BLANK
REPLACE NAME WITH "Moreau, Claire", PHONE WITH "555-0163", CITY WITH "Lyon"
INDEX ON UCASE(NAME) TO byname
USE
? "ADDR.DBF and BYNAME.NDX are ready."
