* HELP from a help file in the current folder: topics, page breaks, ESC
HELP paged
HELP LONG
HELP LONG
HELP NOSUCH
? "done"
