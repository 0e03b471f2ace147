* A command file named with a folder that is not there: nothing runs.
