#!/usr/bin/env bash
# Installs the build and test tools that this machine lacks. Does nothing when
# everything is there; installs with apt-get when run as root; otherwise names
# what is missing and fails. "deps.sh fuzz" also checks for clang and libFuzzer,
# "deps.sh bench" for what the benchmark measures with.
set -euo pipefail

# package name : a file or command that shows it is installed
need=(
  "g++:/usr/bin/g++"
  "cmake:/usr/bin/cmake"
  "ninja-build:/usr/bin/ninja"
  "libgtest-dev:/usr/include/gtest/gtest.h"
  "libvterm-dev:/usr/include/vterm.h"
  "libedit-dev:/usr/include/histedit.h"
  "groff-base:/usr/bin/groff"
  "sqlite3:/usr/bin/sqlite3"
)
if [ "${1:-}" = fuzz ]; then
  need+=(
    "clang:/usr/bin/clang++"
    "libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a"
  )
fi

if [ "${1:-}" = bench ]; then
  need+=("time:/usr/bin/time")
  command -v python3 >/dev/null || need+=("python3:/usr/bin/python3")
fi

missing=()
for entry in "${need[@]}"; do
  pkg=${entry%%:*}
  probe=${entry#*:}
  compgen -G "$probe" >/dev/null || missing+=("$pkg")  # a probe may hold a wildcard
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "deps: missing packages: ${missing[*]} (install them, e.g. sudo apt-get install ${missing[*]})" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
