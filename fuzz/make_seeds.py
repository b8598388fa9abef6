#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/ (small valid zones,
settings and maps in the layout each target reads its input in)."""

import struct
import sys
from pathlib import Path

CORPUS = Path(__file__).resolve().parent / "corpus"
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "support"))
from zone_records import score, squad  # noqa: E402
import zone_records  # noqa: E402


def piece(data: bytes) -> bytes:
    return struct.pack(">H", len(data)) + data


def pilot(user_id, squad_id, name):
    return zone_records.pilot(user_id, squad_id, name, created=994000000, seen=994400000)


USERS = pilot(1, 1, b"Ann") + pilot(2, 0, b"<b>Bob</b>") + pilot(4294967295, 7, b"x" * 32)
SQUADS = squad(0, b"Zero") + squad(1, b"R&D") + squad(7, b'"Q"')
SCORES = (score(0, 3, 1, 10, 2, 500, 50) + score(1, 3, 2, 0, 5, 0, 900)
          + score(4294967295, 9, 4294967295, 65535, 0, 4294967295, 1) + score(7, 3, 1, 3, 3, 30, 0))
SETTINGS = (b"[General]\nDatUser=user.dat\nTopX=10\n[Output]\nDirectory=\nStyleSheet=a.css\n"
            b"[Usage]\nLastDays=30\n")

SEEDS = {
    "settings": {"template": SETTINGS + b"//comment\n[Squad]\nMinMembers=2\n"},
    "zone_map": {"entries": struct.pack(">I", 3) + b"// map\n3:Arena\n1234=My Zone\n"},
    "console_run": {
        "zone": bytes([10, 0b0101]) + piece(b"") + piece(b"3:Arena\n") + piece(USERS)
        + piece(SQUADS) + SCORES,
        "unsorted": bytes([3, 0]) + piece(b"") + piece(b"") + piece(USERS) + piece(SQUADS)
        + SCORES[28:] + SCORES[:28] + SCORES[:28],
    },
    "dialog_loaders": {"zone": struct.pack(">I", 3) + piece(SQUADS) + piece(USERS) + SCORES},
    "writers": {
        "rows": bytes([5, 2]) + b"".join(
            piece(n) + piece(s) + piece(v) + struct.pack(">I", x)
            for n, s, v, x in [(b"Ann", b"R&D", b"12.5", 87), (b"<i>", b"", b"3", 21),
                               (b"x" * 40, b'"', b"", 87)])
    },
    "tables": {
        "id_table": bytes([0]) + bytes(range(1, 200)),
        "score_groups": bytes([1]) + bytes(range(200, 0, -1)),
        "top_list": bytes([2, 5]) + bytes([3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5] * 4),
    },
}

for target, seeds in SEEDS.items():
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for seed, data in seeds.items():
        (folder / seed).write_bytes(data)
