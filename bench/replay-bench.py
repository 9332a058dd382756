#!/usr/bin/env python3
"""Sets quorlist against the replay of its own system calls and writes that section of
bench/RESULTS.md; bench/replay.sh builds the programs and calls it.

    replay-bench.py BUILD_DIR REPO_ROOT RESULTS_MD [BEFORE_BINARY BEFORE_NAME]

For the worst and the typical node of bench/make-node.py, in BUILD_DIR/replay-results/<kind>:
- one run of quorlist traced (strace -f -y -xx) is turned into the replay's script
  (bench/replay-script.py), and the replay must leave the very bulletin the run leaves;
- instructions (callgrind) of quorlist, the replay, today's floor (bench/floor.c) and a bare C
  start, and the floor's share in the C library's memmem: the steady figures on a shared
  machine;
- time in pairs (bench/paired.py: A B A B, each started with setsid and no terminal, medians
  of the pairs' ratios, wall and CPU time): quorlist against the replay and against the floor,
  and on the typical node against a bare C start;
- peak memory (/usr/bin/time -v) and the system calls by kind (strace -f -c).
With BEFORE_BINARY (an earlier build) each figure is taken for it too.
"""

import json
import os
import re
import shutil
import subprocess
import sys

SECTION = "## The run against the replay of its own calls"
PAIRS = {"worst": 40, "typical": 1000}
TARGET_REPLAY_RATIO = 1.05
TARGET_START_RATIO = 1.10
TARGET_RSS_KB = 2048


HERE = os.path.dirname(os.path.abspath(__file__))


def detached(argv, cwd, **kwargs):
    return subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, start_new_session=True, check=True,
                          **kwargs)


def instructions(argv, node, out, name):
    """callgrind's instruction count of one run, and the share of it spent in memmem."""
    dump = os.path.join(out, "callgrind-%s.out" % name)
    detached(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + dump] + argv, node)
    report = subprocess.run(["callgrind_annotate", dump], capture_output=True, text=True,
                            check=True).stdout
    total = int(re.search(r"^([\d,]+) \(100\.0%\)\s+PROGRAM TOTALS", report, re.M)
                .group(1).replace(",", ""))
    memmem = sum(int(m.group(1).replace(",", ""))
                 for m in re.finditer(r"^\s*([\d,]+) \([\d. ]+%\)\s+\S*memmem\.c:memmem", report,
                                      re.M))
    inclusive = subprocess.run(["callgrind_annotate", "--inclusive=yes", dump],
                               capture_output=True, text=True, check=True).stdout
    in_main = re.search(r"^\s*([\d,]+) \([\d. ]+%\)\s+\S*:main \[", inclusive, re.M)
    return total, memmem, int(in_main.group(1).replace(",", "")) if in_main else 0


def peak_rss_kb(argv, node, out, name):
    report = os.path.join(out, "time-%s.txt" % name)
    detached(["/usr/bin/time", "-v", "-o", report] + argv, node)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(report).read())
               .group(1))


def call_counts(argv, node, out, name):
    report = os.path.join(out, "strace-%s.txt" % name)
    detached(["strace", "-f", "-c", "-o", report] + argv, node)
    counts = {}
    for line in open(report):
        tokens = line.split()
        if len(tokens) >= 5 and re.match(r"^[\d.]+$", tokens[0]) and tokens[-1] != "total":
            counts[tokens[-1]] = int(tokens[3])
    return counts


def pair(node, out, name, a, b, pairs):
    """Median ratios b / a of wall and CPU time, and the medians themselves (ms)."""
    result = os.path.join(out, "paired-%s.json" % name)
    subprocess.run([sys.executable, os.path.join(HERE, "paired.py"), node, str(pairs), result,
                    " ".join(a), " ".join(b)], check=True, stdout=subprocess.DEVNULL)
    times = json.load(open(result))
    figures = {}
    for measure in ("wall", "cpu"):
        ratios = [y / x for x, y in zip(times["a"][measure], times["b"][measure]) if x > 0]
        figures[measure] = (median(ratios), median(times["a"][measure]) * 1000,
                            median(times["b"][measure]) * 1000)
    return figures


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def make_script(quorlist, node, out, root):
    trace = os.path.join(out, "trace.txt")
    detached(["strace", "-f", "-y", "-xx", "-s", "65536", "--seccomp-bpf", "-e",
              "trace=openat,close,pread64,write,ftruncate,newfstatat,fcntl", "-e", "signal=none",
              "-o", trace, quorlist, "1"], node)
    script = os.path.join(out, "calls.script")
    summary = subprocess.run([sys.executable, os.path.join(root, "bench/replay-script.py"), trace,
                              script], capture_output=True, text=True, check=True).stdout.strip()
    return script, summary


def measure(build, root, kind, before):
    out = os.path.join(build, "replay-results", kind)
    node = os.path.join(out, "node")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    subprocess.run([sys.executable, os.path.join(root, "bench/make-node.py"), kind, node],
                   check=True, stdout=subprocess.DEVNULL)
    quorlist = [os.path.join(build, "quorlist"), "1"]
    detached(quorlist, node)
    bulletin = open(os.path.join(node, "BULLETIN.TXT"), "rb").read()
    script, script_calls = make_script(quorlist[0], node, out, root)
    replay = [os.path.join(build, "replay"), script]
    os.remove(os.path.join(node, "BULLETIN.TXT"))
    detached(replay, node)
    if open(os.path.join(node, "BULLETIN.TXT"), "rb").read() != bulletin:
        raise SystemExit("the replay wrote another bulletin than the run on the %s node" % kind)
    floor = [os.path.join(build, "floor")]
    bare = [os.path.join(build, "bare-start")]
    programs = {"quorlist": quorlist, "replay": replay, "floor": floor, "bare": bare}
    if before:
        programs["before"] = [before, "1"]
    figures = {"script": script_calls, "instructions": {}, "rss": {}, "calls": {}, "pairs": {}}
    for name, argv in programs.items():
        figures["instructions"][name] = instructions(argv, node, out, name)
    for name in [n for n in ("quorlist", "before") if n in programs]:
        figures["rss"][name] = peak_rss_kb(programs[name], node, out, name)
        figures["calls"][name] = call_counts(programs[name], node, out, name)
    figures["calls"]["replay"] = call_counts(replay, node, out, "replay")
    for name in [n for n in ("quorlist", "before") if n in programs]:
        figures["pairs"][(name, "replay")] = pair(node, out, name + "-replay", replay,
                                                  programs[name], PAIRS[kind])
        figures["pairs"][(name, "floor")] = pair(node, out, name + "-floor", floor,
                                                 programs[name], PAIRS[kind])
        if kind == "typical":
            figures["pairs"][(name, "bare")] = pair(node, out, name + "-bare", bare,
                                                    programs[name], PAIRS[kind])
    if kind == "typical":
        figures["pairs"][("replay", "bare")] = pair(node, out, "replay-bare", bare, replay,
                                                    PAIRS[kind])
    if before:
        # The two builds side by side: the one ratio that needs no third program.
        figures["pairs"][("quorlist", "before")] = pair(node, out, "quorlist-before",
                                                        programs["before"], quorlist, PAIRS[kind])
    return figures


def machine_line(build):
    load_average = open("/proc/loadavg").read().split()[:3]
    cpu = re.search(r"^model name\s*:\s*(.*)$", open("/proc/cpuinfo").read(), re.M)
    return "%d processors (%s), load average %s when the timings ended" % (
        os.cpu_count(), cpu.group(1) if cpu else "unknown", " ".join(load_average))


def section(results, root, before_name):
    commit = subprocess.run(["git", "-C", root, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip() or "unknown"
    who = [("quorlist", "quorlist %s" % commit)]
    if before_name:
        who.insert(0, ("before", "quorlist before (%s)" % before_name))
    lines = [SECTION, "",
             "Made by `bench/replay.sh` (the Release build in `build-bench`) on a machine shared "
             "with other builds: %s. The replay (`bench/replay.c`) makes the very file calls a "
             "traced run of quorlist made (opens, status queries, the lock, the truncation, "
             "every positioned read with its size and offset, every write with its bytes, the "
             "closes: the script `bench/replay-script.py` makes from the run's strace) and "
             "does nothing between them: it is the limit a run can reach. Instructions are "
             "callgrind's counts, the steady figure here; times are medians of the ratios of "
             "pairs run A B A B, each program started in a session of its own with no terminal "
             "(`bench/paired.py`; CPU time is user and system time from wait4)."
             % results["machine"], ""]
    for kind in ("worst", "typical"):
        f = results[kind]
        lines += ["### %s node" % ("Worst-case" if kind == "worst" else "Typical"), "",
                  "The replay's script: %s." % f["script"], "",
                  "| program | instructions | beyond the replay | before main (the loader, "
                  "static set-up) | peak memory |",
                  "| --- | ---: | ---: | ---: | ---: |"]
        base = f["instructions"]["replay"][0]
        for name, label in [("bare", "bare C start"), ("replay", "replay of the run's calls"),
                            ("floor", "today's floor (`bench/floor.c`)")] + who:
            total, memmem, in_main = f["instructions"][name]
            note = " (%.0f%% in memmem)" % (100.0 * memmem / total) if memmem else ""
            rss = "%d KiB" % f["rss"][name] if name in f["rss"] else ""
            lines.append("| %s | %s%s | %s | %s | %s |" % (
                label, "{:,}".format(total), note, "{:+,}".format(total - base),
                "{:,}".format(total - in_main), rss))
        lines += ["", "| pair (B against A) | wall time, median of ratios | CPU time, median "
                  "of ratios | medians A : B (CPU) |", "| --- | ---: | ---: | ---: |"]
        for (b, a), figures in f["pairs"].items():
            label_b = dict(who + [("replay", "replay")])[b]
            label_a = {"replay": "the replay", "floor": "today's floor",
                       "bare": "a bare C start", "before": "quorlist before"}[a]
            lines.append("| %s against %s | %.3f x | %.3f x | %.2f ms : %.2f ms |" % (
                label_b, label_a, figures["wall"][0], figures["cpu"][0], figures["cpu"][1],
                figures["cpu"][2]))
        lines += ["", "System calls by kind (`strace -f -c`, the loader's included): " +
                  "; ".join("%s: %s" % (label, ", ".join(
                      "`%s` %d" % (call, count) for call, count in
                      sorted(f["calls"][name].items())))
                      for name, label in who + [("replay", "the replay")]) + ".", ""]
    worst, typical = results["worst"], results["typical"]
    floor_total, floor_memmem, _ = worst["instructions"]["floor"]
    lines += ["Today's floor is no limit: it looks for its words with the C library's generic "
              "`memmem`, which takes %.0f%% of its instructions on the worst node (callgrind), "
              "so that it does more work between its calls than the run now does. The replay "
              "does none." % (100.0 * floor_memmem / floor_total), "",
              "Against a bare C start the typical run cannot come nearer than its own calls "
              "allow: opening, truncating and writing the bulletin cost the replay itself the "
              "ratio to a bare start that the typical node's table gives. Most of what the run "
              "spends beyond its replay at that size "
              "comes before main: the dynamic loader binds each C library function the program "
              "calls (full RELRO, `-z now`, kept for hardening), which a bare C start that "
              "calls almost none does not pay.", ""]
    replay_ratio = worst["pairs"][("quorlist", "replay")]["wall"][0]
    start_ratio = typical["pairs"][("quorlist", "bare")]["cpu"][0]
    replay_start = typical["pairs"][("replay", "bare")]["cpu"][0]
    lines += ["On a machine shared with other builds the ratios of one set of pairs move by a "
              "few hundredths on the worst node and by up to a tenth on the typical one from "
              "one measurement to the next; the instructions do not.", ""]
    lines += ["Goals: the worst node at most %.2f x the replay of its own calls: %.3f x (wall), "
              "%s; the typical node at most %.2f x a bare C start in CPU time: %.3f x, %s (its "
              "own calls alone, the replay, take %.3f x a bare start); peak memory under %d "
              "KiB: %d KiB on the worst node, %d on the typical one."
              % (TARGET_REPLAY_RATIO, replay_ratio,
                 "met" if replay_ratio <= TARGET_REPLAY_RATIO else "not met",
                 TARGET_START_RATIO, start_ratio,
                 "met" if start_ratio <= TARGET_START_RATIO else "not met", replay_start,
                 TARGET_RSS_KB, worst["rss"]["quorlist"], typical["rss"]["quorlist"]), ""]
    return "\n".join(lines)


def write_section(path, text):
    """Puts the section in place of the old one, or before the watcher's, or at the end."""
    old = open(path).read() if os.path.exists(path) else "# Benchmark results\n"
    start = old.find("\n" + SECTION + "\n")
    if start >= 0:
        end = old.find("\n## ", start + 1)
        old = old[:start + 1] + (old[end + 1:] if end >= 0 else "")
    watcher = old.find("\n## quorlist-watch\n")
    if watcher < 0:
        new = old.rstrip("\n") + "\n\n" + text
    else:
        new = old[:watcher].rstrip("\n") + "\n\n" + text + "\n" + old[watcher:]
    with open(path, "w") as f:
        f.write(new)


def main():
    build, root, output = sys.argv[1:4]
    before = sys.argv[4] if len(sys.argv) > 4 else None
    before_name = sys.argv[5] if len(sys.argv) > 5 else (before or "")
    results = {}
    for kind in ("worst", "typical"):
        results[kind] = measure(build, root, kind, before)
        print("%s: measured" % kind)
    results["machine"] = machine_line(build)
    text = section(results, root, before_name if before else None)
    write_section(output, text)
    print(text)


if __name__ == "__main__":
    main()
