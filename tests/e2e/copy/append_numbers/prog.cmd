* A numeric field takes the decimal number at the start of its text, 0 when there
* is none: "nan", "inf" and hexadecimal are text. A number too big for any field
* fills it with stars.
USE N
APPEND FROM V.TXT SDF
LIST
SUM A, B
