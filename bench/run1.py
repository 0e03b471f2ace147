#!/usr/bin/env python3
"""Runs one command as a whole process and prints its wall time in seconds and its
peak resident memory in KiB: "0.1234 5120".

The command runs under /usr/bin/time, which reports the peak memory: a child forked
from this script would count the script's own memory as its peak. Both sides of a
comparison pay the same small start-up of /usr/bin/time.

Usage: run1.py STDIN STDOUT COMMAND [ARG...]   (STDIN and STDOUT are file names)
"""
import os
import subprocess
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: run1.py STDIN STDOUT COMMAND [ARG...]")
    stdin, stdout, argv = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.NamedTemporaryFile("r", suffix=".mem") as mem, \
            open(stdin, "rb") as fin, open(stdout, "wb") as fout:
        t0 = time.perf_counter()
        rc = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", mem.name] + argv,
                             stdin=fin, stdout=fout)
        t1 = time.perf_counter()
        if rc != 0:
            sys.exit(f"run1: {' '.join(argv)} failed with {rc}")
        peak = mem.read().split()[-1]
    print(f"{t1 - t0:.4f} {peak}")


main()
