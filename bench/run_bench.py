#!/usr/bin/env python3
"""Whole-program benchmark of tallyhawk and rankmere on generated zones.

usage: run_bench.py [--zones DIR] [--json FILE] BUILD_DIR

Makes the zones with zonegen (kept in DIR between runs, remade only when missing or when their
options change), runs the micro-benchmarks, then times `cat` of each zone's databases and each
program on it with hyperfine, and prints the figures with their targets. Every figure is a ratio
of two measurements of the same run, so that a busy or different machine shifts both sides.

The huge zone (about 4.8 GB) is left out, and so are the figures that need it, when
ZS_BENCH_SKIP_HUGE=1 is set or when it is not made yet and DIR's file system has less than
6 GB free.

Exit status: 0 when every target is met (skipped figures aside), 1 when one is missed, 2 when a
measurement failed.
"""

import argparse
import array
import json
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATABASES = ("user.dat", "squad.dat", "score.dat")



def zonegen_options(pilots, squads, scores, score_ids, *switches):
    return ["--seed", "1", "--pilots", str(pilots), "--squads", str(squads), "--scores",
            str(scores), "--score-ids", str(score_ids), *switches]


ZONES = {
    "large": zonegen_options(1000000, 20000, 10000000, 10),
    "huge": zonegen_options(10000000, 200000, 100000000, 10),
    "medium": zonegen_options(100000, 2000, 1000000, 10),
    "sparse": zonegen_options(100000, 2000, 1000000, 10, "--sparse"),
    "adversarial": zonegen_options(100000, 2000, 1000000, 10, "--ascending"),
    "many-ids": zonegen_options(100000, 2000, 1000000, 1000),
}
# The time the zones' activity spreads back from, rather than the day a zone is made. It is not
# in the stamps: they were written when this was zonegen's default, and those zones stay in use.
ZONE_NOW = "1704067200"
HUGE = "huge"
# Free space the huge zone needs before it is made: its 4.8 GB of databases and some room left.
HUGE_NEEDS_BYTES = 6 * 10**9
SKIP_HUGE_VARIABLE = "ZS_BENCH_SKIP_HUGE"

# Keys absent from a settings file keep their defaults.
DEFAULT_SETTINGS = {}
EVERY_FORM = {"General": {"TopX": "1000"}, "Output": {"Text": "1", "HTML": "1", "HTMLGroup": "1"}}
NO_FORM = {"Output": {"Text": "0", "HTML": "0", "HTMLGroup": "0"}}
NO_FORM_UNBOUNDED = {"General": {"TopX": "4294967295"}, **NO_FORM}

DIALOG_BOXES = (
    [f"User.{k}" for k in ("DoTotalPoints", "DoKillPoints", "DoFlagPoints", "DoAvgKill", "DoWins",
                           "DoLosses", "DoRatio", "DoRating")]
    + [f"Squad.{k}" for k in ("DoMembers", "DoTotalPoints", "DoAvgPoints", "DoAvgKill", "DoWins",
                              "DoLosses", "DoRatio", "DoRating")]
    + [f"Usage.{k}" for k in ("DoAllPlayers", "DoActivePlayers", "DoNewPlayers", "DoAllSquads",
                              "DoAllKills", "DoAvgKill", "DoAllKillPoints", "DoAllFlagPoints",
                              "DoAllPoints")]
    + ["Text", "HTML", "HTMLGroup"])

# hyperfine runs at least this many times, more while a run is short (it aims at 3 s). Runs on
# the large zone take long, so they get few; the others mostly feed ratios near 1, where a stray
# slow run matters more. A run on the huge zone takes several seconds: exactly 3 after the warmup.
MIN_RUNS_LARGE, MIN_RUNS, MAX_RUNS = 3, 5, 10
RUNS_HUGE = 3
# The unbounded list may be quadratic; it is cut off at this multiple of its bounded twin.
UNBOUNDED_CAP_FACTOR, UNBOUNDED_CAP_FLOOR = 20, 30.0


class BenchError(Exception):
    pass


def log(text=""):
    print(text, flush=True)


def run_checked(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise BenchError(f"{shlex.join(map(str, args))} failed ({result.returncode}):\n"
                         f"{result.stdout}{result.stderr}")
    return result


def free_bytes(folder):
    return shutil.disk_usage(folder).free


def huge_skip_reason(zone, fresh):
    """Why the huge zone is left out of this run, or None when it is made or used."""
    if os.environ.get(SKIP_HUGE_VARIABLE, "") not in ("", "0"):
        return f"{SKIP_HUGE_VARIABLE}={os.environ[SKIP_HUGE_VARIABLE]}"
    if fresh:
        return None
    # zonegen writes over the databases of a stale zone, so their room counts as free.
    free = free_bytes(zone.parent) + sum(
        (zone / db).stat().st_size for db in DATABASES if (zone / db).is_file())
    if free < HUGE_NEEDS_BYTES:
        return f"{free / 10**9:.1f} GB free, {HUGE_NEEDS_BYTES / 10**9:.0f} GB needed"
    return None


def prepare_zones(zonegen, cache):
    """Makes the zones that are missing or stale; returns their folders, and why the huge zone
    was left out (None when it is there)."""
    cache.mkdir(parents=True, exist_ok=True)
    dirs = {}
    huge_skipped = None
    # The huge zone comes last: the free space it needs is counted after the others are made.
    for name in sorted(ZONES, key=lambda name: name == HUGE):
        options = ZONES[name]
        zone = cache / name
        stamp = zone / "zonegen-options"
        wanted = shlex.join(options) + "\n"
        fresh = (stamp.is_file() and stamp.read_text() == wanted
                 and all((zone / db).is_file() for db in DATABASES))
        if name == HUGE:
            huge_skipped = huge_skip_reason(zone, fresh)
            if huge_skipped:
                log(f"{HUGE} zone skipped: {huge_skipped}")
                continue
        if not fresh:
            if name == HUGE:
                log(f"zone {name}: making about 4.8 GB of databases, which takes several "
                    f"minutes")
            log(f"zone {name}: zonegen --now {ZONE_NOW} {shlex.join(options)}")
            # The stamp goes first and comes back last, so that an interrupted run is redone.
            stamp.unlink(missing_ok=True)
            run_checked([zonegen, "--out", zone, "--now", ZONE_NOW, *options])
            stamp.write_text(wanted)
        dirs[name] = zone
    return dirs, huge_skipped


def zone_bytes(zone):
    return sum((zone / db).stat().st_size for db in DATABASES)


def lowest_score_id(zone):
    """The first score ID, the busiest in a generated zone."""
    lowest = None
    record_words = 7  # 28-byte records; the score ID is the second 32-bit word
    with open(zone / "score.dat", "rb") as f:
        while block := f.read(record_words * 4 * 65536):
            words = array.array("I")
            words.frombytes(block[:len(block) - len(block) % (record_words * 4)])
            if sys.byteorder != "little":
                words.byteswap()
            ids = words[1::record_words]
            if ids:
                lowest = min(ids) if lowest is None else min(lowest, min(ids))
    if lowest is None:
        raise BenchError(f"{zone}/score.dat holds no score record")
    return lowest


def settings_text(settings):
    lines = []
    for section in ("General", "User", "Squad", "Usage", "Output"):
        lines.append(f"[{section}]")
        lines += [f"{k}={v}" for k, v in settings.get(section, {}).items()]
    return "\n".join(lines) + "\n"


@dataclass
class Case:
    key: str
    label: str
    zone: str
    command: list          # run in a scratch folder holding links to the zone's databases
    settings: dict = None  # written as tallyhawk.ini when given
    expect: tuple = ()     # files a successful run leaves in the scratch folder
    cap: float = None      # seconds after which a single probe run is given up
    median: float = None
    low: float = None
    high: float = None
    cpu: float = None
    runs: int = 0
    peak_kb: int = None
    timed_out: bool = False
    scratch: Path = field(default=None, repr=False)


def make_scratch(root, case, zone_dir):
    scratch = root / case.key
    scratch.mkdir()
    for db in DATABASES:
        (scratch / db).symlink_to(zone_dir / db)
    if case.settings is not None:
        (scratch / "tallyhawk.ini").write_text(settings_text(case.settings))
    case.scratch = scratch


def peak_kb(time_log):
    peak = None
    for line in time_log.read_text().splitlines():
        if "Maximum resident set size" in line:
            value = int(line.rsplit(":", 1)[1])
            peak = value if peak is None else max(peak, value)
    return peak


def probe(case, cap):
    """One run under a time limit; False when it was given up."""
    time_log = case.scratch / "time.log"
    process = subprocess.Popen(["/usr/bin/time", "-v", "-o", time_log, *case.command],
                               cwd=case.scratch, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, stderr = process.communicate(timeout=cap)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        return False
    if process.returncode != 0:
        raise BenchError(f"{case.label} failed ({process.returncode}): {stderr.decode()}")
    return True


def measure(case, warmup=1, wrap_time=True):
    time_log = case.scratch / "time.log"
    time_log.unlink(missing_ok=True)
    command = case.command
    if wrap_time:
        # Appended at every run; the peak is the largest.
        command = ["/usr/bin/time", "-v", "-a", "-o", str(time_log), *command]
    report = case.scratch / "hyperfine.json"
    min_runs, max_runs = {"large": (MIN_RUNS_LARGE, MAX_RUNS),
                          HUGE: (RUNS_HUGE, RUNS_HUGE)}.get(case.zone, (MIN_RUNS, MAX_RUNS))
    run_checked(["hyperfine", "-N", "--style", "none", "--output", "null",
                 "--warmup", str(warmup), "--min-runs", str(min_runs),
                 "--max-runs", str(max_runs), "--export-json", report, shlex.join(command)],
                cwd=case.scratch)
    result = json.loads(report.read_text())["results"][0]
    case.median = result["median"]
    case.low, case.high = result["min"], result["max"]
    case.cpu = result["user"] + result["system"]
    case.runs = len(result["times"])
    if wrap_time:
        case.peak_kb = peak_kb(time_log)
    missing = [name for name in case.expect if not (case.scratch / name).exists()]
    if missing:
        raise BenchError(f"{case.label}: the run left no {', '.join(missing)}")


def describe(case):
    if case.timed_out:
        return f"{case.label:<58} timeout after {case.cap:.0f} s"
    peak = f", peak {case.peak_kb / 1024:.0f} MiB" if case.peak_kb else ""
    return (f"{case.label:<58} {case.median:8.3f} s  ({case.runs} runs, "
            f"{case.low:.3f} to {case.high:.3f} s, cpu {case.cpu:.3f} s{peak})")


def run_micro(build, scratch):
    """Runs the Google Benchmark programs; returns the ratios worth a line of the summary."""
    results = {}
    for program in ("top_list_bench", "load_bench"):
        path = build / "bench" / program
        if not path.exists():
            raise BenchError(f"{path} is missing (is libbenchmark-dev installed?)")
        out = scratch / f"{program}.json"
        log(f"\n{program}")
        result = subprocess.run([path, "--benchmark_min_time=0.2", f"--benchmark_out={out}",
                                 "--benchmark_out_format=json"], stderr=subprocess.STDOUT,
                                stdout=subprocess.PIPE, text=True)
        log(result.stdout.rstrip())
        if result.returncode != 0:
            raise BenchError(f"{program} failed ({result.returncode})")
        for b in json.loads(out.read_text())["benchmarks"]:
            results[b["name"]] = b["real_time"]
    lines = []
    for label, slow, fast in (
            ("ranked insertion, ascending ÷ random order",
             "BM_InsertRanked/entries:10000000/ascending:1",
             "BM_InsertRanked/entries:10000000/ascending:0"),
            ("table loading, scattered ÷ dense IDs",
             "BM_LoadDatabases/scores:1000000/sparse:1",
             "BM_LoadDatabases/scores:1000000/sparse:0")):
        if slow in results and fast in results:
            lines.append(f"{label}: {results[slow] / results[fast]:.2f}×")
    return lines


@dataclass
class Figure:
    label: str
    value: float           # None when a run was given up or skipped
    target: float
    stretch: float = None
    note: str = ""         # shown instead of the value
    skipped: bool = False  # a zone it needs was left out; neither met nor missed

    def met(self):
        return self.value is not None and self.value <= self.target

    def result(self):
        return "skipped" if self.skipped else "PASS" if self.met() else "FAIL"


def ratio(a, b):
    return None if a is None or b is None else a / b


def make_figures(cases, sizes):
    t = {c.key: c.median for c in cases}
    peak = {c.key: c.peak_kb for c in cases}
    unbounded = next(c for c in cases if c.key == "no-form-unbounded-medium")
    note = ""
    if unbounded.timed_out:
        note = (f"timeout: over {unbounded.cap:.0f} s, "
                f"more than {unbounded.cap / t['no-form-medium']:.0f}×")
    no_huge = "default-huge" not in t

    def memory(zone):
        kb = peak.get(f"default-{zone}")
        return None if kb is None else kb * 1024 / sizes[zone]

    return [
        Figure("tallyhawk default settings, large ÷ cat",
               ratio(t["default-large"], t["cat-large"]), 3, stretch=2),
        Figure("tallyhawk every list and form on, TopX 1000, large ÷ cat",
               ratio(t["every-form-large"], t["cat-large"]), 4),
        Figure("dialog extraction, everything checked, TopX 1000, large ÷ cat",
               ratio(t["dialog-large"], t["cat-large"]), 5),
        Figure("huge ÷ large (tallyhawk default)",
               ratio(t.get("default-huge"), t["default-large"]), 11, skipped=no_huge),
        Figure("tallyhawk default settings, huge ÷ cat",
               ratio(t.get("default-huge"), t.get("cat-huge")), 3, skipped=no_huge),
        Figure("peak memory large ÷ its databases", memory("large"), 0.25),
        Figure("peak memory huge ÷ its databases", memory(HUGE), 0.25, skipped=no_huge),
        Figure("many-ids ÷ medium", ratio(t["default-many-ids"], t["default-medium"]), 2.5),
        Figure("sparse ÷ medium (time)", ratio(t["default-sparse"], t["default-medium"]), 1.3),
        Figure("adversarial ÷ medium", ratio(t["default-adversarial"], t["default-medium"]), 1.3),
        Figure("medium, no output form: TopX 4294967295 ÷ default TopX",
               ratio(t["no-form-unbounded-medium"], t["no-form-medium"]), 2, note=note),
    ]


def other_ratios(cases):
    """Ratios that have no target any more but are cheap to show beside the absolute times."""
    t = {c.key: c.median for c in cases}
    peak = {c.key: c.peak_kb for c in cases}
    return {
        "large ÷ medium (tallyhawk default)": ratio(t["default-large"], t["default-medium"]),
        "peak memory sparse ÷ medium": ratio(peak["default-sparse"], peak["default-medium"]),
    }


def print_summary(cases, figures, others, sizes, huge_skipped, score_id, micro):
    log("\nZones: " + ", ".join(f"{name} {size / 2**20:.0f} MiB" for name, size in sizes.items())
        + (f"; {HUGE} skipped ({huge_skipped})" if huge_skipped else "")
        + f"; dialog score ID {score_id}")
    if micro:
        log("Micro-benchmarks: " + "; ".join(micro))
    log("\n| Run | Median | Runs | Range | CPU, mean user + system | Peak memory |")
    log("|---|---|---|---|---|---|")
    for c in cases:
        if c.timed_out:
            log(f"| {c.label} | timeout after {c.cap:.0f} s | 1 | | | |")
            continue
        peak = f"{c.peak_kb / 1024:.0f} MiB" if c.peak_kb else ""
        log(f"| {c.label} | {c.median:.3f} s | {c.runs} | {c.low:.3f} to {c.high:.3f} s "
            f"| {c.cpu:.3f} s | {peak} |")
    log("\nWithout a target: " + "; ".join(
        f"{label} {value:.2f}×" for label, value in others.items() if value is not None))
    log("\n| Figure | Measured | Target | Result |\n|---|---|---|---|")
    for f in figures:
        value = "skipped" if f.skipped else f.note or f"{f.value:.2f}×"
        target = f"≤ {f.target:g}×" + (f" (stretch {f.stretch:g}×)" if f.stretch else "")
        log(f"| {f.label} | {value} | {target} | {f.result()} |")


def write_json(path, cases, figures, others, sizes, huge_skipped, load):
    path.write_text(json.dumps({
        "load_average": load,
        "zones": {name: {"options": ZONES[name], "bytes": sizes.get(name),
                         "skipped": huge_skipped if name == HUGE else None} for name in ZONES},
        "runs": {c.key: {"label": c.label, "median": c.median, "min": c.low, "max": c.high,
                         "cpu": c.cpu, "runs": c.runs, "peak_kb": c.peak_kb,
                         "timed_out": c.timed_out} for c in cases},
        "figures": [{"label": f.label, "value": f.value, "target": f.target,
                     "met": None if f.skipped else f.met(), "skipped": f.skipped,
                     "note": f.note} for f in figures],
        "without_target": others,
    }, indent=2) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", type=Path, help="release build folder")
    parser.add_argument("--zones", type=Path, default=ROOT / "bench" / ".zones",
                        help="where the generated zones are kept (default bench/.zones)")
    parser.add_argument("--json", type=Path, help="also write the measurements to this file")
    args = parser.parse_args()
    build = args.build.resolve()
    tallyhawk = build / "cli" / "tallyhawk"
    rankmere_run = build / "tools" / "rankmere-run"
    zonegen = build / "tools" / "zonegen" / "zonegen"
    for program in (tallyhawk, rankmere_run, zonegen):
        if not program.exists():
            raise BenchError(f"{program} is missing; build first")
    for tool in ("hyperfine", "/usr/bin/time"):
        if shutil.which(tool) is None:
            raise BenchError(f"{tool} is missing; run scripts/install-deps bench")

    started = time.monotonic()
    load_at_start = os.getloadavg()[0]
    zones, huge_skipped = prepare_zones(zonegen, args.zones.resolve())
    sizes = {name: zone_bytes(zones[name]) for name in ZONES if name in zones}
    score_id = lowest_score_id(zones["large"])

    quiet = [str(tallyhawk), "-veryquiet"]
    dialog = [str(rankmere_run), "DatUser=user.dat", "DatSquad=squad.dat", "DatScore=score.dat",
              f"ScoreID={score_id}", "TopX=1000", *[f"{box}=1" for box in DIALOG_BOXES]]
    cases = []
    for name in sizes:
        cases.append(Case(f"cat-{name}", f"cat of {name}'s databases", name, ["cat", *DATABASES]))
        cases.append(Case(f"default-{name}", f"tallyhawk default settings, {name}", name, quiet,
                          DEFAULT_SETTINGS, expect=("Usage.html",)))
    cases += [
        Case("every-form-large", "tallyhawk every list and form, TopX 1000, large", "large",
             quiet, EVERY_FORM, expect=("Usage.txt", "Usage.html")),
        Case("dialog-large", f"rankmere-run everything checked, TopX 1000, large (ID {score_id})",
             "large", dialog, expect=("TopPts.txt", "TopPts.html", "stats_pilot.html")),
        Case("no-form-medium", "tallyhawk no output form, medium", "medium", quiet, NO_FORM),
        Case("no-form-unbounded-medium", "tallyhawk no output form, TopX 4294967295, medium",
             "medium", quiet, NO_FORM_UNBOUNDED),
    ]

    scratch_root = Path(tempfile.mkdtemp(prefix="zs-bench-"))
    try:
        micro = run_micro(build, scratch_root)
        log(f"\nWhole runs (hyperfine: warmup 1, median of {MIN_RUNS_LARGE} to {MAX_RUNS} runs "
            f"on large, {RUNS_HUGE} on {HUGE}, {MIN_RUNS} to {MAX_RUNS} on the others)")
        bounded = None
        for case in cases:
            make_scratch(scratch_root, case, zones[case.zone])
            if case.key == "no-form-unbounded-medium":
                case.cap = max(UNBOUNDED_CAP_FLOOR, UNBOUNDED_CAP_FACTOR * bounded)
                case.timed_out = not probe(case, case.cap)
                if not case.timed_out:
                    measure(case, warmup=0)  # the probe warmed it up
            else:
                measure(case, wrap_time=case.command[0] != "cat")
            if case.key == "no-form-medium":
                bounded = case.median
            log(describe(case))
    finally:
        shutil.rmtree(scratch_root, ignore_errors=True)

    figures = make_figures(cases, sizes)
    others = other_ratios(cases)
    print_summary(cases, figures, others, sizes, huge_skipped, score_id, micro)
    skipped = sum(f.skipped for f in figures)
    missed = sum(not f.skipped and not f.met() for f in figures)
    load_at_end = os.getloadavg()[0]
    # Other work on the machine slows the wall times; the load shows how much there was.
    log(f"\n{len(figures) - skipped - missed} of {len(figures) - skipped} targets met"
        + (f", {skipped} skipped" if skipped else "")
        + f" (whole benchmark {time.monotonic() - started:.0f} s, load average "
        f"{load_at_start:.1f} at the start, {load_at_end:.1f} at the end, "
        f"{os.cpu_count()} CPUs)")
    if args.json:
        write_json(args.json, cases, figures, others, sizes, huge_skipped,
                   {"start": load_at_start, "end": load_at_end})
    return 0 if missed == 0 else 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BenchError as error:
        print(f"run_bench: {error}", file=sys.stderr)
        sys.exit(2)
