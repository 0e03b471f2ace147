* The case runs the address book as "xq7 menu" inside its folder: the table
* is made there, and Esc (here the end of the input) leaves the menu.
