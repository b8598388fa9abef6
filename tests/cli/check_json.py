#!/usr/bin/env python3
"""Runs tallyhawk with JSON=1 on small zones and checks every JSON file it writes against
docs/stats.schema.json, and against the text reports of the same run.

usage: check_json.py TALLYHAWK SCHEMA

Three zones: one of ordinary names (some with bytes above 127), run with Text=1 beside JSON=1,
whose JSON lists must hold the text reports' rows (rank, name read as windows-1252, squad and
value text) and the figures their values are made of; one of hostile names (every byte 1 to 255,
markup, quotes), run with UseSubDir and a Directory, whose names must come back as the bytes
read in windows-1252; and one of many score IDs, compared like the first. Every file must be
UTF-8 and valid against the schema, and the schema must refuse a file that breaks it. Exit
status 0 when all holds, 1 when something does not, 77 when the jsonschema module is not
installed.
"""

import copy
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from zone_records import pilot, score, squad  # noqa: E402

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed; skipped")
    sys.exit(77)

# The text reports' stems and the JSON lists they are.
PILOT_STEMS = {"TotPts": "total_points", "FlagPts": "flag_points", "KillPts": "kill_points",
               "AvgKill": "average_kill", "Wins": "wins", "Losses": "losses",
               "Ratio": "ratio", "Rating": "rating"}
SQUAD_STEMS = {"SqTotPts": "total_points", "SqAvgPts": "average_points",
               "SqAvgKill": "average_kill", "SqWins": "wins", "SqLosses": "losses",
               "SqRatio": "ratio", "SqRating": "rating", "SqMembers": "members"}

failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def write_zone(folder, pilots, squads, scores, settings, zone_map=None):
    (folder / "user.dat").write_bytes(b"".join(pilot(*p) for p in pilots))
    (folder / "squad.dat").write_bytes(b"".join(squad(*s) for s in squads))
    (folder / "score.dat").write_bytes(
        b"".join(score(n + 1, *s) for n, s in enumerate(scores)))
    (folder / "tallyhawk.ini").write_text(settings)
    if zone_map is not None:
        (folder / "zoneinfo.txt").write_bytes(zone_map)


def run(tallyhawk, folder):
    env = dict(os.environ, TZ="UTC")
    result = subprocess.run([tallyhawk, "-quiet"], cwd=folder, env=env, capture_output=True,
                            timeout=120)
    if result.returncode != 0:
        fail(f"tallyhawk in {folder} ended with {result.returncode}: {result.stderr!r}")


def load(path, validator):
    raw = path.read_bytes()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        fail(f"{path} is not UTF-8: {error}")
        return None
    data = json.loads(text)
    for error in validator.iter_errors(data):
        fail(f"{path}: {error.json_path}: {error.message}")
    for subject in ("pilot_lists", "squad_lists"):
        for lst in data[subject]:
            ranks = [row["rank"] for row in lst["rows"]]
            if ranks != list(range(1, len(ranks) + 1)):
                fail(f"{path}: {subject} {lst['list']}: ranks {ranks}")
    return data


def text_rows(path, pilots):
    """The rows of a text report: rank, name, squad (pilots) and value text, in columns of 5, 25
    and 25 characters, the names read as windows-1252."""
    lines = path.read_bytes().decode("cp1252").split("\r\n")
    top = next(line for line in lines if line.startswith("Top list:"))
    count = int(re.search(r"\((\d+)\)", top).group(1))
    start = lines.index("") + 1
    start = next(i for i in range(start, len(lines)) if lines[i].startswith("Rank")) + 2
    rows = []
    for line in lines[start:start + count]:
        row = {"rank": int(line[:5]), "name": line[5:30].rstrip(" ")}
        if pilots:
            row["squad"] = line[30:55].rstrip(" ")
            row["value_text"] = line[55:].rstrip(" ")
        else:
            row["value_text"] = line[30:].rstrip(" ")
        rows.append(row)
    return rows


def figures_agree(subject, lst, row):
    """The value is what the figures make, and the value text shows them: a ratio's kills and
    deaths, a count's value."""
    figures, text, value = row["figures"], row["value_text"], row["value"]
    if lst == "ratio" and (value is None) != (figures["deaths"] == 0):
        return False
    quotient = {"average_kill": ("kill_points", "kills"), "average_points": ("points", "members"),
                "ratio": ("kills", "deaths")}.get(lst)
    if quotient and value is not None and value != figures[quotient[0]] / figures[quotient[1]]:
        return False
    ratio = re.search(r"\((\d+)/(\d+)\)", text)
    if lst == "ratio" and subject == "pilot_lists":
        return ratio and (figures["kills"], figures["deaths"]) == tuple(map(int, ratio.groups()))
    key = {"total_points": "points", "kill_points": "kill_points", "flag_points": "flag_points",
           "wins": "kills", "losses": "deaths", "members": "members"}.get(lst)
    if key is None:
        return True
    return str(figures[key]) == text


def compare_with_text(folder, score_id, data):
    for subject, stems, pilots in (("pilot_lists", PILOT_STEMS, True),
                                   ("squad_lists", SQUAD_STEMS, False)):
        lists = {lst["list"]: lst for lst in data[subject]}
        if len(lists) != len(stems):
            fail(f"{score_id}: {subject} holds {sorted(lists)}")
        for stem, key in stems.items():
            text = text_rows(folder / f"{stem}{score_id}.txt", pilots)
            rows = lists.get(key, {"rows": []})["rows"]
            fields = ("rank", "name", "squad", "value_text") if pilots else \
                ("rank", "name", "value_text")
            json_rows = [{f: row[f] for f in fields} for row in rows]
            if json_rows != text:
                fail(f"{score_id} {stem}: the JSON rows {json_rows} are not the text's {text}")
            for row in rows:
                if not figures_agree(subject, key, row):
                    fail(f"{score_id} {stem}: figures {row['figures']} against "
                         f"'{row['value_text']}'")


def ordinary_zone(folder, tallyhawk, validator):
    pilots = [(1, 10, b"Ann"), (2, 10, b"B\xe9la Kov\xe1cs"), (3, 20, b"Cy"),
              (4, 20, b"Dee \x80uro"), (5, 0, b"Eve")]
    squads = [(10, b"Red Wing"), (20, b"Bl\xfc")]
    scores = [(3, 1, 60, 0, 1200, 300), (3, 2, 55, 11, 1100, 0), (3, 3, 70, 20, 1001, 50),
              (3, 4, 2, 9, 40, 7), (3, 5, 51, 51, 999, 999),
              (7, 1, 5, 5, 50, 0), (7, 3, 80, 1, 4000, 10)]
    settings = ("[General]\r\nMinKills=50\r\n[Squad]\r\nMinMembers=2\r\n"
                "[Output]\r\nText=1\r\nJSON=1\r\n")
    write_zone(folder, pilots, squads, scores, settings)
    run(tallyhawk, folder)
    written = sorted(p.name for p in folder.glob("*.json"))
    if written != ["Stats3.json", "Stats7.json"]:
        fail(f"the ordinary zone's JSON files are {written}")
    for score_id in (3, 7):
        data = load(folder / f"Stats{score_id}.json", validator)
        if data is None:
            continue
        if data["score_id"] != score_id or data["run_time"][-6:] != "+00:00":
            fail(f"Stats{score_id}.json: score ID {data['score_id']}, time {data['run_time']}")
        compare_with_text(folder, score_id, data)
        if score_id == 3:
            refused(validator, data)


def many_score_ids(folder, tallyhawk, validator):
    """Enough score IDs that the rows of later ones are made on the gathering thread, ahead of
    their reports: the figures must still be those of the same rows."""
    pilots = [(i, 1 + i % 3, b"P%d" % i) for i in range(1, 30)]
    squads = [(1, b"One"), (2, b"Two"), (3, b"Three")]
    scores = [(score_id, user, (user * score_id) % 97, (user + score_id) % 5,
               (user * 37 + score_id * 11) % 1000, user % 7)
              for score_id in range(1, 25) for user in range(1, 30)]
    settings = ("[General]\r\nMinKills=3\r\nTopX=10\r\n[Squad]\r\nMinMembers=1\r\n"
                "[Output]\r\nHTMLGroup=0\r\nText=1\r\nJSON=1\r\n")
    write_zone(folder, pilots, squads, scores, settings)
    run(tallyhawk, folder)
    for score_id in range(1, 25):
        data = load(folder / f"Stats{score_id}.json", validator)
        if data is not None:
            compare_with_text(folder, score_id, data)


def refused(validator, data):
    """The schema must refuse files that break it, or validating proves nothing."""
    breaks = {
        "a pilot row without its figure": lambda d: d["pilot_lists"][0]["rows"][0]["figures"]
        .clear(),
        "a squad figure in a pilot row": lambda d: d["pilot_lists"][0]["rows"][0]["figures"]
        .update(members=1),
        "a value that is text": lambda d: d["squad_lists"][0]["rows"][0].update(value="1"),
        "a run time without its offset": lambda d: d.update(run_time="2001-07-01T14:05:09"),
        "a list of the other subject": lambda d: d["pilot_lists"][0].update(list="members"),
    }
    for what, change in breaks.items():
        broken = copy.deepcopy(data)
        change(broken)
        if validator.is_valid(broken):
            fail(f"the schema takes {what}")


def hostile_zone(folder, tallyhawk, validator):
    names = [bytes(range(1 + 23 * i, min(256, 24 + 23 * i))) for i in range(12)]
    names += [b'"quoted" \\back\\', b"</script><!--", b"\\u0041"]
    pilots = [(i + 1, 1 if i % 2 else 0, name) for i, name in enumerate(names)]
    squads = [(1, bytes(range(200, 224)))]
    scores = [(3, i + 1, 10 + i, i % 3, 100 * i, i) for i in range(len(names))]
    settings = ("[General]\r\nMinKills=1\r\n[Squad]\r\nMinMembers=1\r\n"
                "[Output]\r\nHTMLGroup=0\r\nJSON=1\r\nDirectory=out/\r\nUseSubDir=1\r\n")
    (folder / "out").mkdir()
    write_zone(folder, pilots, squads, scores, settings, b"3:Zone \xe9\r\n")
    run(tallyhawk, folder)
    path = folder / "out" / "Zone \xe9".encode("latin-1").decode("utf-8", "surrogateescape") / \
        "stats.json"
    if not path.exists():
        fail(f"no {path}")
        return
    data = load(path, validator)
    if data is None:
        return
    if data["zone"] != "Zone é":
        fail(f"the zone is {data['zone']!r}")

    def cp1252(raw):
        return "".join(bytes([b]).decode("cp1252", errors="ignore") or chr(b) for b in raw)
    expected = {cp1252(name) for name in names}
    wins = next(lst for lst in data["pilot_lists"] if lst["list"] == "wins")
    got = {row["name"] for row in wins["rows"]}
    if got != expected:
        fail(f"the hostile names came back as {sorted(got - expected)!r}, "
             f"lacking {sorted(expected - got)!r}")
    squad_name = cp1252(squads[0][1])
    if any(row["squad"] not in ("", squad_name) for row in wins["rows"]):
        fail("a pilot's squad name did not come back")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    tallyhawk, schema_path = os.path.abspath(sys.argv[1]), sys.argv[2]
    schema = json.loads(Path(schema_path).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    with tempfile.TemporaryDirectory() as scratch:
        for name, check in (("ordinary", ordinary_zone), ("hostile", hostile_zone),
                            ("many", many_score_ids)):
            folder = Path(scratch) / name
            folder.mkdir()
            check(folder, tallyhawk, validator)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
