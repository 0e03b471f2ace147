* The case runs the address book of examples/ (copied there by setup) as
* "xq7 examples/menu", with its table made on the first run.
