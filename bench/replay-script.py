#!/usr/bin/env python3
"""Turns the strace of one run of quorlist into the script that bench/replay.c replays.

    replay-script.py TRACE SCRIPT

TRACE is `strace -f -y -xx -s 65536 -e trace=openat,close,pread64,write,ftruncate,newfstatat,fcntl`
of the run (bench/replay.sh takes it). The run's own file calls are kept in their order: the
opens (with their flags), the status queries, the lock, the truncation, every positioned read
(size and offset) and every write (its bytes), and the closes. The dynamic loader's calls on the
shared libraries are left out: the replay program's own start makes them too. Prints how many
calls of each kind the script holds.
"""

import os
import re
import struct
import sys

OPEN, CLOSE, PREAD, WRITE, TRUNCATE, STAT_PATH, STAT_FD, LOCK = range(1, 9)
STEP = struct.Struct("<BBHIQ")  # call, descriptor, path size, size, value: replay.c's struct step

LOADER_FILE = re.compile(r"(^/etc/ld\.so)|(\.so(\.[0-9]+)*$)")
HEX = re.compile(r"\\x([0-9a-f]{2})")
CALL = re.compile(r"^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)")
FD = re.compile(r"^(-?\d+|AT_FDCWD)<((?:\\x[0-9a-f]{2})*)>")
STRING = re.compile(r'"((?:\\x[0-9a-f]{2})*)"')


def unhex(text):
    return bytes(int(h, 16) for h in HEX.findall(text))


def open_flags(names):
    flags = 0
    for name in names.split("|"):
        flags |= getattr(os, name)
    return flags


def steps(trace):
    for line in trace:
        match = CALL.match(line)
        if not match:
            continue
        call, arguments, result = match.group(1), match.group(2), int(match.group(3))
        fd_match = FD.match(arguments)
        fd_path = unhex(fd_match.group(2)).decode("latin-1") if fd_match else ""
        strings = STRING.findall(arguments)
        if call in ("openat", "newfstatat") and fd_match.group(1) == "AT_FDCWD":
            path = unhex(strings[0])
            if LOADER_FILE.search(path.decode("latin-1")):
                continue
            if call == "openat":
                flags = open_flags(arguments.split(", ")[2])
                yield STEP.pack(OPEN, result if result >= 0 else 255, len(path) + 1, 0, flags)
            else:
                flags = 0x100 if arguments.rstrip().endswith("AT_SYMLINK_NOFOLLOW") else 0
                yield STEP.pack(STAT_PATH, 0, len(path) + 1, 0, flags)
            yield path + b"\0"
            continue
        if LOADER_FILE.search(fd_path):
            continue
        fd = int(fd_match.group(1))
        if call == "close":
            yield STEP.pack(CLOSE, fd, 0, 0, 0)
        elif call == "newfstatat":
            yield STEP.pack(STAT_FD, fd, 0, 0, 0)
        elif call == "fcntl":
            yield STEP.pack(LOCK, fd, 0, 0, 0)
        elif call == "ftruncate":
            yield STEP.pack(TRUNCATE, fd, 0, 0, int(arguments.rsplit(", ", 1)[1]))
        elif call == "pread64":
            size, offset = (int(n) for n in arguments.rsplit(", ", 2)[1:])
            yield STEP.pack(PREAD, fd, 0, size, offset)
        elif call == "write":
            data = unhex(strings[0])[:result]
            yield STEP.pack(WRITE, fd, 0, len(data), 0)
            yield data


def main():
    trace_path, script_path = sys.argv[1], sys.argv[2]
    counts = {}
    with open(trace_path, encoding="latin-1") as trace, open(script_path, "wb") as script:
        for piece in steps(trace):
            script.write(piece)
    with open(script_path, "rb") as script:
        data = script.read()
    at = 0
    names = {OPEN: "open", CLOSE: "close", PREAD: "pread64", WRITE: "write",
             TRUNCATE: "ftruncate", STAT_PATH: "stat", STAT_FD: "fstat", LOCK: "lock"}
    while at < len(data):
        call, _, path_size, size, _ = STEP.unpack_from(data, at)
        counts[names[call]] = counts.get(names[call], 0) + 1
        at += STEP.size + path_size + (size if call == WRITE else 0)
    print(" ".join("%s %d" % (name, counts[name]) for name in sorted(counts)))


if __name__ == "__main__":
    main()
