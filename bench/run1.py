#!/usr/bin/env python3
"""Runs one command as a whole process and prints its wall time in seconds and its
peak resident memory in KiB: "0.1234 5120".

Usage: run1.py STDIN STDOUT COMMAND [ARG...]   (STDIN and STDOUT are file names)
"""
import os
import sys
import time


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: run1.py STDIN STDOUT COMMAND [ARG...]")
    stdin, stdout, argv = sys.argv[1], sys.argv[2], sys.argv[3:]
    fin = os.open(stdin, os.O_RDONLY)
    fout = os.open(stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    t0 = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.dup2(fin, 0)
        os.dup2(fout, 1)
        try:
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    t1 = time.perf_counter()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"run1: {' '.join(argv)} failed with {status}")
    print(f"{t1 - t0:.4f} {usage.ru_maxrss}")


main()
