#!/usr/bin/env python3
"""Counts the pixels of a PNG image (8-bit RGB or RGBA, not interlaced) that have each colour
given, within a small tolerance for a font's smoothing: prints "RRGGBB COUNT" for each.
Usage: png_colours.py IMAGE RRGGBB..."""
import struct
import sys
import zlib

TOLERANCE = 24


def rows(path):
    with open(path, 'rb') as image:
        data = image.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit('not a PNG image: ' + path)
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        raise SystemExit('unsupported PNG form')
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b''.join(chunks))
    stride = width * channels
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        yield [tuple(line[x * channels:x * channels + 3]) for x in range(width)]


def main():
    wanted = [tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4)) for colour in sys.argv[2:]]
    counts = [0] * len(wanted)
    for row in rows(sys.argv[1]):
        for pixel in row:
            for n, colour in enumerate(wanted):
                if all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, colour)):
                    counts[n] += 1
    for colour, count in zip(sys.argv[2:], counts):
        print(colour, count)


main()
