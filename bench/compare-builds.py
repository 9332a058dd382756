#!/usr/bin/env python3
"""Runs two builds of quorlist on the same nodes and tells whether anything they do differs: the
files each leaves in the node (the bulletin above all), its exit status and output, its system
calls, and the bytes it sends to a terminal. For a change that must make the program faster and
nothing else.

    compare-builds.py OLD_BINARY NEW_BINARY REPO_ROOT WORK_DIR

The nodes: those tests/nodes/make-nodes.py makes (the example, the benchmark's nodes, the
whole-run fuzz corpus, hand-made odd nodes, random logs), the check's fuzz corpus taken apart as
its target does (configuration, header, log, an earlier bulletin or none), every item-reader
fuzz input as a header file, and random headers and caller logs from fixed seeds.

Each run starts from a fresh copy of the node:
- with no terminal (a session of its own, every stream on /dev/null) under strace -f -xx of
  every call but the loader's: the calls, their arguments and results, with addresses and
  process ids left out, must be the same, and so must every file left in the node;
- in an 80x25 pseudo-terminal that is its controlling terminal: the bytes it sends there must be
  the same. The terminal gets frames at most every 16 ms, so on a node that runs longer than
  that the frames in between depend on timing: there the last screen must be the same (each
  build is run until two of its own runs agree, at most five times).
Prints one line per node that differs and a count; the status is 1 when any differs.
"""

import os
import pty
import random
import re
import select
import shutil
import struct
import subprocess
import sys
import termios
import fcntl

LOADER = re.compile(r"ld\.so|\.so(\.\d+)*[\">]|/proc/self|/sys/")
ADDRESS = re.compile(r"0x[0-9a-f]+")
SKIPPED_CALLS = ("execve", "brk", "mmap", "munmap", "mprotect", "arch_prctl", "set_tid_address",
                 "set_robust_list", "rseq", "prlimit64", "access", "exit_group", "getrandom")


def make_nodes(root, work):
    nodes = os.path.join(work, "nodes")
    shutil.rmtree(nodes, ignore_errors=True)
    subprocess.run([sys.executable, os.path.join(root, "tests/nodes/make-nodes.py"), root, nodes],
                   check=True, stdout=subprocess.DEVNULL)
    corpus = os.path.join(root, "fuzz/corpus")
    for name in sorted(os.listdir(os.path.join(corpus, "check_fuzz"))):
        data = open(os.path.join(corpus, "check_fuzz", name), "rb").read()
        at = 0

        def take(count):
            nonlocal at
            piece = data[at:at + count]
            at += len(piece)
            return piece

        def int16():
            low, high = take(1) or b"\0", take(1) or b"\0"
            return low[0] | high[0] << 8

        earlier = (take(1) or b"\0")[0] & 1
        configuration = take(int16() % 512)
        header = take(int16() % 1024)
        log = data[at:]
        node = os.path.join(nodes, "check-" + name)
        os.makedirs(node)
        write(node, "CALL1.CFG", configuration)
        write(node, "HEAD", header)
        write(node, "LOG", log)
        if earlier:
            write(node, "BULL", b"an earlier bulletin\r\n")
    example = os.path.join(nodes, "example")
    for name in sorted(os.listdir(os.path.join(corpus, "item_reader_fuzz"))):
        data = open(os.path.join(corpus, "item_reader_fuzz", name), "rb").read()
        add_header_node(nodes, example, "items-" + name, data[1:])
    rng = random.Random(25)
    for number in range(100):
        pieces = [rng.choice([b"Welcome", b" ", b"\t", b",", b"\r", b"\n", b"\r\n", b"\"", b"\x1a",
                              b"x" * rng.randint(100, 300), bytes([rng.randint(0, 255)])])
                  for _ in range(rng.randint(0, 200))]
        add_header_node(nodes, example, "random-header-%02d" % number, b"".join(pieces))
    add_header_node(nodes, example, "long-header-item", b"y" * 32750 + b"\r\n" + b"z" * 32751)
    add_header_node(nodes, example, "long-quoted-item", b"  \"" + b"q,\r\n" * 9000 + b"\"\r\n")
    for number in range(200):
        add_log_node(nodes, example, "random-log-%02d" % number, random_log(rng))
    return sorted(os.path.join(nodes, name) for name in os.listdir(nodes))


def write(node, name, data):
    with open(os.path.join(node, name), "wb") as f:
        f.write(data)


def copy_node(example, node):
    shutil.copytree(example, node)
    for name in os.listdir(node):
        if name.upper().startswith("BULLETIN"):
            os.remove(os.path.join(node, name))


def configured_file(node, index):
    """The path the node's configuration gives as its `index`th item (0 the log, 2 the header)."""
    lines = open(os.path.join(node, "CALL1.CFG"), "rb").read().split(b"\r\n")
    return lines[index].decode("latin-1").strip()


def add_header_node(nodes, example, name, header):
    node = os.path.join(nodes, name)
    copy_node(example, node)
    write(node, configured_file(node, 2), header)


def add_log_node(nodes, example, name, log):
    node = os.path.join(nodes, name)
    copy_node(example, node)
    write(node, configured_file(node, 0), log)


WORDS = [b"on at", b"from", b"BAUD", b"BPS", b",N", b",  ", b"SYSOP", b"NAME UNAVAILABLE",
         b"Carrier dropped", b"** LOGON DENIED **", b"1", b"9", b"0", b" ", b"\x00", b"\x1b[2J",
         b"\x07", b"\t", b"\r", b"\n", b"\x7f", b"\xb0", b"21:04:33", b"RIVERTON, WY"]


def random_log(rng):
    records = []
    for _ in range(rng.randint(0, 120)):
        kind = rng.random()
        if kind < 0.5:
            body = rng.choice([b"JANE", b"SYSOP", b"NAME UNAVAILABLE", b"", b"X" * 30]) + \
                b" on at 21:04:33 from " + rng.choice([b"RIVERTON, WY", b"CITY 9", b""]) + \
                b",  " + rng.choice([b"2400 BAUD,N", b"9600 BAUD,R", b"14400 BPS", b""])
        else:
            body = b"".join(rng.choice(WORDS) for _ in range(rng.randint(0, 12)))
        records.append(body[:64].ljust(64, rng.choice([b" ", b"\0", b"x"])))
    log = b"".join(records)
    if rng.random() < 0.3:
        log += bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 63)))
    return log


def fresh_copy(node, work, tag):
    place = os.path.join(work, "run-" + tag)
    shutil.rmtree(place, ignore_errors=True)
    shutil.copytree(node, place, symlinks=True)
    return place


def files_of(place):
    found = {}
    for folder, _, names in os.walk(place):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                continue
            found[os.path.relpath(path, place)] = open(path, "rb").read()
    return found


def normalised_calls(trace, place):
    calls = []
    for line in open(trace, encoding="latin-1"):
        pid = line.split(" ", 1)[0]
        line = re.sub(r"^\d+\s+", "", line.rstrip("\n"))
        # The process id, where the run itself tells it: getpid's answer, and the system log's
        # line, whose text is in hexadecimal here.
        line = re.sub(r"^(getpid\(\)\s+=\s+)\d+$", r"\1PID", line)
        line = line.replace("".join("\\x%02x" % ord(c) for c in "[%s]" % pid), "[PID]")
        call = line.split("(", 1)[0]
        if call in SKIPPED_CALLS or line.startswith("+++") or LOADER.search(line):
            continue
        calls.append(ADDRESS.sub("ADDR", line.replace(place, "NODE")))
    return calls


def folders_above(place):
    """The folders a run may climb to: those of the work directory, and the root. Shared
    folders such as /tmp are not watched: keep the work directory a few levels deep."""
    folders = ["/"]
    folder = os.path.dirname(place)
    while folder != os.path.dirname(WORK):
        folders.append(folder)
        folder = os.path.dirname(folder)
    return folders


def take_new_entries(before, place):
    """What a run made outside its node (a node's paths may climb out of it): taken into the
    comparison and removed, so that the next run finds the machine as this one did."""
    made = {}
    for folder, names in before.items():
        for name in sorted(set(os.listdir(folder)) - names):
            path = os.path.join(folder, name)
            if not os.path.lexists(path):
                continue
            made["outside " + path.replace(place, "NODE")] = (
                open(path, "rb").read() if os.path.isfile(path) else b"(a directory)")
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
    return made


def run_detached(binary, node, work, tag):
    place = fresh_copy(node, work, tag)
    trace = os.path.join(work, "traces", tag + ".txt")
    before = {folder: set(os.listdir(folder)) for folder in folders_above(place)}
    done = subprocess.run(["strace", "-f", "-xx", "-s", "65536", "-o", trace, binary, "1"],
                          cwd=place, stdin=subprocess.DEVNULL, capture_output=True,
                          start_new_session=True, timeout=600)
    made = take_new_entries(before, place)
    files = files_of(place)
    files.update(made)
    return {"status": done.returncode, "output": done.stdout, "errors": done.stderr,
            "files": files, "calls": normalised_calls(trace, place)}


def run_in_terminal(binary, node, work, tag):
    place = fresh_copy(node, work, tag)
    before = {folder: set(os.listdir(folder)) for folder in folders_above(place)}
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def controlling_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    child = subprocess.Popen([binary, "1"], cwd=place, stdin=slave, stdout=slave, stderr=slave,
                             preexec_fn=controlling_terminal)
    os.close(slave)
    received = bytearray()
    while True:
        ready, _, _ = select.select([master], [], [], 600)
        if not ready:
            break
        try:
            piece = os.read(master, 65536)
        except OSError:
            break
        if not piece:
            break
        received += piece
    child.wait()
    os.close(master)
    take_new_entries(before, place)
    return bytes(received)


def final_screen(stream):
    """What an 80x25 terminal shows after `stream`: enough of a terminal for the program's own
    output (cursor addresses, clears, glyphs, CR LF, bell)."""
    cells = [[" "] * 80 for _ in range(25)]
    row = column = 0
    text = stream.decode("utf-8", "replace")
    at = 0
    while at < len(text):
        match = re.match(r"\x1b\[([0-9;?]*)([A-Za-z])", text[at:])
        if match:
            arguments, command = match.group(1), match.group(2)
            if command == "H":
                numbers = [int(n) if n else 1 for n in (arguments.split(";") + ["1", "1"])[:2]]
                row, column = numbers[0] - 1, numbers[1] - 1
            elif command == "J":
                cells = [[" "] * 80 for _ in range(25)]
            at += match.end()
            continue
        char = text[at]
        at += 1
        if char == "\r":
            column = 0
        elif char == "\n":
            row = min(row + 1, 24)
        elif char >= " ":
            if row < 25 and column < 80:
                cells[row][column] = char
            column = min(column + 1, 79)
    return "\n".join("".join(line) for line in cells)


def steady_terminal(binary, node, work, tag):
    """The terminal bytes of one run, and whether another run gave the very same bytes."""
    seen = []
    for _ in range(5):
        stream = run_in_terminal(binary, node, work, tag)
        if stream in seen:
            return stream, True
        seen.append(stream)
    return seen[-1], False


def compare(old, new, node, work):
    differences = []
    a = run_detached(old, node, work, "old")
    b = run_detached(new, node, work, "new")
    for key in ("status", "output", "errors", "files"):
        if a[key] != b[key]:
            differences.append(key)
    if a["calls"] != b["calls"]:
        for x, y in zip(a["calls"], b["calls"]):
            if x != y:
                at = next(i for i, (p, q) in enumerate(zip(x, y)) if p != q)
                differences.append("calls (first difference: ...%s | ...%s)" % (
                    x[max(0, at - 40):at + 60], y[max(0, at - 40):at + 60]))
                break
        else:
            differences.append("calls (%d against %d)" % (len(a["calls"]), len(b["calls"])))
    old_stream, old_steady = steady_terminal(old, node, work, "old")
    new_stream, new_steady = steady_terminal(new, node, work, "new")
    terminal = "same bytes"
    if old_stream != new_stream:
        if final_screen(old_stream) != final_screen(new_stream):
            differences.append("terminal")
        else:
            terminal = "same last screen"
    return differences, len(a["calls"]), terminal


WORK = ""


def main():
    global WORK
    old, new, root, work = sys.argv[1:5]
    work = WORK = os.path.abspath(work)
    os.makedirs(os.path.join(work, "traces"), exist_ok=True)
    nodes = make_nodes(root, work)
    only = os.environ.get("COMPARE_ONLY")
    if only:
        nodes = [node for node in nodes if re.search(only, os.path.basename(node))]
    differing = 0
    calls = 0
    by_screen = 0
    for node in nodes:
        differences, count, terminal = compare(old, new, node, work)
        calls += count
        by_screen += terminal == "same last screen"
        if differences:
            differing += 1
            print("%s: %s" % (os.path.basename(node), ", ".join(differences)))
    print("%d nodes compared, %d differ; %d system calls compared; terminal bytes the same on %d "
          "nodes, the last screen on the other %d" % (len(nodes), differing, calls,
                                                      len(nodes) - by_screen, by_screen))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
