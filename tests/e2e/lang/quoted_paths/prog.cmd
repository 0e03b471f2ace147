* Every statement that takes a file name also takes a quoted path.
SET TALK OFF
USE "data/people"
LIST
INDEX ON NAME TO "data/byname"
USE "data/people" INDEX "data/byname"
LIST
SET INDEX TO "data/byname"
GO TOP
? NAME
COPY TO "out/list.txt" SDF
COPY TO "out/copy"
SORT ON AGE TO "out/byage"
TOTAL TO "out/totals" ON NAME
USE "out/copy"
APPEND FROM "out/list" SDF
APPEND FROM "out/byage"
? RECNO()
USE
DO "tools.d/report"
DO "sub/../tools.d/report"
STORE 7 TO N
SAVE TO "tools.d/vars"
RELEASE N
RESTORE FROM "tools.d/vars"
? N
DELETE FILE "tools.d/vars.mem"
DO fromroot
CREATE "out/new"
* A path to no file fails as a name does.
DO "nosuch/report"
