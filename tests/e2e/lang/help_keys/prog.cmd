* The shipped help names the keys of every full-screen command and has the
* topics that MAIN points to.
HELP KEYS
HELP EDIT
HELP APPEND
HELP BROWSE
HELP READ
HELP MODIFY COMMAND
HELP MODIFY STRUCTURE
HELP FILE NAMES
HELP LIMITS
