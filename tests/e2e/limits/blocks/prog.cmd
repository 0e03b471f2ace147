* Blocks nest 20 deep in a command file, IF, DO WHILE and DO CASE alike; the
* 21st is refused when the file is compiled, before any of it runs.
SET TALK OFF
STORE 0 TO N
DO DEEP20
? N
DO DEEP21
? "not reached"
