#!/usr/bin/env python3
"""frozen-clock runs its program under the frozen clock even where a faketime killed earlier left
its shared memory and semaphore under the process ID the new one gets (faketime alone exits with
status 1 then). The run gets process ID 1 in a PID namespace of its own.

usage: frozen_clock_test.py FROZEN_CLOCK"""
import os, subprocess, sys

STALE = ["/dev/shm/faketime_shm_1", "/dev/shm/sem.faketime_sem_1"]


def run(command):
    return subprocess.run(["unshare", "--pid", "--fork"] + command, capture_output=True,
                          text=True, env=dict(os.environ, TZ="UTC"))


def main():
    script = sys.argv[1]
    if run(["true"]).returncode != 0:
        print("skipped: no PID namespace can be made here")
        return 77
    failures = []
    try:
        for stale in ([], STALE[:1], STALE):
            for name in stale:
                with open(name, "wb") as f:
                    f.write(b"\0" * 8)
            result = run(["sh", script, "2001-07-01 14:05:09", "date", "+%F %T"])
            if result.returncode != 0 or result.stdout != "2001-07-01 14:05:09\n":
                failures.append("left behind %s: status %d, %r, %r" % (
                    stale or "nothing", result.returncode, result.stdout, result.stderr))
            leftover = [name for name in STALE if os.path.exists(name)]
            if leftover:
                failures.append("left behind %s: %s still there" % (stale or "nothing", leftover))
    finally:
        for name in STALE:
            if os.path.exists(name):
                os.unlink(name)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
