#!/usr/bin/env python3
"""Times two programs in pairs, A B A B ..., each started in a session of its own with no
terminal (every standard stream on /dev/null), and writes their times as JSON.

    paired.py NODE_DIR PAIRS OUTPUT_JSON A_COMMAND B_COMMAND

A_COMMAND and B_COMMAND are each one shell-free command line, split at spaces, run in NODE_DIR.
Each run is spawned and reaped directly (posix_spawn, wait4), so nothing but the program lies
between the two clock readings, and its CPU time (user and system, from wait4) is its own. Two
warm-up pairs come first. The JSON holds, per program, the wall and CPU times in seconds; the
medians of the pairs' ratios B / A are printed.
"""

import json
import os
import statistics
import sys
import time


def spawn_and_time(argv, node):
    """One run: its wall time and CPU time in seconds."""
    null = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1),
               (os.POSIX_SPAWN_DUP2, null, 2)]
    here = os.getcwd()
    os.chdir(node)
    try:
        started = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions, setsid=True)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - started
    finally:
        os.chdir(here)
        os.close(null)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("%s failed in %s" % (" ".join(argv), node))
    return wall, usage.ru_utime + usage.ru_stime


def main():
    node, pairs, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    commands = [sys.argv[4].split(), sys.argv[5].split()]
    for _ in range(2):
        for argv in commands:
            spawn_and_time(argv, node)
    times = {"a": {"wall": [], "cpu": []}, "b": {"wall": [], "cpu": []},
             "commands": [" ".join(c) for c in commands]}
    for _ in range(pairs):
        for key, argv in zip("ab", commands):
            wall, cpu = spawn_and_time(argv, node)
            times[key]["wall"].append(wall)
            times[key]["cpu"].append(cpu)
    with open(output, "w") as f:
        json.dump(times, f)
    for measure in ("wall", "cpu"):
        ratios = [b / a for a, b in zip(times["a"][measure], times["b"][measure]) if a > 0]
        print("%s: A %.3f ms, B %.3f ms, median of B / A %.3f (%d pairs)" % (
            measure, statistics.median(times["a"][measure]) * 1000,
            statistics.median(times["b"][measure]) * 1000, statistics.median(ratios),
            len(ratios)))


if __name__ == "__main__":
    main()
