#!/usr/bin/env python3
"""Installs the README and what is installed with it (the install component "doc") into a
scratch prefix and checks that every relative link of every installed Markdown file names a file
installed there.

usage: check_installed_links.py CMAKE BUILD_DIR"""
import re, subprocess, sys, tempfile
from pathlib import Path

# Inline links and pictures: [text](target) and ![text](target), the target up to a blank or ")".
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)[^)]*\)")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cmake, build = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="doc-links-") as prefix:
        subprocess.run([cmake, "--install", build, "--component", "doc", "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        readmes = list(Path(prefix).rglob("README.md"))
        if len(readmes) != 1:
            sys.exit(f"expected one installed README.md, found {len(readmes)}")
        broken = []
        checked = 0
        for document in sorted(readmes[0].parent.rglob("*.md")):
            for target in LINK.findall(document.read_text(encoding="utf-8")):
                if re.match(r"[a-z][a-z0-9+.-]*:", target, re.I) or target.startswith("#"):
                    continue
                checked += 1
                path = target.split("#", 1)[0]
                if not (document.parent / path).is_file():
                    broken.append(f"{document.relative_to(prefix)}: {target}")
        if checked == 0:
            sys.exit("no relative link found: the pattern no longer matches the README's links")
        if broken:
            sys.exit("links to files that are not installed:\n  " + "\n  ".join(broken))
        print(f"{checked} relative links resolve")


if __name__ == "__main__":
    main()
