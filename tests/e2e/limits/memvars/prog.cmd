* the variable table holds 100 variables; STORE and RESTORE stop at the 101st
