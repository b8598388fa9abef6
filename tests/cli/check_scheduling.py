#!/usr/bin/env python3
"""Installs tallyhawk into a scratch prefix and runs the nightly recipes that the installed README
and tallyhawk(1) give, as cron and systemd would run them, with /usr/local read as that prefix
and /srv/zone as a scratch zone.

usage: check_scheduling.py BUILD_CLI_DIR

The crontab line (the same in both documents) runs under /bin/sh with cron's bare environment,
PATH=/usr/bin:/bin: after a clean run it prints nothing, after a run with notes it prints the
notes, and after a failed run tallyhawk.err and the notes. The service's ExecStart runs in its
WorkingDirectory with an empty environment and prints nothing on standard output; where
systemd-analyze is installed, the units pass its check without a word, their manual pages
included. Exit status 0 when all holds, 1 when something does not.
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from zone_records import pilot, score, squad  # noqa: E402

CRON_PATH = "/usr/bin:/bin"
PLACEHOLDER_PREFIX = "/usr/local/"
PLACEHOLDER_ZONE = "/srv/zone"


def cron_lines(text, unescape=lambda line: line):
    """The crontab entries shown in a document: lines of five time fields and a command."""
    found = []
    for line in text.splitlines():
        line = unescape(line.strip())
        fields = line.split(None, 5)
        if len(fields) == 6 and fields[2:5] == ["*", "*", "*"] and "tallyhawk" in fields[5]:
            found.append(line)
    return found


def write_zone(folder):
    (folder / "user.dat").write_bytes(pilot(1, 0, b"Ann") + pilot(2, 0, b"Bob"))
    (folder / "squad.dat").write_bytes(squad(1, b"Red"))
    (folder / "score.dat").write_bytes(
        score(1, 3, 1, 5, 1, 100, 10) + score(2, 3, 2, 2, 4, 40, 0))
    (folder / "tallyhawk.ini").write_text("[General]\nScoreID=3\n")
    (folder / "zoneinfo.txt").write_text("3:Arena\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    problems = []
    with tempfile.TemporaryDirectory(prefix="scheduling-") as scratch:
        prefix = Path(scratch) / "prefix"
        install = subprocess.run(
            ["cmake", f"-DCMAKE_INSTALL_PREFIX={prefix}", "-P",
             str(Path(sys.argv[1]) / "cmake_install.cmake")],
            capture_output=True, text=True)
        if install.returncode != 0:
            sys.exit(install.stdout + install.stderr)
        readmes = list(prefix.rglob("README.md"))
        pages = list(prefix.rglob("tallyhawk.1"))
        services = list(prefix.rglob("tallyhawk.service"))
        if len(readmes) != 1 or len(pages) != 1 or len(services) != 1:
            sys.exit(f"installed: {readmes} {pages} {services}; expected one of each")

        def local(text):
            return text.replace(PLACEHOLDER_PREFIX, f"{prefix}/")

        readme_lines = cron_lines(readmes[0].read_text(encoding="utf-8"))
        page_lines = cron_lines(pages[0].read_text(encoding="utf-8"),
                                lambda line: line.replace("\\-", "-"))
        if len(readme_lines) != 1 or readme_lines != page_lines:
            sys.exit(f"one crontab line, the same in both, expected: README {readme_lines}, "
                     f"tallyhawk(1) {page_lines}")
        command = local(readme_lines[0].split(None, 5)[5])
        if f"{prefix}/bin/tallyhawk " not in command:
            problems.append(f"the crontab line does not name the installed program: {command}")

        zone = Path(scratch) / "zone"
        zone.mkdir()
        write_zone(zone)
        command = command.replace(PLACEHOLDER_ZONE, str(zone))

        def cron(settings):
            (zone / "tallyhawk.ini").write_text(settings)
            run = subprocess.run(["/bin/sh", "-c", command], capture_output=True,
                                 env={"PATH": CRON_PATH, "HOME": scratch, "SHELL": "/bin/sh"},
                                 cwd=scratch, stdin=subprocess.DEVNULL)
            # Cron mails standard output and standard error alike.
            return (run.stdout + run.stderr).decode("latin-1")

        def read(name):
            path = zone / name
            return path.read_bytes().decode("latin-1") if path.is_file() else ""

        def notes():
            return read("notes.txt")

        mail = cron("[General]\nScoreID=3\n")
        if mail != "" or not (zone / "PilotStats3.html").is_file():
            problems.append(f"a clean run: mailed {mail!r}, or wrote no report")
        mail = cron("[General]\nScoreID=3\n[Output]\nDirectroy=.\n")
        if "Directroy" not in notes() or mail != notes():
            problems.append(f"a run with a note: mailed {mail!r}, notes {notes()!r}")
        (zone / "tallyhawk.err").unlink(missing_ok=True)
        mail = cron("[General]\nDatUser=nothere.dat\n")
        err = read("tallyhawk.err")
        if not err or "nothere.dat" not in notes() or mail != err + notes():
            problems.append(f"a failed run: mailed {mail!r}, error file {err!r}, "
                            f"notes {notes()!r}")

        service = local(services[0].read_text(encoding="utf-8"))
        exec_start = [line.split("=", 1)[1] for line in service.splitlines()
                      if line.startswith("ExecStart=")]
        if len(exec_start) != 1 or not exec_start[0].startswith(f"{prefix}/bin/tallyhawk "):
            problems.append(f"the service runs {exec_start}, not the installed program")
        else:
            (zone / "tallyhawk.ini").write_text("[General]\nScoreID=3\n")
            run = subprocess.run(exec_start[0].split(), capture_output=True, env={},
                                 cwd=zone, stdin=subprocess.DEVNULL)
            if run.returncode != 0 or run.stdout:
                problems.append(f"the service's command: status {run.returncode}, "
                                f"printed {run.stdout!r}")

        analyze = shutil.which("systemd-analyze")
        if analyze is not None:
            units = Path(scratch) / "units"
            units.mkdir()
            (units / "tallyhawk.service").write_text(
                service.replace(PLACEHOLDER_ZONE, str(zone)))
            shutil.copy(services[0].with_name("tallyhawk.timer"), units)
            check = subprocess.run(
                [analyze, "verify", str(units / "tallyhawk.timer"),
                 str(units / "tallyhawk.service")],
                capture_output=True, text=True,
                env=dict(os.environ, MANPATH=str(prefix / "share" / "man")))
            if check.returncode != 0 or check.stdout or check.stderr:
                problems.append(f"systemd-analyze verify: {check.stdout}{check.stderr}".strip())
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
