#!/usr/bin/env bash
# Kill-anywhere stress test (not part of `make test`): runs PACK, REINDEX, INDEX ON,
# SORT, COPY, APPEND FROM, SAVE and a REPLACE loop on a 65,535-record table, kills
# each with SIGKILL at a random moment (ROUNDS times each, default 20), and checks
# after every kill that
#   - the file the command writes is either as it was before ("old") or as a whole
#     run makes it ("new"); for APPEND FROM and the REPLACE loop, which change one
#     record at a time, a table whose every record is old or new, each once ("part");
#   - every file opens again (the table with its index walked to its end, the
#     memory file, the other tables), and the next start leaves no temporary.
# Prints one line per command: its time for a whole run, how many runs the kill
# stopped, and what the killed runs left.
# Usage: [OPS="pack sort ..."] scripts/killstress.sh [build folder] [rounds]   (default: build 20)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-20}
xq7=$build/xq7
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# The fixture: T with IDs 1 to 65535 (every seventh deleted) and its index TN on
# NAME; C and S older tables for COPY and SORT to replace; A a table of T's layout
# holding 10 records for APPEND FROM; M an old memory file.
"$build/mkdbf" T 'ID:N:5,NAME:C:10' --gen 65535
"$build/mkdbf" A 'ID:N:5,NAME:C:10' --gen 10
printf '%s\n' 'USE T' 'DELETE ALL FOR INT(ID / 7) * 7 = ID' 'INDEX ON NAME TO TN' 'COPY TO C FOR ID < 100' \
  'COPY TO S FOR ID < 50' 'STORE 1 TO OLD' 'SAVE TO M' > mk.cmd
"$xq7" mk > /dev/null
mkdir base new
cp T.dbf TN.ndx A.dbf C.dbf S.dbf M.mem base/

# Judges the file a killed run left: old, new, part, or what is wrong with it.
check_py=$tmp/check.py
cat > "$check_py" <<'PY'
import sys
mode, fn = sys.argv[1], sys.argv[2]
old, new, now = (open(d + fn, 'rb').read() for d in ('base/', 'new/', ''))
if now == old or now == new:
    print('old' if now == old else 'new'); sys.exit()
if mode == 'whole':
    print('neither the old nor the new file (%d bytes)' % len(now)); sys.exit()
def records(b):
    n, reclen = b[1] | b[2] << 8, b[6] | b[7] << 8
    if len(b) < 521 + n * reclen:
        raise SystemExit('count %d past the end of the file' % n)
    return [b[521 + i * reclen:521 + (i + 1) * reclen] for i in range(n)]
o, w, c = records(old), records(new), records(now)
if mode == 'append':  # the old records, then the first of the new ones
    print('part' if c == w[:len(c)] and len(c) >= len(o) else 'records lost, doubled or blank')
else:  # replace: each record old or new, in its place
    print('part' if len(c) == len(o) and all(x in (y, z) for x, y, z in zip(c, o, w)) else 'records damaged')
PY

ops=(${OPS:-pack reindex indexon sort copy appendfrom save replace})
declare -A prog kind file
prog[pack]=$'USE T INDEX TN\nPACK'; kind[pack]=whole; file[pack]=T.dbf
prog[reindex]=$'USE T INDEX TN\nREINDEX'; kind[reindex]=whole; file[reindex]=TN.ndx
prog[indexon]=$'USE T\nINDEX ON ID TO TN'; kind[indexon]=whole; file[indexon]=TN.ndx
prog[sort]=$'USE T\nSORT ON NAME TO S'; kind[sort]=whole; file[sort]=S.dbf
prog[copy]=$'USE T\nCOPY TO C'; kind[copy]=whole; file[copy]=C.dbf
prog[appendfrom]=$'USE A\nAPPEND FROM T FOR ID > 10'; kind[appendfrom]=append; file[appendfrom]=A.dbf
# The same SAVE 300 times over the old file.
prog[save]=$'USE T\nCOUNT TO ALLREC\nSTORE 0 TO N\nDO WHILE N < 300\nSTORE N + 1 TO N\nSAVE TO M ALL LIKE A*\nENDDO'
kind[save]=whole; file[save]=M.mem
prog[replace]=$'USE T INDEX TN\nDO WHILE .NOT. EOF()\nREPLACE ID WITH 99999 - ID\nSKIP\nENDDO'
kind[replace]=replace; file[replace]=T.dbf

# What every file must still do after a kill: open, and the index walk to its end
# and count the table's records once each (a COUNT through it).
printf '%s\n' 'USE T INDEX TN' 'GO BOTTOM' 'COUNT' 'USE T' 'COUNT' 'RESTORE FROM M' \
  'USE A' 'COUNT' 'USE C' 'COUNT' 'USE S' 'COUNT' > opens.cmd

fresh() { rm -f ./*.dbf ./*.ndx ./*.mem .xq7tmp-*; cp base/* .; }

failures=0
for op in "${ops[@]}"; do
  printf '%s\n' "${prog[$op]}" > op.cmd
  fresh
  t0=$(date +%s%N)
  "$xq7" op > /dev/null
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  [ "$ms" -gt 0 ] || ms=1
  cp "${file[$op]}" new/
  declare -A seen=()
  killed=0
  for ((i = 1; i <= rounds; i++)); do
    fresh
    delay=$(awk -v ms="$ms" -v r="$RANDOM" 'BEGIN { printf "%.3f", ms * r / 32768 / 1000 }')
    "$xq7" op > /dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null || true
    status=0
    { wait "$pid"; } 2>/dev/null || status=$?
    [ "$status" = 137 ] && killed=$((killed + 1))
    result=$(python3 "$check_py" "${kind[$op]}" "${file[$op]}" 2>&1)
    out=$("$xq7" opens 2>&1 || true)
    counts=$(grep '^COUNT = ' <<<"$out" | head -2 | uniq | wc -l || true)
    if grep -q -e 'CANNOT' -e 'DOES NOT EXIST' -e 'DAMAGED' -e 'NOT FOUND' -e 'ERROR' <<<"$out" ||
      [ "$(grep -c '^COUNT = ' <<<"$out" || true)" != 5 ] || [ "$counts" != 1 ]; then
      result="$result; files: $(tr '\n' ' ' <<<"$out")"
    fi
    if ls -A | grep -q '^\.xq7tmp-'; then result="$result; a temporary left after the next start"; fi
    case $result in
      old | new | part) ;;
      *) failures=$((failures + 1)); echo "FAIL $op round $i (killed after ${delay}s): $result" ;;
    esac
    seen[$result]=$(( ${seen[$result]:-0} + 1 ))
  done
  summary=""
  for k in "${!seen[@]}"; do summary="$summary ${seen[$k]} $k;"; done
  printf '%-11s %6d ms  %2d/%d killed:%s\n' "$op" "$ms" "$killed" "$rounds" "$summary"
  unset seen
done
echo "failures: $failures"
[ "$failures" = 0 ]
