#!/usr/bin/env python3
"""Loads tallyhawk's HTML pages of a zone with hostile player names in headless Chromium and
compares what the browser's document holds with what the writer meant to write.

usage: check_pages.py TALLYHAWK

The zone's pilots have names of every byte 1 to 255, names that try markup and ordinary names,
each with a different number of wins. For every page the browser may hold only the elements the
writers write; the Wins list must hold exactly one row per pilot, in order of wins, whose cells
read as the pilot's rank, name, squad and wins; the grouped page's links must be its own anchors.
Exit status 0 when all holds, 1 when something does not, 77 when Chromium is not installed.
"""

import html.parser
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import zone_records  # noqa: E402
from zone_records import pilot, squad  # noqa: E402,F401

ALLOWED = {"html", "head", "title", "body", "h1", "h2", "h3", "br", "hr", "p", "font", "table",
           "tbody", "tr", "th", "td", "a", "link", "meta"}


def names():
    hostile = [bytes(range(1 + 32 * i, min(256, 33 + 32 * i))) for i in range(8)]
    hostile += [b"<script>alert(1)</script>", b'"><img src=x onerror=alert(1)>',
                b"</td></tr></table><b>", b"&amp;&lt;&#60;", b"<!--", b"Plain Pilot"]
    return hostile


def score(number, user_id, kills):
    """A score ID 3 record with one death and ten kill points a kill."""
    return zone_records.score(number, 3, user_id, kills, 1, 10 * kills, 0)


# The pages declare no encoding, so the browser guesses one from their bytes: the cells must read
# as the names in one of these, the same for every cell of a page.
ENCODINGS = ("windows-1252", "iso8859_5", "cp1251", "iso8859_2", "cp1250")


def as_browser_reads(name: bytes, encoding: str) -> str:
    """The text a browser makes of a name in that encoding (bytes it leaves undefined stand for
    themselves), with every CR or CR LF read as LF."""
    codec = "cp1252" if encoding == "windows-1252" else encoding

    def char(b):
        try:
            return bytes([b]).decode(codec)
        except UnicodeDecodeError:
            return chr(b)
    text = "".join(char(b) for b in name)
    return text.replace("\r\n", "\n").replace("\r", "\n")


class Document(html.parser.HTMLParser):
    """The elements, table rows with their cell texts, and link targets of a serialised DOM."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements, self.rows, self.links = [], [], []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        self.elements.append(tag)
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "a" and dict(attrs).get("href") is not None:
            self.links.append(dict(attrs)["href"])

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def dom_of(page: Path) -> Document:
    dumped = subprocess.run(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom",
         page.as_uri()], capture_output=True, timeout=120, check=True).stdout
    document = Document()
    document.feed(dumped.decode("utf-8"))
    return document


def main():
    if shutil.which("chromium") is None:
        print("chromium is not installed: the pages were not checked in a browser")
        return 77
    tallyhawk = Path(sys.argv[1]).resolve()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        zone = Path(scratch)
        pilots = names()
        (zone / "user.dat").write_bytes(
            b"".join(pilot(i + 1, i % 3, n) for i, n in enumerate(pilots)))
        (zone / "squad.dat").write_bytes(
            squad(0, b"<i>Sq</i>") + squad(1, bytes(range(200, 232))) + squad(2, b"&Sq;"))
        (zone / "score.dat").write_bytes(
            b"".join(score(i, i + 1, 100 + i) for i in range(len(pilots))))
        (zone / "tallyhawk.ini").write_text(
            "[General]\nTopX=100\n[Output]\nText=0\nHTML=1\nHTMLGroup=1\n")
        subprocess.run([str(tallyhawk), "-veryquiet"], cwd=zone, check=True, timeout=120)
        pages = sorted(zone.glob("*.html"))
        if not pages:
            failures.append("the run wrote no page")
        squads = [b"<i>Sq</i>", bytes(range(200, 232)), b"&Sq;"]
        for page in pages:
            document = dom_of(page)
            strange = sorted(set(document.elements) - ALLOWED)
            if strange:
                failures.append(f"{page.name}: elements the writers never write: {strange}")
            if page.name == "Wins3.html":
                by_wins = sorted(range(len(pilots)), key=lambda i: -(100 + i))

                def rows_in(encoding):
                    rows = [["RANK", "NAME", "SQUAD", "VALUE"]]
                    for rank, i in enumerate(by_wins, 1):
                        rows.append([str(rank), as_browser_reads(pilots[i], encoding),
                                     as_browser_reads(squads[i % 3], encoding), str(100 + i)])
                    return rows
                expected = next((rows_in(e) for e in ENCODINGS if document.rows == rows_in(e)),
                                rows_in(ENCODINGS[0]))
                if document.rows != expected:
                    for got, want in zip(document.rows, expected):
                        if got != want:
                            failures.append(f"{page.name}: row {got!r}, expected {want!r}")
                    if len(document.rows) != len(expected):
                        failures.append(f"{page.name}: {len(document.rows)} rows, expected "
                                        f"{len(expected)}")
            if page.name.startswith(("PilotStats", "SquadStats")):
                for link in document.links:
                    if not link.startswith(page.name + "#"):
                        failures.append(f"{page.name}: a link to {link!r}")
        print(f"{len(pages)} pages checked in Chromium")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
