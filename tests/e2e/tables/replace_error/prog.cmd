* (run at the prompt from stdin: an error inside REPLACE must leave nothing of it
* behind for the next command to write, in the table or in its index)
