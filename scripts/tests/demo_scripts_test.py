#!/usr/bin/env python3
"""Tests of scripts/install-deps, scripts/run-info and scripts/run-benchmark
with stand-in programs: install-deps with a package query that finds nothing
installed, the demo scripts in a copy of the scripts folder whose builds and
programs are stand-ins that record what they were given."""

import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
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
        self.assertIn("xvfb", calls[1].split(), "run-info makes a virtual display with Xvfb")
        self.assertIn("fonts-dejavu-core", calls[1].split(), "the font the program is designed for")


class DemoScripts(unittest.TestCase):
    """run-info and run-benchmark in a copy of the scripts folder, with
    install-deps, cmake and the built programs standing in (the build
    script runs as it is, on the cmake that stands in)."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "tree")
        self.log = os.path.join(self.tmp.name, "log")
        for script in ("run-info", "run-benchmark", "demo-environment", "build"):
            os.makedirs(os.path.join(self.root, "scripts"), exist_ok=True)
            shutil.copy(os.path.join(SCRIPTS, script), os.path.join(self.root, "scripts", script))
        record = (
            'echo "$(basename "$0") XDG_CACHE_HOME=${XDG_CACHE_HOME:-} TMPDIR=${TMPDIR:-}'
            ' XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-}" >> "%s"\n' % self.log
        )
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

    def virtual_display_stand_ins(self, program_waits):
        """An Xvfb that tells its display on the descriptor it is given and
        runs until it is ended, an xauth, and a program that notes the
        display it was given (and, when it waits, runs until it is ended);
        each notes its end."""
        # Each sets its trap before it notes its start: the test ends them as
        # soon as it sees that note.
        write_program(
            os.path.join(self.bin, "Xvfb"),
            "trap 'echo \"Xvfb ended\" >> \"%s\"; exit 0' TERM\n"
            'echo "Xvfb $1 $*" >> "%s"\n'
            "fd=$(echo \"$*\" | sed -n 's/.*-displayfd \\([0-9]*\\).*/\\1/p')\n"
            'eval "echo ${1#:} >&$fd"\n'
            "while :; do sleep 0.05; done\n" % (self.log, self.log),
        )
        write_program(os.path.join(self.bin, "xauth"), 'echo "xauth $*" >> "%s"\n' % self.log)
        trap = "trap 'echo \"vskr_info ended\" >> \"%s\"; exit 0' TERM\n" % self.log if program_waits else ""
        wait = "while :; do sleep 0.05; done\n" if program_waits else ""
        write_program(
            os.path.join(self.root, "build", "app", "vskr_info"),
            trap
            + 'echo "vskr_info DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY" >> "%s"\n' % self.log
            + 'echo "auth there=$(test -f \"$XAUTHORITY\" && echo yes)" >> "%s"\n' % self.log
            + wait,
        )

    def test_run_info_without_a_display_opens_the_program_on_a_virtual_one_and_ends_both(self):
        self.virtual_display_stand_ins(program_waits=False)
        result, calls = self.run_script(["run-info"], display=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("virtual X server", result.stderr)
        self.assertEqual(calls[0].split()[0], "install-deps", "Xvfb comes with the packages")
        started = [c for c in calls if c.startswith("vskr_info DISPLAY=")]
        self.assertEqual(len(started), 1, calls)
        display = started[0].split()[1][len("DISPLAY="):]
        self.assertRegex(display, r"^:[0-9]+$")
        auth = started[0].split()[2][len("XAUTHORITY="):]
        self.assertTrue(auth.startswith(os.path.join(self.root, "build", "demo", "display.")), auth)
        self.assertIn("auth there=yes", calls)
        self.assertIn("Xvfb %s" % display, [" ".join(c.split()[:2]) for c in calls])
        self.assertTrue(any(c.startswith("xauth -q -f %s add %s ." % (auth, display)) for c in calls), calls)
        self.assertEqual(calls[-1], "Xvfb ended", "the server ends with the program")
        self.assertFalse(os.path.exists(os.path.dirname(auth)), "the authority file goes with the server")

    def end_run_info_once_the_program_runs(self, sig):
        """Starts run-info on the waiting stand-ins, sends sig once the
        program runs and gives the script back after its end."""
        self.virtual_display_stand_ins(program_waits=True)
        env = {"PATH": self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp.name}
        script = subprocess.Popen(
            [os.path.join(self.root, "scripts", "run-info")],
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            text=True,
        )
        try:
            for _ in range(600):
                if any(c.startswith("vskr_info DISPLAY=") for c in lines_of(self.log)):
                    break
                time.sleep(0.05)
            script.send_signal(sig)
            script.wait(timeout=30)
        finally:
            if script.poll() is None:
                script.kill()
        return script

    def test_run_info_stopped_ends_the_program_and_its_virtual_display(self):
        script = self.end_run_info_once_the_program_runs(signal.SIGTERM)
        calls = lines_of(self.log)
        said = script.stderr.read()
        script.stderr.close()
        self.assertEqual(script.returncode, 143, said)
        self.assertIn("vskr_info ended", calls)
        self.assertIn("Xvfb ended", calls)
        self.assertEqual(calls.index("vskr_info ended") < calls.index("Xvfb ended"), True, "the program first")
        demo = os.path.join(self.root, "build", "demo")
        self.assertEqual([n for n in os.listdir(demo) if n.startswith("display.")], [], "no authority file is left")

    def test_run_info_killed_ends_the_program_and_its_virtual_display_and_the_next_start_clears_its_folder(self):
        demo = os.path.join(self.root, "build", "demo")
        self.end_run_info_once_the_program_runs(signal.SIGKILL).stderr.close()
        # Both get the parent-death signal; nothing of the script's is left to end them.
        for _ in range(200):
            calls = lines_of(self.log)
            if "vskr_info ended" in calls and "Xvfb ended" in calls:
                break
            time.sleep(0.05)
        self.assertIn("vskr_info ended", calls)
        self.assertIn("Xvfb ended", calls)
        left = [n for n in os.listdir(demo) if n.startswith("display.")]
        self.assertEqual(len(left), 1, "a killed script cannot remove its folder")

        # The next start removes it, and only it: a living run's folder and
        # one just being made stay.
        living = os.path.join(demo, "display.living")
        os.makedirs(living)
        with open("/proc/self/stat", encoding="ascii") as f:
            started = f.read().rsplit(")", 1)[1].split()[19]
        with open(os.path.join(living, "owner"), "w", encoding="ascii") as f:
            f.write("%d %s\n" % (os.getpid(), started))
        os.makedirs(os.path.join(demo, "display.starting"))
        self.virtual_display_stand_ins(program_waits=False)
        result, _ = self.run_script(["run-info"], display=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            sorted(n for n in os.listdir(demo) if n.startswith("display.")), ["display.living", "display.starting"]
        )

    def test_a_second_run_info_while_another_program_has_the_demo_open_says_so_once(self):
        shm = os.path.join(self.root, "build", "demo", "db", "plant.def", "db.sqlite-shm")
        os.makedirs(os.path.dirname(shm))
        with open(shm, "wb") as f:
            f.write(b"\0" * 256)
        holders = {
            # A database connection's lock, as SQLite takes it: the holder is known.
            "a lock of a process": "fcntl.lockf(f, fcntl.LOCK_SH, 1, 128)",
            # A lock of an open file description: the system names no process.
            "a lock of an open file": "fcntl.fcntl(f, fcntl.F_OFD_SETLK, struct.pack('hhqqi4x', fcntl.F_RDLCK, 0, 128, 1, 0))",
        }
        for what, lock in holders.items():
            with self.subTest(holder=what):
                if os.path.exists(self.log):
                    os.remove(self.log)
                holder = subprocess.Popen(
                    [sys.executable, "-c",
                     "import fcntl, struct, sys, time\n"
                     "f = open(sys.argv[1], 'rb')\n" + lock + "\nprint('held', flush=True)\ntime.sleep(60)\n", shm],
                    stdout=subprocess.PIPE,
                    text=True,
                )
                try:
                    self.assertEqual(holder.stdout.readline().strip(), "held")
                    result, calls = self.run_script(["run-info"], display=True)
                finally:
                    holder.kill()
                    holder.wait()
                    holder.stdout.close()
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.count("has the demo open"), 1, result.stderr)
                if what == "a lock of a process":
                    self.assertIn("Another program (process %d, python" % holder.pid, result.stderr)
                else:
                    self.assertIn("its process id is not known", result.stderr)
                self.assertEqual(calls, [], "nothing is built, made or started")
        # Once the other program has ended, the demo opens.
        result, calls = self.run_script(["run-info"], display=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(any(c.startswith("vskr_info ") for c in calls), calls)

    def test_the_demo_programs_keep_their_cache_and_temporary_files_in_the_demo(self):
        demo = os.path.join(self.root, "build", "demo")
        cache = os.path.join(demo, "cache")
        kept = " TMPDIR=%s XDG_RUNTIME_DIR=%s" % (os.path.join(demo, "tmp"), os.path.join(demo, "runtime"))
        for args, program in ((["run-info"], "vskr_info"), (["run-benchmark", "--no-window"], "vskr_bench")):
            with self.subTest(script=args[0]):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result, calls = self.run_script(args, display=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                run = [c for c in calls if c.startswith(program + " ")]
                self.assertEqual(run, [program + " XDG_CACHE_HOME=" + cache + kept], calls)
                self.assertTrue(os.path.isdir(cache))
                for folder in ("tmp", "runtime"):
                    self.assertEqual(os.stat(os.path.join(demo, folder)).st_mode & 0o777, 0o700, folder)


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
