#!/usr/bin/env bash
# Runs one end-to-end case folder:
#   prog.cmd        the command file (and any other fixture files) copied into a fresh folder
#   stdin           optional: fed to standard input (otherwise standard input is empty)
#   args            optional: the command-line arguments (default: "prog")
#   setup           optional: a bash script run in the fresh folder first (makes binary fixtures)
#                   with the tools in $XQ7_TOOLS, e.g. table files:
#                     "$XQ7_TOOLS/mkdbf" PEOPLE NAME:C:10,AGE:N:3 'ANN|42' '*|BOB|7' --date 01/02/03
#                   (see tests/tools/mkdbf.cpp for the whole usage)
#   expected/stdout the exact standard output
#   expected/status optional: the exit status (default 0)
#   expected/FILE   a file the run must leave, compared byte for byte
#   check           optional: a bash script run in the folder afterwards; must exit 0
#   memlimit        optional: an address-space limit in KiB (ulimit -v) for the run, also
#                   given to setup and check as $XQ7_MEMLIMIT. Such a case is skipped
#                   (exit 77) when XQ7_SANITIZED is 1: a sanitizer build reserves terabytes
#                   of address space for its shadow memory and cannot start under a limit,
#                   and its allocator aborts instead of failing an allocation.
set -u
xq7=$1
case_dir=$2
memlimit=
if [ -f "$case_dir/memlimit" ]; then
  if [ "${XQ7_SANITIZED:-0}" = 1 ]; then
    echo "skipped: an address-space limit cannot be applied to a sanitizer build"
    exit 77
  fi
  memlimit=$(cat "$case_dir/memlimit")
fi
export XQ7_MEMLIMIT=$memlimit
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
work=$tmp/work
mkdir "$work"

for f in "$case_dir"/* "$case_dir"/.[!.]*; do
  [ -e "$f" ] || continue
  case $(basename "$f") in
    expected|stdin|args|setup|check|memlimit) ;;
    *) cp -r "$f" "$work/" ;;
  esac
done

export XQ7=$xq7
export XQ7_TOOLS
XQ7_TOOLS=$(dirname "$xq7")
if [ -f "$case_dir/setup" ]; then
  (cd "$work" && bash "$case_dir/setup") || { echo "setup failed"; exit 1; }
fi

args=prog
[ -f "$case_dir/args" ] && args=$(cat "$case_dir/args")
input=/dev/null
[ -f "$case_dir/stdin" ] && input=$case_dir/stdin

# shellcheck disable=SC2086
(cd "$work" && { [ -z "$memlimit" ] || ulimit -v "$memlimit"; } && exec timeout 60 "$xq7" $args) <"$input" >"$tmp/stdout" 2>"$tmp/stderr"
status=$?

fail=0
want_status=0
[ -f "$case_dir/expected/status" ] && want_status=$(cat "$case_dir/expected/status")
if [ "$status" != "$want_status" ]; then
  echo "exit status $status, expected $want_status"
  fail=1
fi
if [ -s "$tmp/stderr" ]; then
  echo "--- standard error:"; cat "$tmp/stderr"
fi

compare() { # expected actual label
  if ! cmp -s "$1" "$2"; then
    echo "--- $3 differs (expected / actual, with cat -A):"
    diff <(cat -A "$1") <(cat -A "$2" 2>/dev/null || echo "(missing)") | head -60
    fail=1
  fi
}

for e in "$case_dir"/expected/*; do
  [ -e "$e" ] || continue
  name=$(basename "$e")
  case $name in
    status) ;;
    stdout) compare "$e" "$tmp/stdout" "standard output" ;;
    *) compare "$e" "$work/$name" "file $name" ;;
  esac
done

if [ -f "$case_dir/check" ]; then
  (cd "$work" && bash "$case_dir/check") || { echo "check failed"; fail=1; }
fi
exit $fail
