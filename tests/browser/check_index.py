#!/usr/bin/env python3
"""Serves the reports of a tallyhawk run over HTTP, opens the folder's index page in headless
Chromium as a visitor would (the folder's URL, /stats/) and has it follow every link on it.

usage: check_index.py TALLYHAWK

The zone has three score IDs: one whose zone map name holds blanks, URL delimiters, markup and an
8-bit byte, one whose name would start a URL scheme, and one without a name; every report form
is on, with UseSubDir. The page must be served for the folder's URL, hold only the elements the
writer writes, show the Title and the names as the zone's character set reads them, and link
each report the run wrote exactly once; every link must be answered 200, never 404.
Exit status 0 when all holds, 1 when something does not, 77 when Chromium is not installed.
"""

import html
import html.parser
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_pages import pilot, score, squad  # noqa: E402

ALLOWED = {"html", "head", "meta", "title", "link", "body", "h1", "h2", "p", "ul", "li", "a"}
TITLE = b"Caf\xe9 <Zone> & \"co\""
NAMES = {3: b"My Zone #1 ?&%\xe9<b>", 7: b"javascript:alert(1)"}


class Index(html.parser.HTMLParser):
    """The elements, title, headings and link targets of a serialised DOM."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements, self.headings, self.links = [], [], []
        self.title = ""
        self.open = None

    def handle_starttag(self, tag, attrs):
        self.elements.append(tag)
        if tag in ("title", "h2"):
            self.open = tag
            if tag == "h2":
                self.headings.append("")
        elif tag == "a":
            self.links.append(dict(attrs).get("href"))

    def handle_endtag(self, tag):
        if tag == self.open:
            self.open = None

    def handle_data(self, data):
        if self.open == "title":
            self.title += data
        elif self.open == "h2":
            self.headings[-1] += data


CRAWL = "/stats/.crawl.html"


def serve(root: Path, crawl: list):
    """An HTTP server of the folder, as a plain static web server answers: a folder's URL gives
    its index.html, a missing file 404. Request paths are percent-decoded to the bytes the file
    system holds. CRAWL is a page beside the index that opens each href of `crawl` in a frame,
    so that one browser start follows every link as the index's own links resolve.
    Returns the server and its list of (path, status) answered."""
    answered = []
    root_bytes = os.fsencode(root)

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path == CRAWL:
                frames = "".join(f'<iframe src="{html.escape(h)}"></iframe>\n' for h in crawl)
                body = f"<!DOCTYPE html><html><body>\n{frames}</body></html>".encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            raw = urllib.parse.unquote_to_bytes(urllib.parse.urlsplit(self.path).path)
            target = root_bytes + raw
            if b"/../" in raw + b"/":
                target = b""
            if raw.endswith(b"/") and os.path.isfile(target + b"index.html"):
                target += b"index.html"
            status = 200 if target and os.path.isfile(target) else 404
            answered.append((self.path, status))
            body = Path(os.fsdecode(target)).read_bytes() if status == 200 else b"not found"
            self.send_response(status)
            self.send_header("Content-Length", str(len(body)))
            if target.endswith(b".html"):
                self.send_header("Content-Type", "text/html")
            else:
                self.send_header("Content-Type", "text/plain")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, answered


def dump_dom(url: str) -> str:
    return subprocess.run(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom", url],
        capture_output=True, timeout=120, check=True).stdout.decode("utf-8")


def main():
    if shutil.which("chromium") is None:
        print("chromium is not installed: the index was not checked in a browser")
        return 77
    tallyhawk = Path(sys.argv[1]).resolve()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        zone = Path(scratch)
        pilots = [b"<script>alert(1)</script>", b"Plain Pilot", b"\xc4nne"]
        (zone / "user.dat").write_bytes(
            b"".join(pilot(i + 1, 0, n) for i, n in enumerate(pilots)))
        (zone / "squad.dat").write_bytes(squad(0, b"&Sq;"))
        records = [bytearray(score(i, i + 1, 100 + i)) for i in range(3)]
        # The score records' score IDs: 3, 7 and 12.
        for record, score_id in zip(records, (3, 7, 12)):
            record[4:8] = score_id.to_bytes(4, "little")
        (zone / "score.dat").write_bytes(b"".join(bytes(r) for r in records))
        (zone / "zoneinfo.txt").write_bytes(
            b"".join(b"%d:%s\n" % (k, v) for k, v in NAMES.items()))
        (zone / "tallyhawk.ini").write_bytes(
            b"[General]\nMinKills=0\n"
            b"[User]\nDoTotalPoints=0\nDoFlagPoints=0\nDoKillPoints=0\nDoAvgKill=0\n"
            b"DoLosses=0\nDoRatio=0\nDoRating=0\n"
            b"[Squad]\nMinMembers=0\nDoTotalPoints=0\nDoAvgPoints=0\nDoAvgKill=0\nDoLosses=0\n"
            b"DoRatio=0\nDoRating=0\nDoMembers=0\n"
            b"[Output]\nText=1\nHTML=1\nHTMLGroup=1\nUseSubDir=1\nDirectory=stats\nIndex=1\n"
            b"Title=" + TITLE + b"\n")
        (zone / "stats").mkdir()
        subprocess.run([str(tallyhawk), "-veryquiet"], cwd=zone, check=True, timeout=120)
        stats = zone / "stats"
        reports = sorted(p.relative_to(stats).as_posix() for p in stats.rglob("*")
                         if p.is_file() and p.name != "index.html")

        crawl = []
        server, answered = serve(zone, crawl)
        try:
            origin = "http://127.0.0.1:%d" % server.server_address[1]
            index_url = origin + "/stats/"
            index = Index()
            index.feed(dump_dom(index_url))
            if ("/stats/", 200) not in answered:
                failures.append(f"/stats/ was answered {answered}")
            strange = sorted(set(index.elements) - ALLOWED)
            if strange:
                failures.append(f"index: elements the writer never writes: {strange}")
            if index.title != TITLE.decode("cp1252"):
                failures.append(f"index: title {index.title!r}")
            expected = [NAMES[3].decode("cp1252"), NAMES[7].decode("cp1252"), "Score ID 12",
                        "Usage"]
            if index.headings != expected:
                failures.append(f"index: headings {index.headings!r}, expected {expected!r}")

            followed = []
            for href in index.links:
                url = urllib.parse.urljoin(index_url, href)
                if not url.startswith(index_url):
                    failures.append(f"index: a link out of the folder: {href!r}")
                    continue
                crawl.append(href)
            answered.clear()
            dump_dom(origin + CRAWL)
            for href in crawl:
                path = urllib.parse.urlsplit(urllib.parse.urljoin(index_url, href)).path
                statuses = [s for p, s in answered if urllib.parse.urlsplit(p).path == path]
                if statuses != [200]:
                    failures.append(f"{href!r}: answered {statuses or 'never'}")
                followed.append(urllib.parse.unquote_to_bytes(path[len("/stats/"):]))
            linked = sorted(os.fsdecode(p) for p in followed)
            if linked != reports:
                failures.append(f"index links {linked}, the run wrote {reports}")
            print(f"index and {len(index.links)} links checked in Chromium")
        finally:
            server.shutdown()
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
