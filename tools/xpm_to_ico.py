#!/usr/bin/env python3
"""xpm_to_ico.py ICO XPM...: writes the program icon drawn as XPM as a Windows icon file, one
16-colour image per XPM (transparent where the XPM says None). Run by the Windows build."""

import re
import struct
import sys


def read_xpm(path):
    """The XPM's pixels as rows of (r, g, b) tuples, None where transparent."""
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    width, height, colours, chars = (int(n) for n in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + colours]:
        key, rest = line[:chars], line[chars:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            palette[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            palette[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
        else:
            sys.exit(f"xpm_to_ico: {path}: colour {value!r} is not #RRGGBB or None")
    rows = strings[1 + colours:1 + colours + height]
    if len(rows) != height or any(len(row) != width * chars for row in rows):
        sys.exit(f"xpm_to_ico: {path}: the pixels do not fill {width} x {height}")
    return [[palette[row[i:i + chars]] for i in range(0, len(row), chars)] for row in rows]


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def icon_image(pixels):
    """One image of the icon file: a 4-bit bitmap with its transparency mask, bottom row first."""
    height, width = len(pixels), len(pixels[0])
    colours = sorted({p for row in pixels for p in row if p is not None})
    if len(colours) > 16:
        sys.exit("xpm_to_ico: more than 16 colours")
    colours += [(0, 0, 0)] * (16 - len(colours))
    index = {c: i for i, c in enumerate(colours)}
    colour_rows, mask_rows = [], []
    for row in reversed(pixels):
        nibbles = [0 if p is None else index[p] for p in row]
        nibbles += [0] * (len(nibbles) % 2)
        colour_rows.append(padded(bytes(a << 4 | b for a, b in zip(nibbles[::2], nibbles[1::2]))))
        bits = [1 if p is None else 0 for p in row]
        bits += [0] * (-len(bits) % 8)
        mask_rows.append(padded(bytes(
            sum(bit << (7 - j) for j, bit in enumerate(bits[i:i + 8]))
            for i in range(0, len(bits), 8))))
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 4, 0, 0, 0, 0, 16, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    return width, height, header + table + b"".join(colour_rows) + b"".join(mask_rows)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: xpm_to_ico.py ICO XPM...")
    images = [icon_image(read_xpm(path)) for path in sys.argv[2:]]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = len(data) + 16 * len(images)
    for width, height, image in images:
        data += struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    data += b"".join(image for _, _, image in images)
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
