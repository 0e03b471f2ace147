* a command file of comments

NOTE and blank lines
   	
  * indented comment
