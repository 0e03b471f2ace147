* An index named like the table in use would overwrite the table: refused.
USE P
INDEX ON NAME TO P.DBF
USE P
LIST
