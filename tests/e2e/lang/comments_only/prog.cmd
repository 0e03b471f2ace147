* a command file of nothing but comments

   
	
NOTE notes count as comments
  * indented comment
