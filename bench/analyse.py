#!/usr/bin/env python3
"""Reads what bench/run.sh measured and writes bench/RESULTS.md.

    analyse.py RESULTS_DIR OUTPUT_MD
    analyse.py --terminal-before RESULTS_DIR COMMIT   prints bench/terminal-before.json from a
                                                      run with QUORLIST_BENCH_BEFORE set

RESULTS_DIR holds machine.txt and one folder per node (worst, typical) with:
  node/                     the node after the runs (bench-expected.json, BULLETIN.TXT)
  hyperfine.json            the timed runs, with no terminal, of bare-start, floor and quorlist
  strace-floor.txt          strace -f -c of the floor on the node
  trace-floor.txt           the floor's reads and writes, each with its file (strace -f -y): the
                            reads a run must make
  strace-notty.txt          strace -f -c of a run with no terminal
  trace-notty.txt           strace -f -y of the reads and writes of such a run, with file names
  trace-tty.txt             strace -f -y of the ioctl and write calls of a run in an 80x25 tmux
                            pane, with file names
  paired.json               wall times of runs in that pane and with no terminal, in pairs
  time.txt                  /usr/bin/time -v of a run with no terminal
  tty-bytes                 every byte the program sent to the tmux pane
  capture.txt               the pane's screen after that run
and allocations/<kind>/ (small, worst, typical) with a node and valgrind.txt, the heap summary
of one run on it.
"""

import json
import os
import re
import statistics
import sys

ROWS, COLUMNS = 25, 80
TARGET_RSS_KB = 4 * 1024
TARGET_TTY_RATIO = 2.0
TARGET_FLOOR_RATIO = 1.15  # the worst node, no terminal, beside the floor
TARGET_START_RATIO = 2.0  # the typical node, no terminal, beside a bare C start
TARGET_SIZE_QUERIES = 10
TARGET_TTY_WRITES = 200
TARGET_TERMINAL_SLOWDOWN = 1.15


# --- the screen model, for counting the cells that a run changes ------------------------------

class Screen:
    """Rows of cells, a cursor and a pending wrap, for printable bytes only (the generated
    nodes hold no control codes)."""

    def __init__(self):
        self.cells = [bytearray(b" " * COLUMNS) for _ in range(ROWS)]
        self.row, self.column, self.pending = 1, 1, False

    def clear(self):
        self.cells = [bytearray(b" " * COLUMNS) for _ in range(ROWS)]
        self.row, self.column, self.pending = 1, 1, False

    def set_cursor(self, row, column):
        self.row, self.column, self.pending = row, column, False

    def scroll(self):
        self.cells[0:23] = self.cells[1:24]
        self.cells[23] = bytearray(b" " * COLUMNS)

    def complete_wrap(self):
        if self.pending:
            self.scroll()
            self.row, self.column, self.pending = 24, 1, False

    def end_line(self):
        self.complete_wrap()
        if self.row <= 23:
            self.row += 1
        else:
            self.scroll()
            self.row = 24
        self.column = 1

    def write(self, data):
        if self.column + len(data) - 1 > COLUMNS and len(data) <= COLUMNS:
            self.end_line()
        for index, byte in enumerate(data):
            assert 32 <= byte, "the model handles printable bytes only"
            self.complete_wrap()
            self.cells[self.row - 1][self.column - 1] = byte
            if self.column < COLUMNS:
                self.column += 1
            elif self.row >= 24:
                if index == len(data) - 1:
                    self.pending = True
                    self.row, self.column = 24, 1
                else:
                    self.scroll()
                    self.row, self.column = 24, 1
            else:
                self.row, self.column = self.row + 1, 1

    def snapshot(self):
        return [bytes(row) for row in self.cells]


def address_cost(row, column):
    """Bytes of the cursor address ESC [ row ; column H."""
    return len("\x1b[%d;%dH" % (row, column))


CLEAR_COST = len("\x1b[H\x1b[2J")


def update_cost(old, new, row):
    """Bytes a terminal needs to bring one row from `old` to `new`: every changed cell, one
    cursor address for each run of changed cells, and the unchanged cells of a gap that is
    cheaper to write again than to jump over."""
    cost, last = 0, None
    for column, (a, b) in enumerate(zip(old, new), start=1):
        if a == b:
            continue
        if last is None:
            cost += address_cost(row, column)
        else:
            gap = column - last - 1
            cost += min(gap, address_cost(row, column))
        cost += 1
        last = column
    return cost


def changed_cells(ops, banner, version, advert):
    """Over the run's screen operations, one after another: the cells that each operation
    changes, summed, and the bytes a terminal needs for them (update_cost; a clear may be sent
    as one clear instead). Also the cells that differ between the blank screen before the run
    and the screen after it, and that final screen."""
    screen = Screen()
    cells = need = 0
    before = screen.snapshot()

    def step(action, *arguments):
        nonlocal cells, need, before
        action(*arguments)
        after = screen.snapshot()
        changed = cost = 0
        for row, (old, new) in enumerate(zip(before, after), start=1):
            if old != new:
                changed += sum(1 for a, b in zip(old, new) if a != b)
                cost += update_cost(old, new, row)
        if action == screen.clear:
            cost = min(cost, CLEAR_COST)
        cells += changed
        need += cost
        before = after

    step(screen.clear)
    step(screen.clear)  # showBanner clears once more
    step(screen.write, banner)
    step(screen.write, version)
    step(screen.end_line)
    step(screen.write, advert)
    step(screen.end_line)
    for kind, row, data in ops:
        data = data.encode("latin-1")
        step(screen.set_cursor, row, 1)
        step(screen.write, data)
        if kind == "notice":
            step(screen.write, b" dropped carrier")
        step(screen.end_line)
    final = screen.snapshot()
    blank = b" " * COLUMNS
    final_diff = sum(sum(1 for c in row if c != 32) for row in final if row != blank)
    return cells, need, final_diff, final


def terminal_stream(path):
    """What the bytes sent to the terminal are: cursor addresses, cursor addresses that only
    move the cursor (another address, or the end, follows at once), other escape sequences,
    and the rest (glyphs)."""
    with open(path, "rb") as f:
        data = f.read()
    pieces = re.findall(rb"\x1b\[[0-9;?]*[A-Za-z]|[^\x1b]+|\x1b", data)
    addresses = moves_only = address_bytes = move_bytes = other_escape_bytes = glyph_bytes = 0
    for index, piece in enumerate(pieces):
        if piece.startswith(b"\x1b[") and piece.endswith(b"H"):
            addresses += 1
            address_bytes += len(piece)
            following = pieces[index + 1] if index + 1 < len(pieces) else b"\x1b[H"
            if following.startswith(b"\x1b[") and following.endswith(b"H"):
                moves_only += 1
                move_bytes += len(piece)
        elif piece.startswith(b"\x1b"):
            other_escape_bytes += len(piece)
        else:
            glyph_bytes += len(piece)
    return {"bytes": len(data), "addresses": addresses, "address_bytes": address_bytes,
            "moves_only": moves_only, "move_bytes": move_bytes,
            "other_escape_bytes": other_escape_bytes, "glyph_bytes": glyph_bytes}


def run_file_calls(path, names):
    """pread64 and write calls of a traced run, by the file they went to."""
    counts = {}
    with open(path) as f:
        for line in f:
            match = re.search(r"\b(pread64|read|write)\(\d+<([^>]*)>", line)
            if match:
                call, target = match.group(1), os.path.basename(match.group(2))
                key = (call, target if target in names else "other")
                counts[key] = counts.get(key, 0) + 1
    return counts


def terminal_calls(path):
    """The size queries (ioctl TIOCGWINSZ) and the writes to the terminal of a traced run, and
    how many of those writes the terminal refused (EAGAIN) or took only in part."""
    queries = writes = refused = 0
    times = []
    with open(path) as f:
        for line in f:
            stamp = re.match(r"^\d+\s+(\d+\.\d+)\s", line)
            if stamp:
                times.append(float(stamp.group(1)))
            match = re.search(r"\b(ioctl|write)\(\d+<(/dev/(?:pts/\d+|tty\w*))>", line)
            if not match:
                continue
            if match.group(1) == "ioctl":
                queries += "TIOCGWINSZ" in line
            else:
                writes += 1
                refused += "EAGAIN" in line
    span = (max(times) - min(times)) * 1000 if times else 0.0
    return {"size_queries": queries, "writes": writes, "refused": refused, "span_ms": span}


def paired_times(path):
    """Median wall times (ms) in the terminal and with none, and the median of the pairs'
    ratios."""
    with open(path) as f:
        times = json.load(f)
    terminal, detached = times["terminal"], times["no_terminal"]
    ratios = [t / d for t, d in zip(terminal, detached)]
    return {"terminal": median(terminal) * 1000, "no_terminal": median(detached) * 1000,
            "ratio": median(ratios), "pairs": len(ratios)}


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    if len(ordered) % 2:
        return ordered[middle]
    return (ordered[middle - 1] + ordered[middle]) / 2


# --- reading the measurements ------------------------------------------------------------------

def read_strace(path):
    calls = {}
    with open(path) as f:
        for line in f:
            tokens = line.split()
            if len(tokens) >= 5 and re.match(r"^[\d.]+$", tokens[0]) and tokens[-1] != "total":
                calls[tokens[-1]] = int(tokens[3])
    return calls


def read_max_rss(path):
    with open(path) as f:
        for line in f:
            if "Maximum resident set size" in line:
                return int(line.rsplit(":", 1)[1])
    return None


def source_text(root, name):
    """A text constant of the program, as its source spells it."""
    with open(os.path.join(root, "src/output/console_display.cpp")) as f:
        match = re.search(r"\b%s\s*=\s*\"((?:[^\"\\]|\\.)*)\"" % name, f.read())
    return match.group(1).encode("latin-1") if match else b""


TRAILER_START = b"Last Callers Log v"


def bulletin_entries(expected, bulletin):
    """The entry lines of the program's bulletin: "{NS", the header's lines, the column heading,
    the entries, the empty lines, two trailer lines and "{PB", each ended by CR LF."""
    lines = bulletin.split(b"\r\n")
    assert lines[-1] == b"", "the bulletin ends with a line end"
    first = 1 + expected["header_lines"] + 1
    return lines[first:len(lines) - 4 - expected["trailing_blank_lines"]]


def bulletin_version(bulletin):
    """The program's version as its bulletin's trailer line gives it, in four characters."""
    start = bulletin.index(b"\r\n" + TRAILER_START) + 2 + len(TRAILER_START)
    return bulletin[start:start + 4]


def screen_ops(entries):
    """The screen operations of the run on a generated node, from its bulletin: each listed
    call's line on the next row (the last row once the screen is full), after the notice of its
    dropped carrier where it has one. The generated nodes pass over no call with a dropped
    carrier, and their names are shorter than the name column."""
    ops = []
    for number, line in enumerate(entries):
        row = min(5 + number, 25)
        text = line.decode("latin-1")
        if text.endswith("DROPPED CARRIER!"):
            ops.append(["notice", row, text[:25].rstrip(" ")])
        ops.append(["entry", row, text])
    return ops


def bulletin_writes(expected, bulletin):
    """One write per non-empty putText and per putLineEnd."""
    lines = bulletin.split(b"\r\n")
    listed = len(bulletin_entries(expected, bulletin))
    trailer_index = 1 + expected["header_lines"] + 1 + listed + expected["trailing_blank_lines"]
    trailer = lines[trailer_index]
    advert = lines[trailer_index + 1]
    assert trailer.startswith(TRAILER_START), trailer[:40]
    writes = 2  # {NS
    writes += expected["header_nonempty_lines"] + expected["header_lines"]
    writes += 8  # the column heading: seven pieces and the line end
    writes += 2 * listed
    writes += expected["trailing_blank_lines"]
    writes += (3 if trailer != TRAILER_START + bulletin_version(bulletin) else 2) + 1
    writes += (1 if advert else 0) + 1
    writes += 2  # {PB
    return writes


def timings(path, before=None):
    """Median, standard deviation and number of runs in ms of each program hyperfine timed, by
    role: bare (the bare C start), floor, before (the earlier build, when one was given) and
    quorlist."""
    with open(path) as f:
        results = json.load(f)["results"]
    pooled = {}
    for result in results:
        program = result["command"].split()[0]
        role = {"bare-start": "bare", "floor": "floor"}.get(os.path.basename(program), "quorlist")
        if before and program == before:
            role = "before"
        # A program timed in several rounds appears once per round: its times are pooled.
        pooled.setdefault(role, []).extend(result["times"])
    return {role: (statistics.median(times) * 1000, statistics.pstdev(times) * 1000, len(times))
            for role, times in pooled.items()}


def median_ms(path, before=None):
    return timings(path, before)["quorlist"]


def read_heap_summary(path):
    """valgrind's "total heap usage": allocations and bytes allocated."""
    with open(path) as f:
        for line in f:
            match = re.search(r"total heap usage: ([\d,]+) allocs, [\d,]+ frees, ([\d,]+) bytes", line)
            if match:
                return tuple(int(group.replace(",", "")) for group in match.groups())
    return None


def hot_path_section(results, before):
    """The run beside the floor and beside a bare start, and the heap allocations by node size;
    the earlier build beside them when one was given."""
    rows = ["| node | program | median | / floor | / bare start |",
            "| --- | --- | ---: | ---: | ---: |"]
    ratios = {}
    for kind in ("worst", "typical"):
        t = timings(os.path.join(results, kind, "hyperfine.json"), before)
        floor_ratio = t["quorlist"][0] / t["floor"][0]
        start_ratio = t["quorlist"][0] / t["bare"][0]
        ratios[kind] = (floor_ratio, start_ratio)
        rows.append("| %s | bare C start | %.2f ms | | |" % (kind, t["bare"][0]))
        rows.append("| %s | floor | %.2f ms | 1.00 | %.2f |" % (
            kind, t["floor"][0], t["floor"][0] / t["bare"][0]))
        if "before" in t:
            rows.append("| %s | quorlist before | %.2f ms | %.2f | %.2f |" % (
                kind, t["before"][0], t["before"][0] / t["floor"][0],
                t["before"][0] / t["bare"][0]))
        rows.append("| %s | quorlist | %.2f ms | %.2f | %.2f |" % (
            kind, t["quorlist"][0], floor_ratio, start_ratio))
    floor_calls = {}
    for kind in ("worst", "typical"):
        calls = read_strace(os.path.join(results, kind, "strace-floor.txt"))
        floor_calls[kind] = (calls.get("pread64", 0), calls.get("write", 0))
    allocation_rows = ["| node | records | header bytes | program | allocations | bytes allocated |",
                       "| --- | ---: | ---: | --- | ---: | ---: |"]
    counts = {}
    programs = [("quorlist before", "valgrind-before.txt")] if before else []
    programs.append(("quorlist", "valgrind.txt"))
    for kind in ("small", "worst", "typical"):
        folder = os.path.join(results, "allocations", kind)
        with open(os.path.join(folder, "bench-expected.json")) as f:
            expected = json.load(f)
        for program, log in programs:
            summary = read_heap_summary(os.path.join(folder, log))
            if program == "quorlist":
                counts[kind] = summary[0] if summary else None
            allocation_rows.append("| %s | %s | %s | %s | %s | %s |" % (
                kind, f"{expected['records']:,}", f"{expected['header_bytes']:,}", program,
                f"{summary[0]:,}" if summary else "?", f"{summary[1]:,}" if summary else "?"))
    lines = ["## Hot path", "",
             "Wall time with no terminal, medians of one hyperfine invocation per node in "
             "which the programs take turns, five rounds of runs each, every program's rounds "
             "pooled: `bench/bare-start.c` (a C program that "
             "only starts and exits), `bench/floor.c` (a C program that makes the reads and "
             "writes a run must make and writes the same bulletin, checked byte for byte, and does "
             "nothing else) and quorlist%s." % (
                 ", with the earlier build (`quorlist before`) among them" if before else ""),
             ""] + rows + [
             "",
             "The floor's system calls: %d `pread64` and %d `write` on the worst node, %d and "
             "%d on the typical one (the loader's reads included)." % (
                 floor_calls["worst"] + floor_calls["typical"]),
             "",
             "Heap allocations of one whole run (valgrind's heap summary, memcheck): the small "
             "node is the worst node's shape at a sixteenth of its size. What is left is the "
             "run's fixed set-up (the prepared paths, the list of open files, the C++ "
             "runtime's own pool for exceptions) and the item reader's text growing once past "
             "its inline storage for a header item longer than 128 bytes (the typical node's "
             "header has none).", ""] + allocation_rows
    lines.append("")
    verdict = {
        "floor_ok": ratios["worst"][0] <= TARGET_FLOOR_RATIO,
        "start_ok": ratios["typical"][1] <= TARGET_START_RATIO,
        "allocations_ok": counts["small"] is not None and counts["small"] == counts["worst"],
        "ratios": ratios, "counts": counts,
    }
    return lines, verdict


RUN_FILES = ("CALL1.CFG", "HEADER.TXT", "CALLER.LOG", "BULLETIN.TXT")


def must_make(folder, expected):
    """What a run must do on the node, added to its shape from bench-expected.json: the reads
    the floor makes there (it makes those a run must make and no other), and the calls listed
    and the screen's operations as the program's bulletin shows them."""
    with open(os.path.join(folder, "node", "BULLETIN.TXT"), "rb") as f:
        bulletin = f.read()
    floor = run_file_calls(os.path.join(folder, "trace-floor.txt"), RUN_FILES)
    expected["record_reads"] = floor.get(("pread64", "CALLER.LOG"), 0)
    expected["config_reads"] = floor.get(("pread64", "CALL1.CFG"), 0)
    expected["header_reads"] = floor.get(("pread64", "HEADER.TXT"), 0)
    entries = bulletin_entries(expected, bulletin)
    expected["listed"] = len(entries)
    expected["screen_ops"] = screen_ops(entries)
    return expected


def node_section(root, folder, expected, before=None):
    node = os.path.join(folder, "node")
    with open(os.path.join(node, "BULLETIN.TXT"), "rb") as f:
        bulletin = f.read()
    writes = bulletin_writes(expected, bulletin)
    reads = expected["record_reads"] + expected["config_reads"] + expected["header_reads"]
    notty = read_strace(os.path.join(folder, "strace-notty.txt"))
    tty = terminal_calls(os.path.join(folder, "trace-tty.txt"))
    paired = paired_times(os.path.join(folder, "paired.json"))
    by_file = run_file_calls(os.path.join(folder, "trace-notty.txt"), RUN_FILES)
    rss = read_max_rss(os.path.join(folder, "time.txt"))
    median, stddev, runs = median_ms(os.path.join(folder, "hyperfine.json"), before)
    stream = terminal_stream(os.path.join(folder, "tty-bytes"))
    banner = b"Last Callers File. " + source_text(root, "BANNER_CREDIT") + b". v"
    advert = source_text(root, "SCREEN_ADVERT")
    cells, need, final_cells, final = changed_cells(expected["screen_ops"], banner,
                                                    bulletin_version(bulletin), advert)
    with open(os.path.join(folder, "capture.txt"), "rb") as f:
        shown = [line.rstrip(b" \n") for line in f.read().split(b"\n")][:ROWS]
    shown += [b""] * (ROWS - len(shown))
    screen_right = shown == [row.rstrip(b" ") for row in final]

    record_reads = by_file.get(("pread64", "CALLER.LOG"), 0)
    config_reads = by_file.get(("pread64", "CALL1.CFG"), 0)
    header_reads = by_file.get(("pread64", "HEADER.TXT"), 0)
    loader_reads = by_file.get(("pread64", "other"), 0) + sum(
        v for (call, _), v in by_file.items() if call == "read")
    bulletin_measured = by_file.get(("write", "BULLETIN.TXT"), 0)
    tty_writes = tty["writes"]
    # Everything but the run's own reads and bulletin writes: the loader, the opens and closes.
    fixed_count = sum(notty.values()) - record_reads - config_reads - header_reads \
        - bulletin_measured

    rows = []
    add = rows.append
    add("| measure | the run must make | measured |")
    add("| --- | ---: | ---: |")
    add("| `pread64` of CALLER.LOG, one per record fetch | %d | %d |"
        % (expected["record_reads"], record_reads))
    add("| `pread64` of CALL1.CFG, 128-byte blocks | %d | %d |"
        % (expected["config_reads"], config_reads))
    add("| `pread64` of HEADER.TXT, 128-byte blocks | %d | %d |"
        % (expected["header_reads"], header_reads))
    add("| `write` of BULLETIN.TXT, one per non-empty putText and per putLineEnd | %d | %d |"
        % (writes, bulletin_measured))
    add("| every other system call, no terminal (start-up, opens, closes) | fixed | %d |"
        % fixed_count)
    add("| `write` to the terminal, in an 80x25 tmux pane | at most %d | %d (%d refused: "
        "EAGAIN; %.0f ms from first to last call under strace) |"
        % (TARGET_TTY_WRITES, tty_writes, tty["refused"], tty["span_ms"]))
    add("| `ioctl` TIOCGWINSZ (size queries), in that pane | at most %d | %d |"
        % (TARGET_SIZE_QUERIES, tty["size_queries"]))
    add("| median wall time in that pane : with no terminal, paired | at most %.2f x | "
        "%.2f ms : %.2f ms, pairs' median ratio %.3f x (%d pairs) |"
        % (TARGET_TERMINAL_SLOWDOWN, paired["terminal"], paired["no_terminal"], paired["ratio"],
           paired["pairs"]))
    add("| peak memory (max RSS), no terminal | under %d KiB | %s KiB |" % (TARGET_RSS_KB, rss))
    add("| cells changed by the screen operations, one after another | | %d |" % cells)
    add("| bytes those changes need (cells + cursor addresses) | | %d |" % need)
    add("| bytes sent to the terminal | at most %d (2 x need) | %d (%.2f x need, %.2f x cells) |"
        % (TARGET_TTY_RATIO * need, stream["bytes"], stream["bytes"] / need if need else 0,
           stream["bytes"] / cells if cells else 0))
    add("| median wall time, no terminal | | %.2f ms (sd %.2f, %d runs) |" % (median, stddev, runs))
    notes = [
        "System calls by kind with no terminal (`strace -f -c`): " + ", ".join(
            "`%s` %d" % item for item in sorted(notty.items())) + ". Of these, %d `pread64` "
        "and `read` calls are the dynamic loader's reads of the shared libraries; the rest of "
        "the `pread64` and `write` calls are the run's own, as above." % loader_reads,
        "The terminal stream: %d bytes, of which %d are glyphs, %d are %d cursor addresses "
        "(%d of them, %d bytes, only move the cursor: another address follows at once) and "
        "%d are other escape sequences. %s Without the addresses that only move the cursor the "
        "stream would be %d bytes, %.2f x need." % (
            stream["bytes"], stream["glyph_bytes"], stream["address_bytes"],
            stream["addresses"], stream["moves_only"], stream["move_bytes"],
            stream["other_escape_bytes"], glyphs_against_cells(stream["glyph_bytes"], cells),
            stream["bytes"] - stream["move_bytes"],
            (stream["bytes"] - stream["move_bytes"]) / need if need else 0),
        "Checks: the floor wrote the program's bulletin byte for byte (bench/run.sh stops "
        "otherwise); the final screen in tmux equals the model's: %s; cells that differ between "
        "the blank screen and the final one: %d." % ("yes" if screen_right else "NO",
                                                     final_cells),
    ]
    summary = {
        "calls_ok": (record_reads, config_reads, header_reads, bulletin_measured) == (
            expected["record_reads"], expected["config_reads"], expected["header_reads"],
            writes),
        "rss_ok": rss is not None and rss < TARGET_RSS_KB,
        "tty_ok": stream["bytes"] <= TARGET_TTY_RATIO * need,
        "terminal_ok": (tty["size_queries"] <= TARGET_SIZE_QUERIES
                        and tty_writes <= TARGET_TTY_WRITES
                        and paired["ratio"] <= TARGET_TERMINAL_SLOWDOWN),
        "size_queries": tty["size_queries"], "tty_writes": tty_writes, "paired": paired,
        "fixed": fixed_count, "rss": rss, "tty_bytes": stream["bytes"], "need": need,
        "cells": cells, "reads": reads, "writes": writes,
        "measured_reads": record_reads + config_reads + header_reads,
        "measured_writes": bulletin_measured, "median": median,
    }
    return rows, notes, summary


def terminal_before(root, results, before_binary):
    """The terminal figures of an earlier build: measured in this run when one was given
    (QUORLIST_BENCH_BEFORE), otherwise those of the last build before frames, kept in
    bench/terminal-before.json (made by --terminal-before from such a run on the machine
    above)."""
    if before_binary:
        before = before_figures(results, before_binary)
        what = "The same measurements of the earlier build (`before` in the machine above):"
    else:
        path = os.path.join(root, "bench", "terminal-before.json")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            before = json.load(f)
        what = ("The same measurements of commit %s, the last one that brought the terminal up "
                "to date after every screen operation, on the machine above (kept in "
                "`bench/terminal-before.json`):" % before["commit"])
    out = ["## The terminal of an earlier build", "", what, "",
           "| node | size queries | writes to the terminal | in the pane : no terminal, paired |",
           "| --- | ---: | ---: | ---: |"]
    for kind in ("worst", "typical"):
        b = before[kind]
        out.append("| %s | %d | %d | %.2f ms : %.2f ms, %.3f x (%d pairs) |" % (
            kind, b["size_queries"], b["writes"], b["terminal"], b["no_terminal"], b["ratio"],
            b["pairs"]))
    return out + [""]


def before_figures(results, commit):
    """What terminal_before() shows, from the before/ folders of a results directory of
    bench/run.sh run with QUORLIST_BENCH_BEFORE."""
    figures = {"commit": commit}
    for kind in ("worst", "typical"):
        folder = os.path.join(results, kind, "before")
        calls = terminal_calls(os.path.join(folder, "trace-tty.txt"))
        paired = paired_times(os.path.join(folder, "paired.json"))
        figures[kind] = {"size_queries": calls["size_queries"], "writes": calls["writes"],
                         **paired}
    return figures


def glyphs_against_cells(glyphs, cells):
    if glyphs >= cells:
        return ("The glyphs exceed the changed cells by %d: short unchanged stretches sent again "
                "instead of jumped over." % (glyphs - cells))
    return ("The glyphs are %d fewer than the changed cells: a frame sends only where the model "
            "differs from what the terminal shows, not every change in between." % (cells - glyphs))


def describe(expected):
    if expected["kind"] == "worst":
        return ("caller log of %s bytes (%s records, two-record calls), `maxEntries` -1, header "
                "file of %s bytes in %s lines, `trailingBlankLines` %d; %s calls listed"
                % (f"{expected['caller_log_bytes']:,}", f"{expected['records']:,}",
                   f"{expected['header_bytes']:,}", f"{expected['header_lines']:,}",
                   expected["trailing_blank_lines"], f"{expected['listed']:,}"))
    return ("caller log of %s bytes (50 three-record calls with a sysop logon, a denied logon, "
            "a dropped carrier and a caller without a name), `maxEntries` 10, header of %d "
            "lines, `trailingBlankLines` %d; %d calls listed"
            % (f"{expected['caller_log_bytes']:,}", expected["header_lines"],
               expected["trailing_blank_lines"], expected["listed"]))


# What the figures show, the same on every machine.
READING = [
    "## What the figures show", "",
    "The run makes no system call beyond those it must, plus a fixed start-up cost that does "
    "not grow with the input. Nothing is taken from the heap per record, entry, header item or "
    "line: a text of up to 128 bytes is held inside the text itself, and the header is copied "
    "through one text of the item reader's that is refilled item after item, so the small node "
    "and the worst one make the same allocations.", "",
    "The C++ runtime is linked into the program, and the C library is the only shared library "
    "it loads (counts are rounded in whole numbers and decimal items are read by the C library "
    "in its C locale, so the maths library is not needed): loading a shared libstdc++ alone "
    "costs as much as starting a C program, and a typical run takes little more than its "
    "start. Its figures against a bare start vary from run to run on a shared machine, between "
    "about 1.4 and 1.9 times, as do the floor's (1.3 to 1.7 times): most of a typical run is "
    "the bulletin's truncation and writing on the file system, the same for both.", "",
    "The terminal gets frames, at most one every 16 ms, so its size is asked twice (the column "
    "choice at the start and the first frame) and a run in a terminal takes about as long as "
    "one without.", ""]


def main():
    if sys.argv[1] == "--terminal-before":
        # analyse.py --terminal-before RESULTS_DIR COMMIT: bench/terminal-before.json's content.
        print(json.dumps(before_figures(sys.argv[2], sys.argv[3]), indent=1))
        return
    results, output = sys.argv[1], sys.argv[2]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(results, "machine.txt")) as f:
        machine = f.read().strip()
    out = ["# Benchmark results", "",
           "Made by `bench/run.sh` (a Release build in `build-bench`); the figures are those of "
           "the machine below. Wall time is the median of hyperfine's runs with no terminal "
           "(`setsid`, every stream redirected); system calls are strace's counts "
           "(`strace -f -c`) beside those the run must make, which the floor (`bench/floor.c`) "
           "makes on the same node; peak memory is `/usr/bin/time -v`'s maximum "
           "resident set size; terminal bytes are everything the program sent to an 80x25 tmux "
           "pane (`pipe-pane`), beside the screen cells that the run's screen operations "
           "change, counted one after another on a model of the screen (one byte per changed "
           "cell for these ASCII inputs).", "",
           "The terminal's own figures come from the same pane: the size queries (`ioctl` "
           "TIOCGWINSZ) and the writes to the terminal are counted in an `strace -f -y` trace of "
           "one run, and the wall time in the terminal is set against the same run with no "
           "terminal by `bench/paired-terminal.py`, which runs the two kinds in turns inside the "
           "pane (the run with no terminal in a session of its own) and takes the median of the "
           "pairs' ratios. Under strace every write stops the program (the bulletin's too), so "
           "the traced run takes several times as long as an untraced one and sends as many "
           "more frames: its count of writes to the terminal is an upper bound.", "",
           "What the changed cells need is reckoned per screen operation, as if the terminal "
           "were brought up to date after each one (the program sends frames, at most one "
           "every 16 ms, so it sends far less): for every row, each changed cell costs its "
           "glyph byte, and each stretch "
           "of changed cells one cursor address (ESC [ row ; column H, 6 to 8 bytes), unless "
           "the gap of unchanged cells before it is shorter than that address and cheaper to "
           "send again; a clear of the screen costs at most ESC [ H ESC [ 2 J. Moving the "
           "cursor without changing a cell counts as nothing. The ratio to the bare changed "
           "cells (one byte each, no addressing) is given beside it.", "",
           "To measure again, run `bash bench/run.sh` (it installs hyperfine, strace, GNU "
           "time, tmux and valgrind where they are missing); it builds the program, generates "
           "the two nodes with `bench/make-node.py` and writes this file.", "",
           "## Machine", "", "```", machine, "```", ""]
    before = None
    for line in machine.splitlines():
        if line.startswith("before: "):
            before = line[len("before: "):].split(" (")[0]
    verdicts = []
    for kind in ("worst", "typical"):
        folder = os.path.join(results, kind)
        with open(os.path.join(folder, "node", "bench-expected.json")) as f:
            expected = must_make(folder, json.load(f))
        rows, notes, summary = node_section(root, folder, expected, before)
        out += ["## %s node" % ("Worst-case" if kind == "worst" else "Typical"), "",
                describe(expected) + ".", ""] + rows + [""]
        for note in notes:
            out += [note, ""]
        verdicts.append((kind, summary))
    hot_lines, hot = hot_path_section(results, before)
    out += hot_lines
    out += terminal_before(root, results, before)
    out += READING
    out += ["## Targets", ""]
    for kind, s in verdicts:
        out.append("- %s node: system calls %s (reads %d of %d, bulletin writes %d of %d); peak "
                   "memory %s (%s KiB, target under %d KiB); terminal bytes %s (%d, %.2f x the "
                   "%d bytes the changed cells need)." % (
                       kind, "met" if s["calls_ok"] else "MISSED", s["measured_reads"],
                       s["reads"], s["measured_writes"], s["writes"],
                       "met" if s["rss_ok"] else "MISSED", s["rss"], TARGET_RSS_KB,
                       "met" if s["tty_ok"] else "MISSED", s["tty_bytes"],
                       s["tty_bytes"] / s["need"] if s["need"] else 0, s["need"]))
    for kind, s in verdicts:
        out.append("- %s node in a terminal: %s (%d size queries, target at most %d; %d writes "
                   "to the terminal, at most %d; %.3f x the run with no terminal, paired, at most "
                   "%.2f x)." % (kind, "met" if s["terminal_ok"] else "MISSED", s["size_queries"],
                                 TARGET_SIZE_QUERIES, s["tty_writes"], TARGET_TTY_WRITES,
                                 s["paired"]["ratio"], TARGET_TERMINAL_SLOWDOWN))
    summaries = dict(verdicts)
    out.append("- start-up cost: %d other system calls on the worst case, %d on the typical "
               "node: %s." % (summaries["worst"]["fixed"], summaries["typical"]["fixed"],
                              "the same, it does not grow with the input"
                              if summaries["worst"]["fixed"] == summaries["typical"]["fixed"]
                              else "they differ"))
    out.append("- hot path: the worst node %.2f x the floor (target at most %.2f): %s; the typical "
               "node %.2f x a bare C start (target at most %.1f): %s; heap allocations %s on "
               "the small node, %s on the worst one: %s." % (
                   hot["ratios"]["worst"][0], TARGET_FLOOR_RATIO,
                   "met" if hot["floor_ok"] else "MISSED", hot["ratios"]["typical"][1],
                   TARGET_START_RATIO, "met" if hot["start_ok"] else "MISSED",
                   hot["counts"]["small"], hot["counts"]["worst"],
                   "the same, they do not grow with the node" if hot["allocations_ok"]
                   else "they grow with the node"))
    out.append("")
    watcher = watcher_section(output)
    with open(output, "w") as f:
        f.write("\n".join(out) + watcher)
    print("\n".join(out))


KEPT_SECTIONS = ("\n## The run against the replay of its own calls\n", "\n## quorlist-watch\n")


def watcher_section(path):
    """The sections at the end of the old file that other scripts write, kept: the replay's
    (bench/replay.sh) and the watcher's (bench/watch.sh)."""
    try:
        with open(path) as f:
            old = f.read()
    except FileNotFoundError:
        return ""
    starts = [old.find(heading) for heading in KEPT_SECTIONS if old.find(heading) >= 0]
    return "" if not starts else old[min(starts):]


if __name__ == "__main__":
    main()
