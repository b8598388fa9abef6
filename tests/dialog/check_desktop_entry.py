#!/usr/bin/env python3
"""Installs rankmere's part of the build into a scratch folder and checks what a desktop's menu of
programs reads: the desktop entry passes desktop-file-validate without a word, and its icon is
in the hicolor theme at 16, 32, 48, 64 and 128 pixels square and as a scalable SVG.

usage: check_desktop_entry.py BUILD_DIALOG_DIR

Exit status 0 when all holds, 1 when something does not, 77 when desktop-file-validate is not
installed.
"""

import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def png_size(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    validate = shutil.which("desktop-file-validate")
    if validate is None:
        print("desktop-file-validate is not installed")
        return 77
    problems = []
    with tempfile.TemporaryDirectory() as prefix:
        install = subprocess.run(
            ["cmake", f"-DCMAKE_INSTALL_PREFIX={prefix}", "-P",
             str(Path(sys.argv[1]) / "cmake_install.cmake")],
            capture_output=True, text=True)
        if install.returncode != 0:
            print(install.stdout + install.stderr)
            return 1
        share = Path(prefix) / "share"
        entry = share / "applications" / "rankmere.desktop"
        result = subprocess.run([validate, str(entry)], capture_output=True, text=True)
        if result.returncode != 0 or result.stdout or result.stderr:
            problems.append(f"desktop-file-validate: {result.stdout}{result.stderr}".strip())
        icon = next((line.split("=", 1)[1] for line in entry.read_text().splitlines()
                     if line.startswith("Icon=")), None)
        if icon is None:
            problems.append("the desktop entry names no icon")
            icon = "rankmere"
        apps = share / "icons" / "hicolor"
        for size in (16, 32, 48, 64, 128):
            png = apps / f"{size}x{size}" / "apps" / f"{icon}.png"
            if not png.is_file():
                problems.append(f"no {png.relative_to(prefix)}")
            elif png_size(png) != (size, size):
                problems.append(f"{png.relative_to(prefix)} is {png_size(png)}, not {size}x{size}")
        svg = apps / "scalable" / "apps" / f"{icon}.svg"
        if not svg.is_file():
            problems.append(f"no {svg.relative_to(prefix)}")
        elif ElementTree.parse(svg).getroot().tag != "{http://www.w3.org/2000/svg}svg":
            problems.append(f"{svg.relative_to(prefix)} is not an SVG drawing")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
