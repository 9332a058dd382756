#!/usr/bin/env python3
"""Makes a board node for the benchmarks: CALL1.CFG, a caller log and a header file, and beside
them bench-expected.json with what a run on that node must do.

    make-node.py worst DIR     the largest node the program is built for: a caller log of
                               2,097,088 bytes (32,767 records of two-record calls), every
                               entry listed (maxEntries -1), a header file of about 1 MB and
                               32,766 empty lines at the end of the bulletin
    make-node.py small DIR     the worst case's shape at a sixteenth of its size: 2,047 records,
                               every entry listed, a header of about 62 KB with lines of the
                               same lengths, 2,046 empty lines at the end
    make-node.py typical DIR   a node as a board has it: 50 calls of three records each (with a
                               sysop logon, a denied logon, a dropped carrier and a caller
                               without a name among them), 10 listed, a header of 10 lines

bench-expected.json holds the node's shape (its sizes, its line counts, its two numbers). What
a run must do on it is not worked out here: the reads are those the floor (bench/floor.c) makes
on the node, and the calls listed and the screen's lines are read from the bulletin the program
writes, which the floor must write byte for byte the same (bench/run.sh).
"""

import json
import os
import sys

RECORD_SIZE = 64
CRLF = b"\r\n"

CITIES = [b"RIVERTON, WY", b"LAKE CITY, MN", b"SPRINGFIELD, IL", b"BANGOR, ME",
          b"SAN JOSE, CA", b"TUCSON, AZ", b"DULUTH, MN", b"MOBILE, AL"]
SPEEDS = [b"2400 BAUD,N", b"9600 BAUD,R", b"1200 BAUD,N", b"14400 BAUD,N", b"2400 BAUD,R"]


def record(body):
    """One caller record: the bytes padded with spaces to 64."""
    assert len(body) <= RECORD_SIZE, body
    return body.ljust(RECORD_SIZE, b" ")


def entry_record(name, number):
    hours, rest = divmod(number * 37 % 86400, 3600)
    time = b"%02d:%02d:%02d" % (hours, rest // 60, rest % 60)
    city = CITIES[number % len(CITIES)]
    speed = SPEEDS[number % len(SPEEDS)]
    return record(name + b" on at " + time + b" from " + city + b",  " + speed)


def joined_record(number):
    return record(b"  Node 1  Calls today: %d  Files: 0" % (number % 97))


# --- the two nodes ----------------------------------------------------------------------------

def worst_node(record_count=32767, header_bytes=1_000_000):
    """32,767 records, oldest first: an entry at every odd record, its joined record just
    below it; record 1 is the oldest entry, whose joined record lies before the log."""
    records = []
    for number in range(1, record_count + 1):
        if number % 2 == 1:
            records.append(entry_record(b"CALLER %05d" % number, number))
        else:
            records.append(joined_record(number))
    header = []
    size, line = 0, 0
    while size < header_bytes:
        # Lines of 1 to 300 bytes, so that many items span two or three blocks.
        length = 1 + (line * 7919) % 300
        text = (b"Welcome to the board, line %d. " % line).replace(b",", b";")
        text = (text * (length // len(text) + 1))[:length].rstrip(b" ") or b"x"
        header.append(text)
        size += len(text) + 2
        line += 1
    return records, header, b"-1", b"%d" % (record_count - 1)


def small_node():
    """The worst node's shape at a sixteenth of its size."""
    return worst_node(2047, 62_500)


def typical_node():
    """50 calls of three records each, oldest first: status record, joined record, entry."""
    records = []
    for call in range(1, 51):
        name = b"CALLER %02d" % call
        status = b"Logged off at 21:%02d" % (call % 60)
        if call == 48:
            status = b"Carrier dropped at 20:11"
        if call == 46:
            status = b"** LOGON DENIED **"
        if call == 45:
            name = b"ASST SYSOP"
        if call == 43:
            name = b"NAME UNAVAILABLE"
        records += [record(status), joined_record(call), entry_record(name, call)]
    header = [b"", b"The last callers of node 1", b"", b"Thank you for calling!",
              b"New files are posted every Friday", b"", b"Chat with the sysop: press C",
              b"", b"Door games on node 2", b""]
    return records, header, b"10", b"2"


def main():
    makers = {"worst": worst_node, "small": small_node, "typical": typical_node}
    if len(sys.argv) != 3 or sys.argv[1] not in makers:
        sys.exit(__doc__)
    kind, directory = sys.argv[1], sys.argv[2]
    records, header, max_entries, blank_lines = makers[kind]()
    os.makedirs(directory, exist_ok=True)
    config = [b"CALLER.LOG", b"BULLETIN.TXT", b"HEADER.TXT", max_entries, blank_lines]
    files = {
        "CALL1.CFG": b"".join(item + CRLF for item in config),
        "CALLER.LOG": b"".join(records),
        "HEADER.TXT": b"".join(text + CRLF for text in header),
    }
    for name, data in files.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)
    expected = {
        "kind": kind,
        "caller_log_bytes": len(files["CALLER.LOG"]),
        "records": len(records),
        "header_bytes": len(files["HEADER.TXT"]),
        "header_lines": len(header),
        "header_nonempty_lines": sum(1 for text in header if text),
        "max_entries": float(max_entries),
        "trailing_blank_lines": int(blank_lines),
    }
    with open(os.path.join(directory, "bench-expected.json"), "w") as f:
        json.dump(expected, f)
    print("%s node in %s: %d records, header %d bytes"
          % (kind, directory, len(records), len(files["HEADER.TXT"])))


if __name__ == "__main__":
    main()
