#!/usr/bin/env python3
"""Makes a set of board nodes on which every build of quorlist must write the same bulletin.

    make-nodes.py REPO_ROOT OUT_DIR

Each node is a directory OUT_DIR/<name> holding CALL1.CFG, its caller log and its header file,
all named by relative paths, so a run of `quorlist 1` in that directory works the same on any
system. The set holds:

  example        the example node of examples/
  bench-*        the benchmark's worst-case node (a caller log of 2 MB, a header of 1 MB) and
                 its typical node (sysop, denied logon, dropped carrier, missing name)
  fuzz-*         every input of the whole-run fuzz corpus, taken apart as the fuzz target does
                 (the two numbers of the configuration from the target's table, a header, a log)
  odd-*          hand-made nodes: line feeds and carriage returns inside records, a short last
                 record, hostile bytes (escape sequences, NUL, DEL, bytes above 127, the end-of-
                 file mark), many dropped carriers, odd headers, the configuration on one line,
                 names in other case and in subdirectories, awkward numbers, and the failures a
                 node can hold (a missing header, a bulletin in a missing directory, a number
                 beyond single precision)
  random-*       caller logs of ordinary calls mixed with random bytes, from fixed seeds
"""

import os
import random
import re
import shutil
import subprocess
import sys

RECORD_SIZE = 64
CRLF = b"\r\n"


def record(body):
    """One caller record: at most 64 bytes, padded with spaces to 64."""
    return body[:RECORD_SIZE].ljust(RECORD_SIZE, b" ")


def call(name, time=b"21:04:33", city=b"CASPER, WY", speed=b"2400 BAUD,N",
         status=b"     Logoff 21:30:12  Used 9 min"):
    """The three records a call leaves, oldest first: status, joined record, logon."""
    logon = name + b" on at " + time + b" from " + city + b",  " + speed
    return record(status) + record(b"") + record(logon)


def config(items):
    return b"".join(item + CRLF for item in items)


def write_node(out, name, files):
    directory = os.path.join(out, name)
    os.makedirs(directory, exist_ok=True)
    for path, data in files.items():
        full = os.path.join(directory, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


def ordinary(log, header=b"Welcome\r\n", max_entries=b"10", blank_lines=b"2"):
    return {
        "CALL1.CFG": config([b"CALLERS.LOG", b"BULLETIN.TXT", b"HEADER.TXT", max_entries,
                             blank_lines]),
        "CALLERS.LOG": log,
        "HEADER.TXT": header,
    }


# --- nodes from the repository's own generators -------------------------------------------------

def example_node(root, out):
    directory = os.path.join(out, "example")
    os.makedirs(directory, exist_ok=True)
    for name in os.listdir(os.path.join(root, "examples")):
        source = os.path.join(root, "examples", name)
        if os.path.isfile(source) and not name.endswith((".py", ".md")):
            shutil.copy(source, directory)


def bench_nodes(root, out):
    for kind in ("worst", "typical"):
        directory = os.path.join(out, "bench-" + kind)
        subprocess.run([sys.executable, os.path.join(root, "bench", "make-node.py"), kind,
                        directory], check=True, stdout=subprocess.DEVNULL)
        os.remove(os.path.join(directory, "bench-expected.json"))


def fuzz_number_choices(root):
    """The fuzz target's table of configuration numbers, as spelled there."""
    with open(os.path.join(root, "fuzz", "whole_run_fuzz.cpp"), encoding="utf-8") as f:
        source = f.read()
    table = source[source.index("NUMBER_CHOICES[] = {"):]
    table = table[:table.index("};")]
    return [spelled.encode() for spelled in re.findall(r'\{"([^"]*)", (?:true|false), -?\d+\}',
                                                        table)]


def fuzz_nodes(root, out):
    """Each corpus input taken apart as the whole-run target takes it: a byte for maxEntries, a
    byte for trailingBlankLines, a byte of switches and one for the disk's room (not used on
    real files), two bytes for the header's length, the header, and the rest as the log."""
    choices = fuzz_number_choices(root)
    corpus = os.path.join(root, "fuzz", "corpus", "whole_run_fuzz")
    for name in sorted(os.listdir(corpus)):
        with open(os.path.join(corpus, name), "rb") as f:
            data = f.read()
        byte = lambda i: data[i] if i < len(data) else 0
        max_entries = choices[byte(0) % len(choices)]
        blank_lines = choices[byte(1) % len(choices)]
        length = byte(4) | byte(5) << 8
        rest = data[6:]
        length %= len(rest) + 1
        header, log = rest[:length], rest[length:]
        write_node(out, "fuzz-" + name, {
            "CALL1.CFG": config([b"LOG", b"BULL", b"HEAD", max_entries, blank_lines]),
            "LOG": log,
            "HEAD": header,
        })


# --- hand-made nodes ----------------------------------------------------------------------------

def odd_nodes(out):
    calls = [call(b"MARGE TULLY"), call(b"OSCAR PELL", speed=b"9600 BAUD,R"),
             call(b"WANDA OKAFOR", city=b"LARAMIE, WY", speed=b"14400 BPS,N")]
    plain = b"".join(calls)
    nodes = {
        "odd-line-feeds-in-records": ordinary(
            call(b"LINE\nFEED", city=b"CR\rCITY, WY") + call(b"TWO\r\nENDS") +
            record(b"\n" * 64) + call(b"AFTER\n\n")),
        "odd-short-last-record": ordinary(plain + b"HALF A RECORD on at 10:00:00 from"),
        "odd-log-of-one-byte": ordinary(b"X"),
        "odd-empty-log": ordinary(b""),
        "odd-hostile-bytes": ordinary(
            call(b"\x1b[2J\x1b]0;TITLE\x07") + call(b"NUL\x00BYTE", city=b"\x7f\xff\xfe, WY") +
            call(b"\x1a EOF MARK", speed=b"\x9b31m BAUD,N") + call(bytes(range(128, 160))) +
            call(b"\x08\x08\x0c\x0b\x09TABS") + record(bytes(range(64))) +
            record(bytes(range(192, 256)))),
        "odd-dropped-carriers": ordinary(b"".join(
            call(b"CALLER %d" % n, status=b"Carrier dropped at 20:%02d" % n if n % 2 else
                 b"     Logoff 21:30:12") for n in range(1, 30)), max_entries=b"-1"),
        "odd-sysop-and-denied": ordinary(
            call(b"SYSOP") + call(b"ASST SYSOP") + call(b"GUEST", status=b"** LOGON DENIED **") +
            call(b"NAME UNAVAILABLE") + call(b"on at nothing") + plain, max_entries=b"-1"),
        "odd-header": ordinary(plain, header=(
            b"  leading spaces dropped\r\n\ttabs\tdropped\r\n\"quoted, with comma\"\r\n"
            b"a,b,c\r\n\r\nline feed\nalone\r\n" + b"L" * 400 + b"\r\n"
            b"\"closed\"  after\r\nbefore end mark\r\n\x1aafter the mark\r\n")),
        "odd-header-empty": ordinary(plain, header=b""),
        "odd-config-on-one-line": {
            "CALL1.CFG": b"\"CALLERS,1.LOG\",\"BULL,1.TXT\",HEADER.TXT,5,1\r\n",
            "CALLERS,1.LOG": plain,
            "HEADER.TXT": b"One line\r\n",
        },
        "odd-names-in-other-case": {
            "call1.cfg": config([b"Logs\\Callers.Log", b"out\\bulletin.txt", b"HEADER.txt", b"10",
                                 b"1"]),
            "logs/callers.log": plain,
            "OUT/.keep": b"",
            "header.TXT": b"Case\r\n",
        },
        "odd-numbers-hex-and-halves": ordinary(plain, max_entries=b"&H2", blank_lines=b"2.5"),
        "odd-numbers-fraction-limit": ordinary(plain, max_entries=b"1.5", blank_lines=b"3.5"),
        "odd-numbers-zero": ordinary(plain, max_entries=b"0", blank_lines=b"0"),
        "odd-numbers-tiny": ordinary(plain, max_entries=b"1E-40", blank_lines=b"-2"),
        "odd-fails-number-too-big": ordinary(plain, max_entries=b"1E39"),
        "odd-fails-missing-header": {
            "CALL1.CFG": config([b"CALLERS.LOG", b"BULLETIN.TXT", b"NOHEADER.TXT", b"10", b"2"]),
            "CALLERS.LOG": plain,
        },
        "odd-fails-bulletin-directory-missing": {
            "CALL1.CFG": config([b"CALLERS.LOG", b"NODIR\\BULLETIN.TXT", b"HEADER.TXT", b"10",
                                 b"2"]),
            "CALLERS.LOG": plain,
            "HEADER.TXT": b"Welcome\r\n",
        },
        "odd-fails-short-configuration": {
            "CALL1.CFG": b"CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n10\r\n",
            "CALLERS.LOG": plain,
            "HEADER.TXT": b"Welcome\r\n",
            "BULLETIN.TXT": b"the bulletin of an earlier run\r\n",
        },
        "odd-missing-log-is-created": {
            "CALL1.CFG": config([b"NEWLOG.DAT", b"BULLETIN.TXT", b"HEADER.TXT", b"10", b"2"]),
            "HEADER.TXT": b"Welcome\r\n",
        },
    }
    for name, files in nodes.items():
        write_node(out, name, files)


def random_nodes(out, count=12):
    pieces = [b"ALICE", b"BOB", b"SYSOP", b"NAME UNAVAILABLE", b"on at", b"from", b",  ",
              b"BAUD", b"BPS", b",N", b",R", b"Carrier dropped", b"** LOGON DENIED **", b"\r\n",
              b"\n", b"\x1a", b"\x1b[", b"\x00", b"\xff", b"1", b"9", b'"', b","]
    numbers = [b"0", b"1", b"2", b"3", b"10", b"-1", b"2.5", b"&HA", b"20", b"22"]
    for seed in range(1, count + 1):
        rng = random.Random(seed)
        log = b""
        for _ in range(rng.randrange(0, 300)):
            roll = rng.random()
            if roll < 0.5:
                log += call(b"CALLER %d" % rng.randrange(1000),
                            status=rng.choice([b"Logoff", b"Carrier dropped", b"** LOGON DENIED **"]),
                            speed=rng.choice([b"2400 BAUD,N", b"9600 BPS,R", b"300 BAUD"]))
            elif roll < 0.8:
                log += record(b"".join(rng.choice(pieces) for _ in range(rng.randrange(12))))
            else:
                log += bytes(rng.randrange(256) for _ in range(RECORD_SIZE))
        log += bytes(rng.randrange(256) for _ in range(rng.randrange(RECORD_SIZE)))
        header = b"".join(rng.choice(pieces + [b"text ", b"more "]) for _ in range(rng.randrange(40)))
        header += CRLF
        write_node(out, "random-%02d" % seed,
                   ordinary(log, header, rng.choice(numbers), rng.choice(numbers)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    example_node(root, out)
    bench_nodes(root, out)
    fuzz_nodes(root, out)
    odd_nodes(out)
    random_nodes(out)


if __name__ == "__main__":
    main()
