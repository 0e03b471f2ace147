#!/usr/bin/env bash
# XQ7 side by side with sqlite3 (the table commands) and python3 (the loops): each
# pair of whole processes is run alternately RUNS times (default 5) and the medians
# and their ratio are printed, one line per work; then how each table work grows when
# the table doubles (8,192 to 65,535 records) and the peak memory of SORT and INDEX
# ON. The machine may be shared and noisy: compare ratios, not absolute times.
# Usage: bench/compare.sh [build folder]   (default: build; RUNS=n to change the runs;
# ONLY=text runs just the works whose label holds text, on the 65,535-record table,
# e.g. ONLY=FINDs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
only=${ONLY:-}
for tool in sqlite3 python3; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is needed (scripts/deps.sh installs it)" >&2; exit 1; }
done
xq7=$build/xq7
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# ---- the data: a name, a city, an age and a salary with two decimals ----

# data N: N records as comma-separated lines, the same for every N (seeded).
data() {
  python3 - "$1" <<'PY'
import random, sys
n = int(sys.argv[1])
rnd = random.Random(15)
last = ["SMITH", "JONES", "MILLER", "DAVIS", "GARCIA", "WILSON", "MOORE", "TAYLOR", "ANDERSON",
        "THOMAS", "JACKSON", "WHITE", "HARRIS", "MARTIN", "THOMPSON", "YOUNG", "ALLEN", "KING",
        "WRIGHT", "SCOTT", "GREEN", "BAKER", "ADAMS", "NELSON", "HILL", "CAMPBELL", "MITCHELL",
        "ROBERTS", "CARTER", "PHILLIPS", "EVANS", "TURNER", "TORRES", "PARKER", "COLLINS",
        "EDWARDS", "STEWART", "MORRIS", "MURPHY", "COOK"]
first = ["ANN", "BOB", "CARL", "DORA", "EVE", "FRED", "GINA", "HANS", "IDA", "JACK", "KATE",
         "LEO", "MAY", "NED", "OLGA", "PAUL", "RITA", "SAM", "TINA", "UWE", "VERA", "WALT",
         "XENA", "YVES", "ZOE", "ALMA", "BEN", "CORA", "DAN", "ELLA"]
cities = ["LONDON", "PARIS", "BERLIN", "MADRID", "ROME", "VIENNA", "PRAGUE", "WARSAW", "OSLO",
          "LISBON", "DUBLIN", "ATHENS", "ZURICH", "MUNICH", "MILAN", "LYON", "PORTO", "BERGEN",
          "TURIN", "GENOA", "BASEL", "GHENT", "BRUGES", "LEEDS", "YORK"]
out = sys.stdout
for _ in range(n):
    name = f"{rnd.choice(last)} {rnd.choice(first)} {chr(65 + rnd.randrange(26))}"
    out.write(f'"{name}","{rnd.choice(cities)}",{rnd.randint(18, 80)},{rnd.randint(100000, 9999999) / 100:.2f}\n')
PY
}

# make N: T<N>.dbf and t<N>.db holding the same N records; D<N>.dbf with every tenth
# record marked deleted and its index DN<N>.ndx; TN<N>.ndx and tn<N>.db indexed on NAME.
make_tables() {
  local n=$1
  data "$n" > "data$n.txt"
  "$build/mkdbf" "T$n" 'NAME:C:20,CITY:C:15,AGE:N:3,SALARY:N:9:2'
  printf 'SET TALK OFF\nUSE T%s\nAPPEND FROM data%s.txt SDF DELIMITED\nCOPY TO D%s\nUSE D%s\nDELETE ALL FOR RECNO() = INT(RECNO() / 10) * 10\nINDEX ON NAME TO DN%s\nUSE T%s\nINDEX ON NAME TO TN%s\n' \
    "$n" "$n" "$n" "$n" "$n" "$n" "$n" > mk.cmd
  "$xq7" mk > /dev/null
  sqlite3 "t$n.db" "create table t(name text, city text, age integer, salary real);" ".mode csv" ".import data$n.txt t"
  cp "t$n.db" "tn$n.db"
  sqlite3 "tn$n.db" "create index tn on t(name);"
}

# ---- timing ----

# time1 STDIN STDOUT COMMAND...: "seconds peak-KiB" of one run.
time1() { python3 "$here/run1.py" "$@"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

wanted() { [[ -z $only || $1 == *"$only"* ]]; }

# Each side of a work is a preparation (untimed, run before every timed run) and a
# command with its standard input. pair LABEL AGAINST XPREP XCMD OPREP OIN OCMD [OUT]:
# runs both alternately and prints the line; medians land in $x_med and $o_med, peak
# memory in $x_mem and $o_mem.
pair() {
  local label=$1 against=$2 xprep=$3 xcmd=$4 oprep=$5 oin=$6 ocmd=$7 out=${8:-/dev/null}
  wanted "$label" || return 0
  : > x.times
  : > o.times
  for ((i = 0; i < runs; i++)); do
    eval "$xprep"
    eval "time1 /dev/null $out $xcmd" >> x.times
    eval "$oprep"
    eval "time1 $oin $out $ocmd" >> o.times
  done
  x_med=$(cut -d' ' -f1 x.times | median)
  o_med=$(cut -d' ' -f1 o.times | median)
  x_mem=$(cut -d' ' -f2 x.times | median)
  o_mem=$(cut -d' ' -f2 o.times | median)
  awk -v l="$label" -v a="$against" -v x="$x_med" -v o="$o_med" \
    'BEGIN { printf "%-34s %8.3f %8.3f %7.2fx  %s\n", l, x, o, x / o, a }'
}

# The table works at size N: label, XQ7 program after USE, sqlite3 statements.
# xq7 works on a fresh copy W.dbf (and W.ndx), sqlite3 on a fresh copy w.db.
works=(
  "COUNT FOR AGE > 30|COUNT FOR AGE > 30|select count(*) from t where age > 30;"
  "SUM SALARY FOR AGE > 30|SUM SALARY FOR AGE > 30|select sum(salary) from t where age > 30;"
  "LIST every record to a file|LIST|select * from t;"
  "INDEX ON NAME (character key)|INDEX ON NAME TO WI|create index wi on t(name);"
  "INDEX ON SALARY (numeric key)|INDEX ON SALARY TO WI|create index wi on t(salary);"
  "SORT ON NAME|SORT ON NAME TO S|create table s as select * from t order by name;"
  "COPY TO another table|COPY TO C|create table c as select * from t;"
  "PACK with an index open|PACK|delete from t where rowid % 10 = 0; vacuum;"
)

# setup_work N ENTRY: writes w.cmd and w.sql for one table work at size N and sets
# $label, the preparations $xprep and $oprep and the output file $out.
setup_work() {
  local n=$1 xprog sql src="T$1" osrc="t$1.db" xextra=""
  IFS='|' read -r label xprog sql <<< "$2"
  if [ "$xprog" = PACK ]; then
    src="D$n"
    osrc="tn$n.db"
    xextra="cp DN$n.ndx W.ndx;"
    xprog=$'SET INDEX TO W\nPACK'
  fi
  printf 'USE W\n%s\n' "$xprog" > w.cmd
  printf '%s\n' "$sql" > w.sql
  xprep="cp $src.dbf W.dbf; $xextra"
  oprep="cp $osrc w.db"
  out=/dev/null
  [ "$label" = "LIST every record to a file" ] && out=list.out
  return 0
}

echo "Generating the tables (8,192 to 65,535 records) ..."
sizes=(8192 16384 32768 65535)
[ -z "$only" ] || sizes=(65535)
for n in "${sizes[@]}"; do make_tables "$n"; done

printf '\n%-34s %8s %8s %8s  %s\n' "work (65,535 records)" "XQ7 s" "other s" "ratio" "against"
declare -A mem
for entry in "${works[@]}"; do
  setup_work 65535 "$entry"
  wanted "$label" || continue
  pair "$label" sqlite3 "$xprep" "$xq7 w" "$oprep" w.sql "sqlite3 w.db" "$out"
  case $entry in
    SORT*) mem[SORT]="$x_mem $o_mem" ;;
    "INDEX ON NAME"*) mem[INDEX]="$x_mem $o_mem" ;;
  esac
done

# 10,000 FINDs of names the table holds, against as many point selects.
awk -F'"' 'NR % 6 == 1 && n < 10000 { print $2; n++ }' data65535.txt > keys.txt
while [ "$(wc -l < keys.txt)" -lt 10000 ]; do head -n 100 keys.txt >> keys.txt; done
head -n 10000 keys.txt > keys10k.txt
{ printf 'USE T65535 INDEX TN65535\n'; awk '{ printf "FIND \"%s\"\n", $0 }' keys10k.txt; } > finds.cmd
awk '{ printf "select rowid from t where name = '\''%s'\'';\n", $0 }' keys10k.txt > finds.sql
pair "10,000 FINDs" "sqlite3 point selects" ":" "$xq7 finds" ":" finds.sql "sqlite3 tn65535.db"

cat > loop.cmd <<'EOF'
STORE 0 TO I
DO WHILE I < 1000000
  STORE I + 1 TO I
ENDDO
EOF
cat > loop.py <<'EOF'
i = 0
while i < 1000000:
    i = i + 1
EOF
pair "1,000,000-iteration loop" python3 ":" "$xq7 loop" ":" /dev/null "python3 loop.py"

cat > strings.cmd <<'EOF'
STORE 0 TO I
STORE 0 TO N
DO WHILE I < 100000
  STORE "K" + MID("ABCDEFGHIJKLMNOP", I - INT(I / 8) * 8 + 1, 5) + "Z" TO S
  STORE N + LEN(MID(S, 2, 4)) TO N
  STORE I + 1 TO I
ENDDO
? N
EOF
cat > strings.py <<'EOF'
i = 0
n = 0
while i < 100000:
    k = i - (i // 8) * 8
    s = "K" + "ABCDEFGHIJKLMNOP"[k:k + 5] + "Z"
    n = n + len(s[1:5])
    i = i + 1
print(n)
EOF
pair "string loop (100,000 strings)" python3 ":" "$xq7 strings" ":" /dev/null "python3 strings.py"

[ -z "$only" ] || exit 0

# Growth: the XQ7 side of each table work at the four sizes, which take turns within
# each run, so that a change in the machine's load falls on all of them alike.
printf '\n%-34s %8s %8s %8s %8s\n' "growth when the table doubles" "8k>16k" "16k>32k" "32k>64k" "worst"
for entry in "${works[@]}"; do
  for n in "${sizes[@]}"; do : > "g$n.times"; done
  for ((i = 0; i < runs; i++)); do
    for n in "${sizes[@]}"; do
      setup_work "$n" "$entry"
      eval "$xprep"
      time1 /dev/null "$out" "$xq7" w >> "g$n.times"
    done
  done
  t=()
  for n in "${sizes[@]}"; do t+=("$(cut -d' ' -f1 "g$n.times" | median)"); done
  awk -v l="$label" -v a="${t[0]}" -v b="${t[1]}" -v c="${t[2]}" -v d="${t[3]}" 'BEGIN {
    r1 = b / a; r2 = c / b; r3 = d / c; w = r1; if (r2 > w) w = r2; if (r3 > w) w = r3
    printf "%-34s %7.2fx %7.2fx %7.2fx %7.2fx\n", l, r1, r2, r3, w }'
done

printf '\n%-34s %8s %8s %8s\n' "peak memory (65,535 records)" "XQ7 KiB" "sqlite3" "ratio"
for w in SORT INDEX; do
  read -r xm om <<< "${mem[$w]}"
  awk -v l="$([ $w = SORT ] && echo "SORT ON NAME" || echo "INDEX ON NAME")" -v x="$xm" -v o="$om" \
    'BEGIN { printf "%-34s %8d %8d %7.2fx\n", l, x, o, x / o }'
done
