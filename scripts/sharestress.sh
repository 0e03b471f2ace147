#!/usr/bin/env bash
# Two processes appending to one table at once, with its index open in both, and a
# third reading through the index meanwhile (not part of `make test`). Checks that
# the table ends with every appended record once, that the index counts them all,
# and that the reader never saw damage.
# Usage: scripts/sharestress.sh [build folder] [records per appender]   (default: build 10000)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
n=${2:-10000}
xq7=$build/xq7
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
"$build/mkdbf" T 'WHO:C:1,N:N:6'
printf '%s\n' 'USE T' 'INDEX ON WHO + STR(N, 6) TO TN' > mk.cmd
"$xq7" mk > /dev/null
for who in A B; do
  printf '%s\n' 'SET TALK OFF' 'USE T INDEX TN' 'STORE 0 TO I' "DO WHILE I < $n" 'STORE I + 1 TO I' \
    'APPEND BLANK' "REPLACE WHO WITH \"$who\", N WITH I" 'ENDDO' > "w$who.cmd"
done
printf '%s\n' 'SET TALK OFF' 'USE T INDEX TN' 'STORE 0 TO K' 'DO WHILE K < 20' 'STORE K + 1 TO K' 'GO TOP' \
  'COUNT TO C' 'ENDDO' > r.cmd
t0=$(date +%s%N)
"$xq7" wA > a.out 2>&1 &
a=$!
"$xq7" wB > b.out 2>&1 &
b=$!
"$xq7" r > r.out 2>&1 &
r=$!
wait "$a" "$b" "$r"
ms=$(( ($(date +%s%N) - t0) / 1000000 ))
printf '%s\n' 'USE T' 'COUNT' 'COUNT FOR WHO = "A"' 'COUNT FOR WHO = "B"' 'USE T INDEX TN' 'COUNT' > chk.cmd
got=$("$xq7" chk)
want=$(printf 'COUNT = %05d\nCOUNT = %05d\nCOUNT = %05d\nCOUNT = %05d' $((2 * n)) "$n" "$n" $((2 * n)))
failures=0
for f in a.out b.out r.out; do
  if [ -s "$f" ]; then echo "FAIL $f: $(head -3 "$f")"; failures=$((failures + 1)); fi
done
if [ "$got" != "$want" ]; then echo "FAIL counts:"; echo "$got"; failures=$((failures + 1)); fi
echo "two appenders of $n records and a reader: $ms ms; counts $(tr '\n' ' ' <<<"$got"); failures: $failures"
[ "$failures" = 0 ]
