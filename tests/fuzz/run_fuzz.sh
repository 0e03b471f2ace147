#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzzing build.
#   run_fuzz.sh BUILD SECONDS PARALLEL [TARGET...]
# Each target runs SECONDS seconds (PARALLEL targets at a time, two worker processes
# each, FUZZ_WORKERS in the environment) over a working corpus in BUILD/corpus/<target>,
# started from tests/fuzz/seeds and the saved fault inputs of tests/fuzz. Faults are kept in BUILD/artifacts/<target>/
# and fuzzing goes on after them; a summary per target (time, executions, faults)
# goes to BUILD/fuzz-report.txt.
set -uo pipefail
build=$1 seconds=$2 parallel=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    targets+=("$n")
  done
fi

"$build/mkseeds" "$build/seeds" || exit 1

run_one() {
  local t=$1
  local corpus=$build/corpus/$t art=$build/artifacts/$t log=$build/logs/$t.log
  mkdir -p "$corpus" "$art" "$build/logs"
  local dirs=() opts=()
  for d in "$here/corpus/$t" "$here/seeds/$t" "$build/seeds/$t"; do
    [ -d "$d" ] && dirs+=("$d")
  done
  case $t in
    program | compile) opts+=(-dict="$here/xq7.dict") ;;
  esac
  # The compiler sees the program seeds too.
  [ "$t" = compile ] && dirs+=("$here/seeds/program")
  local start=$(date +%s)
  # Each process works in a folder of its own under TMPDIR, which goes at the end
  # with what processes stopped by libFuzzer could not remove themselves.
  local tmp=$build/tmp/$t
  mkdir -p "$tmp"
  TMPDIR=$tmp \
  "$build/fuzz_$t" -fork="${FUZZ_WORKERS:-2}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$art/" "${opts[@]}" "$corpus" "${dirs[@]}" >"$log" 2>&1
  rm -rf "$tmp"
  local end=$(date +%s)
  local execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  local faults=$(find "$art" -type f | wc -l)
  printf '%-8s %5ds %12s executions  %3d fault inputs\n' "$t" $((end - start)) "${execs:-?}" "$faults"
}
export -f run_one
export build here seconds

printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}' | tee "$build/fuzz-report.txt"
echo "fuzz: logs in $build/logs, fault inputs in $build/artifacts"
