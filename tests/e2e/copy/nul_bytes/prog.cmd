* A character field holding zero bytes keeps its full width: on screen, and in
* SDF and delimited files, so the fields after it stay in place.
USE T
LIST
COPY TO S.TXT SDF
COPY TO D.TXT SDF DELIMITED WITH ";"
COPY TO C.TXT SDF DELIMITED
COPY TO BACK STRUCTURE
USE BACK
APPEND FROM S.TXT SDF
APPEND FROM D.TXT SDF DELIMITED WITH ";"
LIST
