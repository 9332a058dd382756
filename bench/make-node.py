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

The expected figures come from walking the generated log the way the program walks it:
  record_reads    one positioned read of 64 bytes per record fetch
  config_reads    128-byte block reads of the configuration file's five items
  header_reads    128-byte block reads of the header file (atEndOfFile before every item, the
                  item itself, and the atEndOfFile that finds the end)
  entry_lines     the lines the bulletin must hold, newest first
  screen_ops      the screen operations the run makes, for counting the cells that change
"""

import json
import os
import sys

RECORD_SIZE = 64
BLOCK_SIZE = 128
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


# --- what a run must do on it -----------------------------------------------------------------

def blocks_for(start, last, size):
    """Block reads of one item-reader call that starts at byte `start` and must see every byte
    up to `last` (or, when `last` lies past the end, up to the end)."""
    if start >= size:
        return 1  # the read that finds the end
    return (min(last, size - 1) - start) // BLOCK_SIZE + 1


def item_reads(lines):
    """Block reads for lines of text items, each ended by CR LF, without commas or quotes."""
    size = sum(len(text) + 2 for text in lines)
    start, reads = 0, 0
    for text in lines:
        end = start + len(text) + 2
        reads += blocks_for(start, start, size)  # atEndOfFile
        reads += blocks_for(start, end - 1, size)  # the item, up to the line feed
        start = end
    return reads + blocks_for(size, size, size), size


def layout_entry_line(entry_text, on_at, name, dropped):
    """The fixed-column line, for entries that keep to the board's pattern."""
    length = len(entry_text)
    from_pos = next((k for k in range(on_at, length - 14) if entry_text[k - 1:k + 3] == b"from"),
                    length - 14 if on_at <= length - 15 else on_at)
    line = name[:25].ljust(25) + entry_text[from_pos - 10:from_pos - 2]
    city_end = length + 1
    for p in range(from_pos + 4, length + 1):
        if entry_text[p - 1:p + 2] == b",  " or entry_text[p - 1] in b"123456789":
            city_end = p
            break
    line = line + b"   " + entry_text[from_pos + 4:city_end - 1][:24]
    line = line.ljust(60)
    if dropped:
        return line + b"DROPPED CARRIER!"
    speed_pos = entry_text.find(b"BAUD") + 1 or entry_text.find(b"BPS") + 1
    window = entry_text[speed_pos - 7:speed_pos + 5]
    speed = window[:-2] if window.endswith(b",N") else window[:-2] + b" MNP"
    return line + speed.lstrip(b" ")


def walk(records, max_entries):
    """The scan, step by step, counting its record fetches."""
    fetches = 0
    lines, ops = [], []

    def fetch(number):
        nonlocal fetches
        if number < 1:
            return b""
        fetches += 1
        return records[number - 1] if number <= len(records) else b"\0" * RECORD_SIZE

    number, listed = len(records), 0
    while number >= 1:
        entry = fetch(number)
        outcome = "skip"
        if b"on at" in entry:
            status = fetch(number - 2)
            dropped = False
            outcome = None
            if b"Carrier dropped" in status:
                status = fetch(number)
                dropped_name = status[:max(0, status.find(b"on at") + 1 - 2)]
                if dropped_name == b"SYSOP":
                    outcome = "sysop"
                else:
                    dropped = True
                    ops.append(["notice", min(5 + listed, 25), dropped_name.decode("latin-1")])
            if outcome is None and b"** LOGON DENIED **" in status:
                outcome = "skip"
            if outcome is None:
                text = (entry + fetch(number - 1)).rstrip(b" ")
                on_at = text.find(b"on at") + 1
                name = text[:on_at - 1]
                if b"NAME UNAVAILABLE" in name:
                    outcome = "skip"
                elif b"SYSOP" in name:
                    outcome = "sysop"
                else:
                    line = layout_entry_line(text, on_at, name, dropped)
                    lines.append(line)
                    ops.append(["entry", min(5 + listed, 25), line.decode("latin-1")])
                    outcome = "listed"
        if outcome == "listed":
            number -= 2
            if listed == max_entries:
                break
            listed += 1
        elif outcome == "sysop":
            number -= 2
        else:
            if listed == max_entries:
                break
            number -= 1
    return fetches, lines, ops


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
    config_size = len(files["CALL1.CFG"])
    assert config_size < BLOCK_SIZE, "each configuration item is then one block read"
    header_reads, header_size = item_reads(header)
    fetches, lines, ops = walk(records, float(max_entries))
    expected = {
        "kind": kind,
        "caller_log_bytes": len(files["CALLER.LOG"]),
        "records": len(records),
        "header_bytes": header_size,
        "header_lines": len(header),
        "header_nonempty_lines": sum(1 for text in header if text),
        "max_entries": float(max_entries),
        "trailing_blank_lines": int(blank_lines),
        "record_reads": fetches,
        "config_reads": len(config),
        "header_reads": header_reads,
        "listed": len(lines),
        "entry_lines": [line.decode("latin-1") for line in lines],
        "screen_ops": ops,
    }
    with open(os.path.join(directory, "bench-expected.json"), "w") as f:
        json.dump(expected, f)
    print("%s node in %s: %d records, %d listed, header %d bytes, %d record reads"
          % (kind, directory, len(records), len(lines), header_size, fetches))


if __name__ == "__main__":
    main()
