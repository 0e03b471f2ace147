* HELP typed at the prompt shows the MAIN topic of the shipped help file
