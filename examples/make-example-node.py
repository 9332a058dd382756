#!/usr/bin/env python3
"""Writes the example node: CALL1.CFG, HEADER.TXT and CALLERS.LOG, a made-up day of calls.

The caller log is in the board's 64-byte record format as quorlist reads it, newest record
last. Each call is three records: the status record (how the call ended), the joined record
(the rest of the logon line when it runs past 64 bytes, else spaces) and the entry record
holding the logon line "NAME on at HH:MM:SS from CITY, ST,  SPEED". Run it from any
directory; it writes next to itself.
"""
import os

RECORD_SIZE = 64
HERE = os.path.dirname(os.path.abspath(__file__))

ORDINARY, DROPPED, DENIED = "ordinary", "dropped", "denied"

# Oldest call first, as the board appended them.
CALLS = [
    ("MARGE TULLY", "07:02:11", "RIVERTON, WY", "2400 BAUD,N", ORDINARY),
    ("OSCAR PELL", "07:31:40", "CASPER, WY", "1200 BAUD,N", ORDINARY),
    ("SYSOP", "07:55:03", "LOCAL", "9600 BPS,N", ORDINARY),
    ("WINNIE HALVERSEN", "08:20:17", "LANDER, WY", "2400 BAUD,R", ORDINARY),
    ("GUS AMBROSE", "08:44:52", "BILLINGS, MT", "300 BAUD,N", DROPPED),
    ("DELIA FARNSWORTH", "09:10:29", "LARAMIE, WY", "14400 BPS,N", ORDINARY),
    ("HANK MORROW", "09:37:05", "RAPID CITY, SD", "2400 BAUD,N", ORDINARY),
    ("NAME UNAVAILABLE", "09:58:41", "UNKNOWN", "2400 BAUD,N", ORDINARY),
    ("IVY CHALMERS", "10:15:13", "CODY, WY", "9600 BPS,R", ORDINARY),
    ("PETE ODEGAARD", "10:42:56", "SHERIDAN, WY", "2400 BAUD,N", DENIED),
    ("PETE ODEGAARD", "10:44:20", "SHERIDAN, WY", "2400 BAUD,N", ORDINARY),
    ("LORNA VASQUEZ", "11:08:34", "FORT COLLINS, CO", "9600 BPS,N", ORDINARY),
    ("BARTHOLOMEW KINGSLEY", "11:36:02", "SOUTH BURLINGTON, VT", "14400 BPS,N", ORDINARY),
    ("SYSOP", "12:01:47", "LOCAL", "9600 BPS,N", DROPPED),
    ("FRAN DUBOIS", "12:25:19", "GREELEY, CO", "1200 BAUD,N", ORDINARY),
    ("AL BROWN", "12:51:08", "LAKE CITY, CO", "2400 BAUD,N", DROPPED),
    ("CONNIE RASK", "13:14:44", "ROCK SPRINGS, WY", "2400 BAUD,R", ORDINARY),
    ("TED WICKLUND", "13:40:30", "GILLETTE, WY", "9600 BPS,N", ORDINARY),
    ("JUNE PARTRIDGE", "14:02:59", "DOUGLAS, WY", "300 BAUD,N", ORDINARY),
    ("RAY KOWALSKI", "14:29:13", "SCOTTSBLUFF, NE", "14400 BPS,R", ORDINARY),
    ("EDNA FOLEY", "14:55:37", "RAWLINS, WY", "2400 BAUD,N", ORDINARY),
    ("MILO STAVROS", "15:18:21", "POWELL, WY", "9600 BPS,N", DENIED),
    ("NELL IVERSON", "15:44:06", "WORLAND, WY", "2400 BAUD,N", ORDINARY),
    ("SYSOP", "16:03:50", "LOCAL", "14400 BPS,N", ORDINARY),
    ("VIC LANDRY", "16:27:15", "CHEYENNE, WY", "1200 BAUD,N", DROPPED),
    ("ROSE McALLISTER", "16:52:48", "BOZEMAN, MT", "2400 BAUD,N", ORDINARY),
    ("CLYDE ABERNATHY", "17:16:02", "DENVER, CO", "14400 BPS,N", ORDINARY),
    ("PAULA NYGAARD", "17:41:39", "RIVERTON, WY", "9600 BPS,N", ORDINARY),
    ("WALT GRIGGS", "18:05:27", "THERMOPOLIS, WY", "300 BAUD,N", ORDINARY),
    ("BETTY ZIMMER", "18:30:54", "CASPER, WY", "2400 BAUD,R", ORDINARY),
    ("NAME UNAVAILABLE", "18:47:12", "UNKNOWN", "1200 BAUD,N", DROPPED),
    ("LUTHER BOONE", "19:02:33", "LARAMIE, WY", "9600 BPS,R", ORDINARY),
    ("AGNES THORVALD", "19:26:08", "EVANSTON, WY", "2400 BAUD,N", ORDINARY),
    ("DUKE HOLLISTER", "19:49:41", "CODY, WY", "14400 BPS,N", ORDINARY),
    ("MAVIS OKAFOR", "20:11:16", "BILLINGS, MT", "2400 BAUD,N", DROPPED),
    ("SYSOP", "20:30:00", "LOCAL", "9600 BPS,N", ORDINARY),
    ("OTIS BRENNAN", "20:48:22", "RAPID CITY, SD", "1200 BAUD,N", ORDINARY),
    ("GRETA LINDQVIST", "21:04:33", "FORT COLLINS, CO", "9600 BPS,N", ORDINARY),
    ("HUGO PEMBERTON", "21:27:51", "SHERIDAN, WY", "2400 BAUD,N", DENIED),
    ("SADIE KRUGER", "21:50:09", "GREELEY, CO", "14400 BPS,R", ORDINARY),
    ("FLOYD MERCER", "22:13:45", "LANDER, WY", "2400 BAUD,N", ORDINARY),
    ("IRMA DELACROIX", "22:37:20", "RAWLINS, WY", "9600 BPS,N", DROPPED),
    ("CHESTER VOLK", "22:58:04", "GILLETTE, WY", "2400 BAUD,R", ORDINARY),
    ("SYSOP", "23:15:38", "LOCAL", "14400 BPS,N", DROPPED),
    ("LOLA FINNEGAN", "23:33:12", "DOUGLAS, WY", "300 BAUD,N", ORDINARY),
    ("NAME UNAVAILABLE", "23:49:55", "UNKNOWN", "2400 BAUD,N", ORDINARY),
    ("ELMER QUINTANA", "00:07:26", "SCOTTSBLUFF, NE", "9600 BPS,N", DENIED),
    ("ELMER QUINTANA", "00:09:03", "SCOTTSBLUFF, NE", "9600 BPS,N", ORDINARY),
    ("HAZEL WOJCIK", "00:31:47", "CHEYENNE, WY", "2400 BAUD,N", DROPPED),
    ("RUFUS OYELARAN", "00:58:14", "BOZEMAN, MT", "14400 BPS,N", ORDINARY),
    ("DOT SPRAGUE", "01:22:39", "WORLAND, WY", "1200 BAUD,N", ORDINARY),
    ("NORBERT HASKINS", "01:47:02", "ROCK SPRINGS, WY", "9600 BPS,R", ORDINARY),
]

HEADER_LINES = [
    "*******************************************",
    "*   THE LAMPLIGHTER BOARD  -  NODE 1      *",
    "*   The callers who were on before you    *",
    "*******************************************",
    "",
]

CONFIGURATION_LINES = ["CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "10", "2"]

# What the scan looks for; no record but an entry record may hold "on at".
ON_AT = b"on at"


def record(content):
    if len(content) > RECORD_SIZE:
        raise ValueError("record over 64 bytes: %r" % content)
    return content.ljust(RECORD_SIZE, b" ")


def later_time(time, minutes):
    hours, mins, secs = (int(part) for part in time.split(":"))
    total = (hours * 60 + mins + minutes) % (24 * 60)
    return "%02d:%02d:%02d" % (total // 60, total % 60, (secs + 17) % 60)


def status_text(kind, time, serial):
    if kind == DROPPED:
        return "     Carrier dropped at %s" % later_time(time, 3 + serial % 9)
    if kind == DENIED:
        return "** LOGON DENIED **  Password failed 3 times"
    return "     Logoff %s  Used %d min" % (later_time(time, 8 + serial % 15), 8 + serial % 15)


def call_records(serial, call):
    name, time, city, speed, kind = call
    line = ("%s on at %s from %s,  %s" % (name, time, city, speed)).encode("ascii")
    if len(line) > 2 * RECORD_SIZE:
        raise ValueError("logon line over 128 bytes: %r" % line)
    status = record(status_text(kind, time, serial).encode("ascii"))
    joined = record(line[RECORD_SIZE:])
    entry = record(line[:RECORD_SIZE])
    for other in (status, joined):
        if ON_AT in other:
            raise ValueError("a record other than the entry holds 'on at': %r" % other)
    # Oldest first in the file: status, joined, entry.
    return status + joined + entry


def crlf_lines(lines):
    return b"".join(line.encode("ascii") + b"\r\n" for line in lines)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    log = b"".join(call_records(serial, call) for serial, call in enumerate(CALLS))
    write("CALLERS.LOG", log)
    write("HEADER.TXT", crlf_lines(HEADER_LINES))
    write("CALL1.CFG", crlf_lines(CONFIGURATION_LINES))
    print("CALLERS.LOG: %d calls, %d records, %d bytes" % (len(CALLS), len(log) // RECORD_SIZE,
                                                           len(log)))


if __name__ == "__main__":
    main()
