#!/usr/bin/env python3
"""Kills the demo-database generator at random moments while it makes its
databases, then checks that every later run succeeds.

Each kill gets a fresh installation: the generator is started, killed with
SIGKILL after a random pause no longer than a whole run takes, and then run to
its end twice. Both runs must exit with 0; the first makes what the killed run
left unmade, the second finds the project made. The pauses follow from a seed
that is printed first; --seed (or VOSKARE_TEST_SEED) runs the same pauses
again (where the generator then stands still depends on the machine as well).

    demo_kill_sweep.py --demodb <vskr_demodb> [--kills 30] [--seed N] [--keep]
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ARGS = ["-objects", "20", "-commit", "5", "demo", "Demo"]
RUN_LIMIT_S = 120


def installation(base, index):
    root = os.path.join(base, "run%02d" % index)
    for folder in ("db", "prj", "config", "data"):
        os.makedirs(os.path.join(root, folder))
    with open(os.path.join(root, "voskare.ini"), "w") as ini:
        ini.write("[GLOBAL]\nPRJ_PATH=%s/prj\nDEF_DB=plant\nART_DB=parts\nSYS_DB=net\n" % root)
    # The generator's environment: its own installation, nothing of the caller's.
    env = {
        "VOSKARE_INI": root + "/voskare.ini",
        "VERSANT_DB": root + "/db",
        "VERSANT_DBID": root + "/db",
        "XDG_CONFIG_HOME": root + "/config",
        "XDG_DATA_HOME": root + "/data",
        "HOME": root,
    }
    for kept in ("PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if kept in os.environ:
            env[kept] = os.environ[kept]
    return env


def run(demodb, env):
    p = subprocess.run([demodb] + ARGS, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       timeout=RUN_LIMIT_S)
    return p.returncode, p.stdout.decode("utf-8", "replace")


def seed_of(args):
    text = args.seed if args.seed is not None else os.environ.get("VOSKARE_TEST_SEED")
    if text is None:
        return random.SystemRandom().randrange(2 ** 32)
    if not text.isdigit() or int(text) >= 2 ** 32:
        sys.exit("the seed is a number from 0 to 4294967295, not %r" % text)
    return int(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demodb", required=True)
    parser.add_argument("--kills", type=int, default=30)
    parser.add_argument("--seed")
    parser.add_argument("--keep", action="store_true", help="keep the installations")
    args = parser.parse_args()
    seed = seed_of(args)
    print("seed %d (VOSKARE_TEST_SEED=%d or --seed %d runs these pauses again)" % (seed, seed, seed), flush=True)
    rng = random.Random(seed)

    base = tempfile.mkdtemp(prefix="vskr_killsweep_")
    failures = []
    try:
        # How long a whole run takes on a fresh installation: the kills fall
        # within it, most of them while the databases are made.
        env = installation(base, 0)
        start = time.monotonic()
        status, output = run(args.demodb, env)
        whole = time.monotonic() - start
        if status != 0:
            print(output)
            sys.exit("an uninterrupted run failed with %d" % status)
        print("a whole run takes %.2f s" % whole, flush=True)

        for kill in range(1, args.kills + 1):
            env = installation(base, kill)
            pause = rng.uniform(0.0, whole)
            victim = subprocess.Popen([args.demodb] + ARGS, env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
            time.sleep(pause)
            victim.send_signal(signal.SIGKILL)
            victim.wait()
            killed = victim.returncode == -signal.SIGKILL
            verdict = "later runs succeed"
            for attempt, wanted in ((1, None), (2, "the project Demo exists already; nothing made")):
                status, output = run(args.demodb, env)
                if status != 0 or (wanted and wanted not in output):
                    failures.append("kill %d after %.3f s (%s), run %d after it: exit %d\n%s" %
                                    (kill, pause, "killed" if killed else "ended before the kill", attempt,
                                     status, output))
                    verdict = "run %d after it FAILED" % attempt
                    break
            print("kill %2d after %.3f s%s: %s" %
                  (kill, pause, "" if killed else " (the run had ended)", verdict), flush=True)
    finally:
        if args.keep:
            print("installations kept in " + base)
        else:
            shutil.rmtree(base, ignore_errors=True)

    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        print("seed %d" % seed)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
