#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses what was installed, as a
# newcomer would: --help, --version, the manual page, HELP, and the example
# application copied to a folder of its own. Also checks that everything
# installed comes from files the repository holds, so a clean clone installs
# the same.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install failed"; }
xq7=$prefix/bin/xq7
[ -x "$xq7" ] || fail "no program in $prefix/bin"

# Every installed data file is one the repository holds.
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  for f in share/xq7help.txt man/xq7.1 examples/menu.cmd; do
    git -C "$src" ls-files --error-unmatch "$f" >/dev/null 2>&1 || fail "$f is installed but not in the repository"
  done
  for f in "$prefix"/share/xq7/examples/*; do
    git -C "$src" ls-files --error-unmatch "examples/$(basename "$f")" >/dev/null 2>&1 ||
      fail "examples/$(basename "$f") is installed but not in the repository"
  done
  # ... and every file of the example is installed.
  for f in $(git -C "$src" ls-files examples); do
    [ "$(basename "$f")" = .gitignore ] && continue
    [ -f "$prefix/share/xq7/$f" ] || fail "$f is in the repository but not installed"
  done
fi

cd "$tmp"
"$xq7" --help >help.out
grep -q '^Usage: xq7 \[NAME\]' help.out || fail "--help: no usage line"
"$xq7" --version >version.out
grep -q '^XQ7 Version 2.40.00299$' version.out || fail "--version: no banner"
set +e
"$xq7" --nosuch >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option does not end with status 2"
set -e

# The manual page: in its place, rendered without warnings, with its sections.
page=$prefix/share/man/man1/xq7.1
[ -f "$page" ] || fail "no manual page in share/man/man1"
groff -man -Tutf8 -P-bcu -ww "$page" >page.txt 2>page.err || fail "the manual page does not render"
[ -s page.err ] && { cat page.err; fail "the manual page renders with warnings"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES 'EXIT STATUS' EXAMPLES; do
  grep -q "^$section" page.txt || fail "the manual page has no section $section"
done

# HELP finds the installed help file from any folder.
mkdir elsewhere
(cd elsewhere && printf 'HELP\n' | "$xq7") >help_cmd.out
grep -q 'XQ7 is an interactive interpreter' help_cmd.out || fail "HELP does not find the installed help file"

# The example application, copied and run with piped keys: its table is made,
# an address added through the form, and the report and the export written.
cp -r "$prefix/share/xq7/examples" book
{
  printf 'NAME,C,20\nPHONE,C,15\nCITY,C,15\n\n'
  printf 'aAdams, Zoe\r555-0100\rOslo\r'
  printf 'fadams\rx'
  printf 'rxexq'
} | "$xq7" book/menu >menu.out
# Shown once by the search, once by the report.
[ "$(grep -c '00004  Adams, Zoe' menu.out)" -ge 2 ] || fail "the example did not find the new address"
grep -q '^00004  Adams, Zoe           555-0100        Oslo' book/book.txt || fail "the example wrote no report"
grep -q '^"Adams, Zoe","555-0100","Oslo"$' book/book.csv || fail "the example wrote no export"
tail -c 12 menu.out | grep -q 'Goodbye.' || fail "the example did not end"
echo "install test: passed"
