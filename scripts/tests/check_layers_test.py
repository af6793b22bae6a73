#!/usr/bin/env python3
"""Tests of scripts/check-layers on a small tree of its own: three layers,
low <- mid <- top, each declared at the root of its folder, with faults put
in one at a time."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
    spec = importlib.util.spec_from_loader("check_layers", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


check_layers = load_checker()


class Tree:
    """Sources under a temporary folder, a manifest and a graph of targets."""

    def __init__(self, root):
        self.root = root
        self.targets = []  # (name, kind, folder, [sources])
        self.links = []  # (from, to)

    def file(self, path, text=""):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        return full

    def target(self, name, folder, sources, kind="layer"):
        self.targets.append((name, kind, os.path.join(self.root, folder),
                             [os.path.join(self.root, s) for s in sources]))

    def link(self, a, b):
        self.links.append((a, b))

    def write(self):
        manifest = self.file("build/layers.txt", "".join(
            "%s|%s|%s|%s\n" % (n, k, d, ",".join(s)) for n, k, d, s in self.targets))
        nodes = {n: "node%d" % i for i, (n, _, _, _) in enumerate(self.targets)}
        lines = ["digraph G {"]
        lines += ['    "%s" [ label = "%s", shape = octagon ];' % (nodes[n], n) for n in nodes]
        lines += ['    "%s" -> "%s"  // %s -> %s' % (nodes[a], nodes[b], a, b) for a, b in self.links]
        lines.append("}")
        graph = self.file("build/deps.dot", "\n".join(lines) + "\n")
        return manifest, graph


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.tree = Tree(self.tmp.name)
        t = self.tree
        t.file("low/low.h")
        t.file("low/low.cpp", '#include "low.h"\n')
        t.file("low/detail.h")  # no source of its own: the folder's
        t.file("mid/mid.h", '#include "low.h"\n')
        t.file("mid/mid.cpp", '#include "mid.h"\n#include "detail.h"\n#include <vector>\n')
        t.file("top/top.cpp", '#include "mid.h"\n#include "low.h"\n')
        t.target("low", "low", ["low/low.cpp"])
        t.target("mid", "mid", ["mid/mid.cpp"])
        t.target("top", "top", ["top/top.cpp"])
        t.link("mid", "low")
        t.link("top", "mid")

    def tearDown(self):
        self.tmp.cleanup()

    def run_checker(self):
        manifest, graph = self.tree.write()
        # Paths in the faults are relative to where the checker runs.
        done = subprocess.run([sys.executable, SCRIPT, "--manifest", manifest, "--graph", graph],
                              capture_output=True, text=True, cwd=self.tree.root)
        return done.returncode, done.stdout

    def test_a_sound_tree_passes(self):
        code, out = self.run_checker()
        self.assertEqual(code, 0, out)
        self.assertIn("no link cycle", out)

    def test_faults_are_found(self):
        cases = [
            # (what, file to write, text, expected words)
            ("upward include in a source", "low/low.cpp", '#include "mid.h"\n', "low.cpp (low) includes mid.h of mid"),
            ("upward include in a header", "low/low.h", '#include "mid.h"\n',
             "low.h (low) includes mid.h of mid"),
            ("relative path upward", "low/low.cpp", '#include "../mid/mid.h"\n', "includes ../mid/mid.h of mid"),
            ("include of a layer not linked", "mid/mid.cpp", '#include "top.h"\n', "includes top.h of top"),
            ("upward include of a header in a subfolder without sources", "low/low.cpp", '#include "only.h"\n',
             "low.cpp (low) includes only.h of mid"),
        ]
        self.tree.file("mid/api/only.h")
        for what, path, text, expected in cases:
            with self.subTest(what):
                self.tree.file("top/top.h")
                original = open(os.path.join(self.tree.root, path), encoding="utf-8").read()
                self.tree.file(path, text)
                try:
                    code, out = self.run_checker()
                finally:
                    self.tree.file(path, original)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_link_cycle_is_found(self):
        self.tree.link("low", "top")
        code, out = self.run_checker()
        self.assertEqual(code, 1, out)
        self.assertIn("link cycle: ", out)
        self.assertRegex(out, r"link cycle: (low|mid|top)( -> (low|mid|top)){3}")

    def test_transitive_links_allow_includes_further_down(self):
        # top links low through mid only.
        code, out = self.run_checker()
        self.assertEqual(code, 0, out)

    def test_header_owners(self):
        t = self.tree
        owner = check_layers.header_owners(
            t.targets + [("low_tests", "tests", os.path.join(t.root, "low"), [])])
        self.assertEqual(owner(os.path.join(t.root, "low/low.h")), "low")
        self.assertEqual(owner(os.path.join(t.root, "low/detail.h")), "low")
        self.assertEqual(owner(os.path.join(t.root, "low/sub/deeper/x.h")), "low")
        self.assertEqual(owner(os.path.join(t.root, "mid/mid.h")), "mid")
        self.assertIsNone(owner(os.path.join(t.root, "elsewhere/x.h")))

    def test_subsystem_folders_tests_and_generated_sources_pass(self):
        t = self.tree
        t.file("low/sub/part.h")
        t.file("low/sub/part.cpp", '#include "part.h"\n#include "low.h"\n')
        t.file("low/sub/tests/part_test.cpp", '#include "part.h"\n#include "low_support.h"\n')
        t.file("low/tests/low_support.h")
        t.file("low/tests/low_support.cpp", '#include "low_support.h"\n')
        t.file("build/low_tests_main.cpp")
        t.targets[0][3].append(os.path.join(t.root, "low/sub/part.cpp"))
        t.target("low_support", "low", ["low/tests/low_support.cpp"], kind="support")
        t.target("low_tests", "low", ["low/sub/tests/part_test.cpp", "build/low_tests_main.cpp"], kind="tests")
        t.link("low_support", "low")
        t.link("low_tests", "low_support")
        code, out = self.run_checker()
        self.assertEqual(code, 0, out)
        self.assertIn("every source in its layer's folder tree", out)

    def test_sources_in_the_wrong_folder_are_found(self):
        cases = [
            # (what, targets to add as (name, kind, folder, sources), sources to add to low, expected words)
            ("a source in another layer's folder", [], ["mid/stray.cpp"],
             ["mid/stray.cpp (low) lies in the folder tree of mid, outside low/"]),
            ("a source in a subfolder of another layer", [], ["top/sub/stray.cpp"],
             ["top/sub/stray.cpp (low) lies in the folder tree of top, outside low/"]),
            ("a source in no layer's folder", [], ["misc/stray.cpp"],
             ["misc/stray.cpp (low) lies in no layer's folder tree, outside low/"]),
            ("a test of another layer's folder", [("low_tests", "tests", "low", ["mid/tests/low_test.cpp"])], [],
             ["mid/tests/low_test.cpp (low_tests) lies in the folder tree of mid, outside low/"]),
            ("a source inside the tree of a CMake list within the layer's",
             [("inner", "layer", "low/inner", ["low/inner/inner.cpp"])], ["low/inner/stray.cpp"],
             ["low/inner/stray.cpp (low) lies in the folder tree of inner, outside low/"]),
            ("two layers declared in one folder", [("low2", "layer", "low", ["low/low2.cpp"])], [],
             ["low declares two layers: low, low2", "low holds sources of two layers: low, low2"]),
        ]
        for what, added, low_sources, expected in cases:
            with self.subTest(what):
                t = self.tree
                saved_targets, saved_low, saved_links = list(t.targets), list(t.targets[0][3]), list(t.links)
                for name, kind, folder, sources in added:
                    for src in sources:
                        t.file(src)
                    t.target(name, folder, sources, kind)
                    t.link(name, "low")
                for src in low_sources:
                    t.file(src)
                    t.targets[0][3].append(os.path.join(t.root, src))
                try:
                    code, out = self.run_checker()
                finally:
                    t.targets[:] = saved_targets
                    t.targets[0][3][:] = saved_low
                    t.links[:] = saved_links
                self.assertEqual(code, 1, out)
                for words in expected:
                    self.assertIn(words, out)


if __name__ == "__main__":
    unittest.main()
