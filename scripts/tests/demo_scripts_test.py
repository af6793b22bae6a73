#!/usr/bin/env python3
"""Tests of scripts/install-deps, scripts/run-info and scripts/run-benchmark
with stand-in programs: install-deps with a package query that finds nothing
installed, the demo scripts in a copy of the scripts folder whose builds and
programs are stand-ins that record what they were given."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def lines_of(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def write_program(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("#!/bin/sh\n" + text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class InstallDeps(unittest.TestCase):
    """install-deps on a Debian system where no package is installed."""

    def run_as(self, uid):
        with tempfile.TemporaryDirectory() as tmp:
            bin_dir = os.path.join(tmp, "bin")
            log = os.path.join(tmp, "apt-get.log")
            write_program(os.path.join(bin_dir, "dpkg-query"), "exit 1\n")
            write_program(os.path.join(bin_dir, "apt-get"), 'echo "$*" >> "%s"\n' % log)
            write_program(os.path.join(bin_dir, "id"), "echo %d\n" % uid)
            # Only these programs are found: no sudo.
            for tool in ("grep", "env"):
                os.symlink(shutil.which(tool), os.path.join(bin_dir, tool))
            result = subprocess.run(
                ["/bin/bash", os.path.join(SCRIPTS, "install-deps")],
                env={"PATH": bin_dir},
                stdin=subprocess.DEVNULL,
                capture_output=True,
                text=True,
                timeout=60,
            )
            return result, lines_of(log)

    def test_a_plain_user_is_told_what_is_missing_and_that_installing_needs_root(self):
        result, calls = self.run_as(1000)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(calls, [], "nothing may be installed without root")
        lines = result.stderr.splitlines()
        self.assertTrue(lines[0].startswith("install-deps: these packages are missing: g++ clang "), lines)
        self.assertIn("needs root", lines[1])
        self.assertIn("apt-get update && apt-get install --no-install-recommends g++ clang", lines[2])
        self.assertNotIn("installing g++", result.stderr, "no installation was under way")

    def test_root_is_told_what_is_installed_and_installs_it(self):
        result, calls = self.run_as(0)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stderr.startswith("install-deps: installing g++ clang "), result.stderr)
        self.assertEqual(calls[0], "-q update")
        self.assertIn("xvfb", calls[1].split(), "run-info offers xvfb-run")


class DemoScripts(unittest.TestCase):
    """run-info and run-benchmark in a copy of the scripts folder, with
    install-deps, cmake and the built programs standing in."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "tree")
        self.log = os.path.join(self.tmp.name, "log")
        for script in ("run-info", "run-benchmark"):
            os.makedirs(os.path.join(self.root, "scripts"), exist_ok=True)
            shutil.copy(os.path.join(SCRIPTS, script), os.path.join(self.root, "scripts", script))
        record = 'echo "$(basename "$0") XDG_CACHE_HOME=${XDG_CACHE_HOME:-}" >> "%s"\n' % self.log
        write_program(os.path.join(self.root, "scripts", "install-deps"), record)
        for program in ("tools/vskr_demodb", "tools/vskr_infodemo", "app/vskr_info", "app/vskr_bench"):
            write_program(os.path.join(self.root, "build", program), record)
        self.bin = os.path.join(self.tmp.name, "bin")
        write_program(os.path.join(self.bin, "cmake"), "exit 0\n")

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, args, display):
        env = {"PATH": self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp.name}
        if display:
            env["QT_QPA_PLATFORM"] = "offscreen"
        result = subprocess.run(
            [os.path.join(self.root, "scripts", args[0])] + args[1:],
            env=env,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=60,
        )
        return result, lines_of(self.log)

    def test_run_info_installs_the_packages_before_it_asks_for_a_display(self):
        result, calls = self.run_script(["run-info"], display=False)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("xvfb-run scripts/run-info", result.stderr)
        self.assertEqual([c.split()[0] for c in calls], ["install-deps"], "xvfb-run comes with the packages")

    def test_the_demo_programs_keep_their_cache_in_the_demo(self):
        cache = os.path.join(self.root, "build", "demo", "cache")
        for args, program in ((["run-info"], "vskr_info"), (["run-benchmark", "--no-window"], "vskr_bench")):
            with self.subTest(script=args[0]):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result, calls = self.run_script(args, display=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                run = [c for c in calls if c.startswith(program + " ")]
                self.assertEqual(run, [program + " XDG_CACHE_HOME=" + cache], calls)
                self.assertTrue(os.path.isdir(cache))


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
