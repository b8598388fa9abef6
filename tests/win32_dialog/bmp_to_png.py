#!/usr/bin/env python3
"""bmp_to_png.py BMP PNG: turns the probe's 24-bit bottom-up BMP picture into a PNG file."""

import struct
import sys
import zlib


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: bmp_to_png.py BMP PNG")
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        sys.exit("bmp_to_png.py: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 24 or compression != 0 or height <= 0:
        sys.exit("bmp_to_png.py: only bottom-up 24-bit BMP files are read")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = data[offset + y * stride:offset + y * stride + width * 3]
        rgb = bytearray(row)
        rgb[0::3], rgb[2::3] = row[2::3], row[0::3]
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
    with open(sys.argv[2], "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
