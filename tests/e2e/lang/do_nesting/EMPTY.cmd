* only comments

   
NOTE and a note
