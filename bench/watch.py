#!/usr/bin/env python3
"""Measures quorlist-watch and writes its section of bench/RESULTS.md.

    watch.py WATCHER QUORLIST BARE_START RESULTS_MD [--calls N] [--idle SECONDS]

WATCHER and QUORLIST are the built programs, BARE_START a program that only starts and exits
(bench/bare-start.c). Every node is the typical node of bench/make-node.py (50 calls, 10 listed,
a header of 10 lines), made in a scratch directory. The figures:

  latency     from a board's last append (a call's three records, written one by one as a
              board does) to the journal line of the run that wrote the bulletin, over N calls
              (200 by default), at the default settle time of 1 s
  idle        CPU time and wake-ups (context switches, from /proc/PID/stat and
              /proc/PID/status) of a watcher with no change to see, over SECONDS (60 by
              default), without and with --poll 1
  64 nodes    one watcher for 64 nodes: peak resident memory (VmHWM) after every node ran at
              start and once more after an append, and the CPU time per run, beside the CPU
              time of a `quorlist NODE` run less that of a bare start
  burst       1,000 appends of one record each within one second: the runs they give

The watcher's journal (its standard error) says when a run has ended: one line per run.
"""

import argparse
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD_SIZE = 64
CRLF = b"\r\n"
SECTION = "## quorlist-watch"
RUN_LINE = re.compile(rb"node (\S+): ")
TICKS = os.sysconf("SC_CLK_TCK")


def record(body):
    return body.ljust(RECORD_SIZE, b" ")[:RECORD_SIZE]


def call_records(number):
    """A call as a board appends it: status record, joined record, logon entry."""
    return [record(b"Logged off at 22:%02d" % (number % 60)),
            record(b"  Node 1  Calls today: %d  Files: 0" % (number % 97)),
            record(b"NEW CALLER %03d on at 22:%02d:%02d from CASPER, WY,  2400 BAUD,N"
                   % (number, number % 60, number % 57))]


def make_board(directory, nodes):
    """A board directory with nodes 1..nodes, each the typical node with files of its own."""
    typical = os.path.join(directory, "typical")
    subprocess.run([sys.executable, os.path.join(HERE, "make-node.py"), "typical", typical],
                   check=True, stdout=subprocess.DEVNULL)
    board = os.path.join(directory, "board")
    os.makedirs(board)
    with open(os.path.join(typical, "CALL1.CFG"), "rb") as f:
        numbers = f.read().split(CRLF)[3:5]
    for node in range(1, nodes + 1):
        log, bulletin, header = b"LOG%d.DAT" % node, b"BULL%d.TXT" % node, b"HEAD%d.TXT" % node
        shutil.copy(os.path.join(typical, "CALLER.LOG"), os.path.join(board, log.decode()))
        shutil.copy(os.path.join(typical, "HEADER.TXT"), os.path.join(board, header.decode()))
        items = [log, bulletin, header] + numbers
        with open(os.path.join(board, "CALL%d.CFG" % node), "wb") as f:
            f.write(b"".join(item + CRLF for item in items))
    return board


def append(path, records):
    """Appends each record with a write of its own, as a board's batch file does."""
    fd = os.open(path, os.O_WRONLY | os.O_APPEND)
    try:
        for data in records:
            os.write(fd, data)
    finally:
        os.close(fd)


class Watcher:
    """A running quorlist-watch whose journal lines are read as they come."""

    def __init__(self, program, board, nodes, options=()):
        environment = dict(os.environ)
        environment.pop("JOURNAL_STREAM", None)
        self.process = subprocess.Popen(
            [program, "-C", board, *options, *[str(n) for n in nodes]],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=environment)
        self.pending = b""
        self.lines = []

    def read_lines(self, count, timeout):
        """Waits until `count` more run lines have come; gives the time each came at."""
        times, deadline = [], time.monotonic() + timeout
        while len(times) < count:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("quorlist-watch gave %d of %d journal lines in %.0f s: %r"
                                   % (len(times), count, timeout, self.lines[-5:]))
            ready, _, _ = select.select([self.process.stderr], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.process.stderr.fileno(), 65536)
            if not chunk:
                raise RuntimeError("quorlist-watch ended: %r" % self.lines[-5:])
            now = time.monotonic()
            self.pending += chunk
            *complete, self.pending = self.pending.split(b"\n")
            for line in complete:
                self.lines.append(line)
                if RUN_LINE.search(line):
                    times.append(now)
        return times

    def tasks(self):
        return os.listdir("/proc/%d/task" % self.process.pid)

    def cpu_ns(self):
        """CPU time of every thread so far, in nanoseconds (/proc/PID/task/*/schedstat)."""
        total = 0
        for task in self.tasks():
            with open("/proc/%d/task/%s/schedstat" % (self.process.pid, task)) as f:
                total += int(f.read().split()[0])
        return total

    def cpu_ticks(self):
        """utime + stime of /proc/PID/stat, in clock ticks."""
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def status(self, key):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        raise KeyError(key)

    def wake_ups(self):
        """Context switches of every thread so far: each sleep that ends is one."""
        total = 0
        for task in self.tasks():
            with open("/proc/%d/task/%s/status" % (self.process.pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        return total

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        return self.process.returncode


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def measure_latency(watcher_program, scratch, calls, settle):
    board = make_board(os.path.join(scratch, "latency"), 1)
    watcher = Watcher(watcher_program, board, [1], ["--settle", str(settle)])
    try:
        watcher.read_lines(1, 30)
        latencies = []
        for number in range(1, calls + 1):
            append(os.path.join(board, "LOG1.DAT"), call_records(number))
            appended = time.monotonic()
            (ended,) = watcher.read_lines(1, settle + 30)
            latencies.append(ended - appended)
            with open(os.path.join(board, "BULL1.TXT"), "rb") as f:
                if b"NEW CALLER %03d" % number not in f.read():
                    raise RuntimeError("the bulletin after call %d does not list it" % number)
            # The next call comes a while later, as on a board.
            time.sleep(0.05)
    finally:
        watcher.stop()
    return latencies


def measure_idle(watcher_program, scratch, seconds, options, name):
    board = make_board(os.path.join(scratch, name), 1)
    watcher = Watcher(watcher_program, board, [1], options)
    try:
        watcher.read_lines(1, 30)
        time.sleep(1)
        ticks, wakes = watcher.cpu_ticks(), watcher.wake_ups()
        time.sleep(seconds)
        return watcher.cpu_ticks() - ticks, watcher.wake_ups() - wakes, len(watcher.tasks())
    finally:
        watcher.stop()


def quorlist_run_cpu(program, board, node, runs):
    """The median CPU time (user + system, from wait4) of `program NODE` in the board."""
    times = []
    for _ in range(runs):
        process = subprocess.Popen([program] + ([str(node)] if node else []), cwd=board,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        _, _, usage = os.wait4(process.pid, 0)
        times.append((usage.ru_utime + usage.ru_stime) * 1e9)
    return statistics.median(times)


def measure_many(watcher_program, quorlist, bare_start, scratch, nodes, rounds):
    board = make_board(os.path.join(scratch, "many"), nodes)
    watcher = Watcher(watcher_program, board, range(1, nodes + 1), ["--settle", "0.2"])
    try:
        watcher.read_lines(nodes, 60)
        per_run = []
        for round_number in range(rounds):
            before = watcher.cpu_ns()
            for node in range(1, nodes + 1):
                append(os.path.join(board, "LOG%d.DAT" % node), call_records(round_number))
            watcher.read_lines(nodes, 60)
            per_run.append((watcher.cpu_ns() - before) / nodes)
        peak = watcher.status("VmHWM")
    finally:
        watcher.stop()
    run = quorlist_run_cpu(quorlist, board, 1, 200)
    start = quorlist_run_cpu(bare_start, board, None, 200)
    return peak, statistics.median(per_run), run, start


def measure_burst(watcher_program, scratch, appends, settle):
    board = make_board(os.path.join(scratch, "burst"), 1)
    watcher = Watcher(watcher_program, board, [1], ["--settle", str(settle)])
    try:
        watcher.read_lines(1, 30)
        log = os.path.join(board, "LOG1.DAT")
        started = time.monotonic()
        for number in range(appends):
            append(log, [record(b"Burst record %d" % number)])
            time.sleep(max(0.0, started + (number + 1) / appends - time.monotonic()))
        took = time.monotonic() - started
        runs = 0
        deadline = time.monotonic() + settle + 5
        while time.monotonic() < deadline:
            try:
                watcher.read_lines(1, deadline - time.monotonic())
                runs += 1
            except TimeoutError:
                break
    finally:
        watcher.stop()
    return runs, took


def machine():
    lines = ["nproc: %d" % os.cpu_count()]
    with open("/proc/cpuinfo") as f:
        model = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), "?")
    lines += ["cpu: " + model, "kernel: " + os.uname().release]
    commit = subprocess.run(["git", "-C", HERE, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    lines += ["program: quorlist-watch " + (commit or "unknown"),
              "load average at the end: " + load]
    return lines


def section(args, latency, idle, idle_poll, many, burst):
    settle = 1.0
    bound = settle + 0.1
    within = sum(1 for value in latency if value <= bound)
    peak, per_run, run, start = many
    runs, took = burst
    ms = lambda seconds: "%.1f ms" % (seconds * 1000)
    out = [SECTION, "",
           "Made by `bench/watch.sh` (the Release build in `build-bench`), on the machine "
           "below; `bench/watch.py` says how each figure is taken. Every node is the typical "
           "node of `bench/make-node.py`.", "", "```"] + machine() + ["```", "",
           "| measure | goal | measured |", "| --- | ---: | ---: |",
           "| last append to bulletin written, %d calls, settle %.0f s: within %s | 99 in 100 "
           "| %d in %d (%.1f in 100) |" % (len(latency), settle, ms(bound), within,
                                           len(latency), 100.0 * within / len(latency)),
           "| the same: median, 99th percentile, largest | | %s, %s, %s |"
           % (ms(statistics.median(latency)), ms(percentile(latency, 0.99)), ms(max(latency))),
           "| CPU time idle over %d s, no --poll (clock ticks) | 0 | %d |"
           % (args.idle, idle[0]),
           "| wake-ups idle over %d s, no --poll (context switches, %d thread%s) | 0 | %d |"
           % (args.idle, idle[2], "" if idle[2] == 1 else "s", idle[1]),
           "| the same with --poll 1: CPU ticks, wake-ups | | %d, %d |"
           % (idle_poll[0], idle_poll[1]),
           "| peak resident memory, 64 nodes in one watcher | at most 8192 KiB | %d KiB |"
           % peak,
           "| CPU time per run in the watcher, 64 nodes | at most the next row | %s |"
           % ms(per_run / 1e9),
           "| CPU time of a `quorlist 1` run less a bare start's (medians of 200) | | "
           "%s (%s less %s) |" % (ms((run - start) / 1e9), ms(run / 1e9), ms(start / 1e9)),
           "| runs after 1,000 appends within %.2f s | at most 3 | %d |" % (took, runs),
           ""]
    return "\n".join(out)


def write_section(path, text):
    """Puts the section in place of the old one, or at the end."""
    old = open(path).read() if os.path.exists(path) else "# Benchmark results\n"
    start = old.find("\n" + SECTION + "\n")
    if start >= 0:
        end = old.find("\n## ", start + 1)
        old = old[:start + 1] + (old[end + 1:] if end >= 0 else "")
    with open(path, "w") as f:
        f.write(old.rstrip("\n") + "\n\n" + text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("watcher")
    parser.add_argument("quorlist")
    parser.add_argument("bare_start")
    parser.add_argument("results")
    parser.add_argument("--calls", type=int, default=200)
    parser.add_argument("--idle", type=int, default=60)
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="watch-bench-")
    try:
        latency = measure_latency(args.watcher, scratch, args.calls, 1.0)
        print("latency: %d calls measured" % len(latency))
        idle = measure_idle(args.watcher, scratch, args.idle, [], "idle")
        idle_poll = measure_idle(args.watcher, scratch, args.idle, ["--poll", "1"], "poll")
        print("idle: measured")
        many = measure_many(args.watcher, args.quorlist, args.bare_start, scratch, 64, 5)
        print("64 nodes: measured")
        burst = measure_burst(args.watcher, scratch, 1000, 1.0)
        print("burst: measured")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    text = section(args, latency, idle, idle_poll, many, burst)
    write_section(args.results, text)
    print(text)


if __name__ == "__main__":
    main()
