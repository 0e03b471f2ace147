* The index the check below rebuilds in a run killed halfway.
USE T
INDEX ON NAME TO TN
