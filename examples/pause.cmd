* pause: waits for a key before the menu comes back.
?
? "Press a key to go back to the menu."
WAIT
