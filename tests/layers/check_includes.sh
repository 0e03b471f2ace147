#!/usr/bin/env bash
# Checks the include graph of the sources: no file reaches itself through its
# includes, and the lower layers never include the upper ones. core/ includes only
# core/; support/ only core/ and support/; db/ only core/, support/ and db/; vm/
# and compiler/ neither commands/ nor screen/; and nothing but shell/ includes
# shell/. Usage: check_includes.sh <src folder>
set -u
src=${1:?usage: check_includes.sh <src folder>}
cd "$src" || exit 2

fail=0
edges=$(grep -H -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' $(find . -name '*.cpp' -o -name '*.h' | sort) |
  sed -E 's|^\./||; s|:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"$| \1|')

# Every file with an arrow to itself in the pairs of tsort's input.
if ! loop=$(printf '%s\n' "$edges" | awk '{print $1, $1; print $2, $1}' | tsort 2>&1 >/dev/null); then
  echo "include cycle:"
  echo "$loop"
  fail=1
fi

allowed() {  # from-folder to-folder
  case "$1" in
    core) [[ $2 == core ]] ;;
    support) [[ $2 == core || $2 == support ]] ;;
    db) [[ $2 == core || $2 == support || $2 == db ]] ;;
    vm | compiler) [[ $2 != commands && $2 != screen && $2 != shell ]] ;;
    shell) true ;;
    *) [[ $2 != shell ]] ;;
  esac
}

while read -r from to; do
  [[ -z $from ]] && continue
  [[ $to != */* ]] && continue  # a header beside the file
  if ! allowed "${from%%/*}" "${to%%/*}"; then
    echo "layer violation: $from includes $to"
    fail=1
  fi
done <<<"$edges"

exit $fail
