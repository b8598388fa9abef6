#!/usr/bin/env python3
"""Runs scripts/check-layers on small trees made for each case: a tree that keeps every rule
passes silently, and each kind of stray include fails, naming its file, line and rule.

usage: check_layers_test.py CHECK_LAYERS"""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK_LAYERS = None

# A tree that keeps to every rule, the exceptions included; each case below adds one file to it.
GOOD = {
    "core/base/text.h": "#include <string>\n#include <stdio.h>\n",
    "core/base/platform_posix.cc": '#include <unistd.h>\n#include <sys/stat.h>\n'
                                   '#include "core/base/text.h"\n',
    "core/db/records.h": '#include "core/base/text.h"\n',
    "core/passes/run.h": '#include "core/db/records.h"\n',
    "cli/main.cc": '#include "core/passes/run.h"\n#include "cli/main.h"\n',
    "cli/main.h": "",
    "dialog/controls.h": '#include "core/passes/run.h"\n',
    "dialog/window.cc": '#include <QWidget>\n#include "dialog/controls.h"\n',
    "dialog/win32/window.cc": "#include <windows.h>\n#include <commctrl.h>\n",
    "tools/rankmere_run/run.cc": '#include "dialog/controls.h"\n',
    "tools/zonegen/writer.h": '#include "core/db/records.h"\n',
    "tests/support/fakes.h": '#include "core/passes/run.h"\n#include "dialog/controls.h"\n',
    "tests/db/records_test.cc": '#include <gtest/gtest.h>\n#include <unistd.h>\n'
                                '#include "core/db/records.h"\n#include "core/base/text.h"\n'
                                '#include "tests/support/fakes.h"\n'
                                '#include "tools/zonegen/writer.h"\n',
    "tests/dialog_widgets/window_test.cc": '#include <QTest>\n#include "dialog/controls.h"\n',
}

# name, file added to the good tree, its text, what the check prints for it
CASES = [
    ("a lower layer includes a higher one", "core/db/loader.cc",
     '#include <vector>\n#include "core/passes/run.h"\n',
     'core/db/loader.cc:2: #include "core/passes/run.h": core/db includes core/passes: '
     "a lower layer never includes a higher one"),
    ("core includes a program", "core/passes/pass.cc", '#include "cli/main.h"\n',
     'core/passes/pass.cc:1: #include "cli/main.h": core/passes includes the program cli'),
    ("a program includes another", "cli/run.cc", '#include "dialog/controls.h"\n',
     'cli/run.cc:1: #include "dialog/controls.h": the program cli includes dialog'),
    ("a test includes above the layer it tests", "tests/db/loader_test.cc",
     '#include "core/passes/run.h"\n',
     'tests/db/loader_test.cc:1: #include "core/passes/run.h": tests/db tests core/db: it may '
     "include core/db and the layers below"),
    ("Qt outside the widgets", "core/base/names.cc", "#include <QString>\n",
     "core/base/names.cc:1: #include <QString>: Qt only in the dialog's widgets"),
    ("Qt in the dialog's logic", "dialog/controls.cc", "#include <QtCore/QString>\n",
     "dialog/controls.cc:1: #include <QtCore/QString>: Qt only in the dialog's widgets"),
    ("a system header outside the platform files", "core/db/map.cc", "#include <sys/mman.h>\n",
     "core/db/map.cc:1: #include <sys/mman.h>: operating-system header outside the platform files"),
    ("a POSIX-only header in a test", "tests/db/wait_test.cc", "#include <sys/wait.h>\n",
     "tests/db/wait_test.cc:1: #include <sys/wait.h>: operating-system header"),
    ("a quoted include not written from the root", "cli/run.cc", '#include "main.h"\n',
     "cli/run.cc:1: #include \"main.h\": names no file from the project's root"),
]


def run(files):
    with tempfile.TemporaryDirectory(prefix="layers-") as root:
        for name, text in files.items():
            path = Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, CHECK_LAYERS, root], capture_output=True,
                              text=True)


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        result = run(GOOD)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))

    def test_each_stray_include_fails_with_its_file_line_and_rule(self):
        for name, file, text, expected in CASES:
            with self.subTest(name):
                result = run({**GOOD, file: text})
                self.assertEqual(result.returncode, 1)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                self.assertTrue(result.stdout.startswith(expected), result.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    CHECK_LAYERS = sys.argv.pop(1)
    unittest.main()
