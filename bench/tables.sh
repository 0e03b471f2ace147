#!/usr/bin/env bash
# Times the record commands over a full table (65,535 records): COUNT, LIST to a
# file, LIST with a FOR condition, SUM, a LOCATE that runs to the end, and the
# index and whole-table commands: INDEX ON, FIND, REINDEX, COPY, SORT and PACK.
# Usage: bench/tables.sh [build folder]   (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
"$build/mkdbf" BIG 'ID:N:5,NAME:C:20,AMOUNT:N:10:2,OK:L:1' --gen 65535

run() { # label, commands
  printf 'USE BIG\n%s\n' "$2" > b.cmd
  local t0 t1
  t0=$(date +%s.%N)
  "$build/xq7" b > out.txt
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v l="$1" 'BEGIN { printf "%-28s %6.3f s\n", l, b - a }'
}
run "COUNT" "COUNT"
run "LIST (all fields)" "LIST"
run "LIST FOR ID > 65000" "LIST FOR ID > 65000"
run "LIST two expressions" "LIST ID, AMOUNT * 2 FOR OK"
run "SUM three expressions" "SUM ID, AMOUNT, ID * 2"
run "LOCATE to the end" "LOCATE FOR NAME = \"none\""
run "INDEX ON a character key" "INDEX ON NAME TO BN"
run "INDEX ON a numeric key" "INDEX ON ID TO BI"
run "FIND in an index" "SET INDEX TO BN
FIND \"R6553\""
run "REINDEX two indexes" "SET INDEX TO BN, BI
REINDEX"
run "COPY TO a table" "COPY TO C1"
run "COPY in index order" "SET INDEX TO BI
COPY TO C2"
run "SORT on a character key" "SORT ON NAME TO S1"
run "SORT descending, numeric" "SORT ON ID TO S2 DESCENDING"
run "PACK with an index open" "SET INDEX TO BN
PACK"
