#!/usr/bin/env python3
"""Writes the .ico of an XPM image: one 32 x 32 picture in 16 colours (4 bits per pixel), the
XPM's "None" colour transparent through the icon's mask. Usage: xpm_to_ico.py IN.xpm OUT.ico"""
import re
import struct
import sys


def read_xpm(path):
    rows = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, count, per_pixel = (int(v) for v in rows[0].split()[:4])
    colours = {}
    for line in rows[1:1 + count]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        colours[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    pixels = [[row[x * per_pixel:(x + 1) * per_pixel] for x in range(width)]
              for row in rows[1 + count:1 + count + height]]
    if len(pixels) != height or any(len(row) != width for row in pixels):
        sys.exit(f"{path}: the picture is not {width} x {height}")
    return width, height, colours, pixels


def ico(width, height, colours, pixels):
    opaque = sorted({c for c in colours.values() if c is not None})
    if len(opaque) > 16:
        sys.exit("more than 16 colours")
    palette = opaque + [0] * (16 - len(opaque))
    index = {c: i for i, c in enumerate(palette[:len(opaque)])}
    xor_stride = ((width * 4 + 31) // 32) * 4
    and_stride = ((width + 31) // 32) * 4
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # bitmaps run bottom-up
        nibbles = [index.get(colours[p], 0) for p in row]
        packed = bytes((nibbles[x] << 4) | (nibbles[x + 1] if x + 1 < width else 0) for x in range(0, width, 2))
        xor_rows.append(packed.ljust(xor_stride, b"\0"))
        bits = 0
        for x, p in enumerate(row):
            if colours[p] is None:
                bits |= 1 << (and_stride * 8 - 1 - x)
        and_rows.append(bits.to_bytes(and_stride, "big"))
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         (xor_stride + and_stride) * height, 0, 0, 16, 0)
    table = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0) for c in palette)
    image = header + table + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 22)
    return directory + image


def main():
    source, target = sys.argv[1:3]
    with open(target, "wb") as out:
        out.write(ico(*read_xpm(source)))


main()
