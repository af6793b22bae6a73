#!/usr/bin/env python3
"""Tests of scripts/check-format over a small tree with the project's style file:
a formatted tree passes, a file that is not is named with its lines, files of
the build trees are left alone, and a missing style file or program is an
error, not a pass."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "check-format")
STYLE = os.path.join(HERE, "..", "..", ".clang-format")

FORMATTED = "int twice(int value)\n{\n    return 2 * value;\n}\n"
UNFORMATTED = "int twice( int value ) { return 2*value; }\n"


def run(root, *extra):
    return subprocess.run([sys.executable, SCRIPT, root, *extra], capture_output=True, text=True)


class CheckFormatTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        shutil.copy(STYLE, os.path.join(self.root, ".clang-format"))
        self.write("lib/good.cpp", FORMATTED)
        self.write("build-asan/generated.cpp", UNFORMATTED)  # what the build makes is not checked
        probe = run(self.root)
        if probe.returncode == 77:
            self.skipTest(probe.stdout.strip())

    def write(self, name, text):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_a_formatted_tree_passes(self):
        result = run(self.root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("1 files formatted", result.stdout)

    def test_a_file_that_is_not_formatted_is_named(self):
        self.write("lib/bad.h", UNFORMATTED)
        result = run(self.root)
        self.assertEqual(result.returncode, 1)
        self.assertIn(os.path.join("lib", "bad.h") + ": not formatted (lines 1", result.stdout)
        self.assertNotIn("good.cpp", result.stdout)
        self.assertNotIn("generated.cpp", result.stdout)

    def test_what_cannot_be_checked_fails(self):
        for case, args, prepare in [
            ("no clang-format", ["/nonexistent/clang-format"], lambda: None),
            ("no style file", [], lambda: os.remove(os.path.join(self.root, ".clang-format"))),
        ]:
            with self.subTest(case):
                prepare()
                result = run(self.root, *args)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
