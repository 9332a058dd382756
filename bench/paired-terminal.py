#!/usr/bin/env python3
"""Times runs of quorlist in the terminal it is started from against the same runs with no
terminal, in pairs, and writes the wall times as JSON.

    paired-terminal.py BINARY NODE_DIR RUNS OUTPUT_JSON

Meant to be started inside a tmux pane (bench/run.sh does so): a run "in the terminal" keeps
the pane as its controlling terminal and draws its screen there; a run "with no terminal" is
started in a session of its own (setsid), so it cannot open /dev/tty. Both have every standard
stream on /dev/null. The two kinds alternate, and which comes first alternates from pair to
pair, so that drift of the machine touches both alike.
"""

import json
import subprocess
import sys
import time


def timed_run(binary, node, own_session):
    started = time.perf_counter()
    subprocess.run([binary, "1"], cwd=node, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   start_new_session=own_session, check=True)
    return time.perf_counter() - started


def main():
    binary, node, runs, output = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    for own_session in (False, True):  # warm-up
        timed_run(binary, node, own_session)
    terminal, detached = [], []
    for pair in range(runs):
        order = (False, True) if pair % 2 == 0 else (True, False)
        for own_session in order:
            elapsed = timed_run(binary, node, own_session)
            (detached if own_session else terminal).append(elapsed)
    with open(output, "w") as f:
        json.dump({"terminal": terminal, "no_terminal": detached}, f)


if __name__ == "__main__":
    main()
