#!/usr/bin/env python3
"""Tests of scripts/check-doc-names: which words of the docs' code spans it
looks up and how, over a small source tree, and whole runs whose failures
name the doc, the line and the missing name."""

import os
import subprocess
import sys
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-doc-names")


def load_checker():
    module = types.ModuleType("check_doc_names")
    with open(SCRIPT, encoding="utf-8") as f:
        exec(compile(f.read(), SCRIPT, "exec"), module.__dict__)
    return module


checker = load_checker()

FILES = {
    "platform/odb/engine/store.h": "#pragma once\nnamespace odb { class Store; }\n",
    "platform/odb/engine/store.cpp": "",
    "bench/bench_copy.cpp": "",
    "info/graphics/giu_WiringHelper.h": "class giu_WiringHelper {\n};\n",
    "info/graphics/giu_WiringHelper.cpp": "",
    "info/graphics/zel_SlideStrip.h": "class VOSKARE_EXPORT zel_SlideStrip : public VWindow {};\n",
    "info/graphics/zel_SlideStrip.cpp": "void giu_applyMenuDescription(int) {}\n",
    "model/properties/ow_WalkList.h": "namespace ow_model {\nstruct WalkList {};\n}\nusing zel_Handle = int;\n",
    "model/plant/tests/plant_twoway_test.cpp": "",
    "app/lang/ENGLISH.lng": "KEY=text\n",
    "vc_base/CMakeLists.txt": "add_library(vc_base INTERFACE)\n",
    "scripts/run-tests": "",
    ".ci/run": "",
    "docs/odb.md": "# odb\n",
    "README.md": "# readme\n",
    # A build tree beside the sources is not part of the tree.
    "build/info/zel_Generated.h": "class zel_Generated {};\n",
}


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class Words(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        make_tree(cls.folder.name, FILES)
        cls.tree = checker.Tree(cls.folder.name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_paths(self):
        cases = [
            # (word, found)
            ("platform/odb/engine/store.h", True),
            ("platform/odb/engine/", True),
            ("platform/odb/engine/gone.h", False),
            # From the root when the first folder is a top-level one.
            ("odb/engine/store.h", True),
            ("engine/store.h", True),
            ("model/tests/plant_twoway_test.cpp", False),
            ("model/plant/tests/plant_*_test.cpp", True),
            ("model/tests/plant_*_test.cpp", False),
            ("info/graphics/giu_WiringHelper.{h,cpp}", True),
            ("info/graphics/giu_WiringHelper.{h,cpp,txt}", False),
            ("info/graphics/zel_SlideStrip.h/.cpp", True),
            ("info/graphics/zel_SlideStrip.*", True),
            # A unit named without its extension.
            ("bench/bench_copy", True),
            ("bench/bench_gone", False),
            # A name alone: anywhere in the tree.
            ("ENGLISH.lng", True),
            ("GERMAN.lng", False),
            ("graphics/", True),
            (".ci/run", True),
            ("scripts/run-tests", True),
            ("scripts/run-gone", False),
            # Outside the tree: a configuration folder, which is no folder here.
            ("ProjectDefaults/QBR.xml", True),
            ("Vcs-duct/rect_duct_ovl.mlc", True),
            # ...unless it names a source.
            ("Vcs-duct/gone.cpp", False),
            # What the build makes, placeholders, settings, web addresses.
            ("build/tools/vskr_cadsim", True),
            ("build-asan/db/db_tests", True),
            ("<layer>/tests/", True),
            ("VOSKARE_DB_SERVER=host", True),
            ("https://example.org/a.md", True),
            ("~/.config/voskare/voskare.ini", True),
            ("/proc/self/statm", True),
            (".eml", True),
            ("_commit.cpp", True),
            # Not paths at all.
            ("LAYER_TABLE", True),
            ("Bench.csv", True),
            ("vskr_listgen", True),
        ]
        for word, found in cases:
            with self.subTest(word=word):
                self.assertEqual(checker.check_word(self.tree, word) is None, found,
                                 checker.check_word(self.tree, word))

    def test_class_and_function_names(self):
        cases = [
            ("giu_WiringHelper", True),
            ("giu_WiringHelper::connectWireEnd", True),
            ("zel_SlideStrip", True),  # after an export macro
            ("zel_Handle", True),  # a type alias
            ("ow_model::WalkList", True),  # a namespace
            ("zel_Gone", False),
            ("zel_Gone::member", False),
            ("zel_Generated", False),  # only in the build tree
            # A function (lower case after the prefix): a word of some source.
            ("giu_applyMenuDescription", True),
            ("giu_applyMenuDescription()", True),
            ("giu_goneFunction", False),
            ("vc_base", True),  # a CMake target
            # An ignored name.
            ("zel_WireConnect", True),
        ]
        for word, found in cases:
            with self.subTest(word=word):
                self.assertEqual(checker.check_word(self.tree, word) is None, found)

    def test_the_words_of_a_span(self):
        cases = [
            ("zel_Foo", ["zel_Foo"]),
            ("scripts/run-benchmark --no-window", ["scripts/run-benchmark"]),
            ("build/tools/vskr_cadsim DRAWING.json [EDITS.txt]", ["build/tools/vskr_cadsim"]),
            ("cmake --build build --target bench_odb", []),
            ("taskset -c 2-5 build/bench/bench_extract", []),
            ("bench/bench_odb.cpp,", ["bench/bench_odb.cpp"]),
        ]
        for span, words in cases:
            with self.subTest(span=span):
                self.assertEqual(checker.candidates(span), words)


class Runs(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        make_tree(self.root, FILES)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, path, text):
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as f:
            f.write(text)

    def run_checker(self):
        result = subprocess.run([sys.executable, SCRIPT, self.root], capture_output=True, text=True, timeout=60)
        return result.returncode, result.stdout + result.stderr

    def test_docs_that_name_what_exists_pass(self):
        self.write("README.md", "The engine (`platform/odb/engine/store.h`, `odb::Store`) and\n"
                                "`giu_WiringHelper`; [the engine](docs/odb.md#top).\n")
        code, out = self.run_checker()
        self.assertEqual(code, 0, out)

    def test_a_missing_name_is_named_with_its_doc_and_line(self):
        self.write("docs/odb.md", "# odb\n\nThe store (`platform/odb/engine/store.h`).\n"
                                  "The old store (`platform/odb/engine/old_store.h`) and\n"
                                  "the class `zel_OldStore`, and a command across\nlines: `scripts/run-gone\n"
                                  "--option`.\n\n```\nplatform/odb/engine/in_a_fence.h `zel_InFence`\n```\n"
                                  "[gone](gone.md)\n")
        code, out = self.run_checker()
        self.assertEqual(code, 1, out)
        self.assertIn("docs/odb.md:4: `platform/odb/engine/old_store.h`: no such file or folder", out)
        self.assertIn("docs/odb.md:5: `zel_OldStore`: no class", out)
        self.assertIn("docs/odb.md:6: `scripts/run-gone`: no such file or folder", out)
        self.assertIn("docs/odb.md:12: link to gone.md: no such file or folder", out)
        self.assertNotIn("in_a_fence", out)
        self.assertNotIn("zel_InFence", out)
        self.assertIn("4 names in the docs not found", out)

    def test_a_renamed_file_fails_the_docs_that_name_it(self):
        self.write("README.md", "See `info/graphics/zel_SlideStrip.h`.\n")
        self.assertEqual(self.run_checker()[0], 0)
        os.rename(os.path.join(self.root, "info/graphics/zel_SlideStrip.h"),
                  os.path.join(self.root, "info/graphics/zel_SlideStripView.h"))
        code, out = self.run_checker()
        self.assertEqual(code, 1, out)
        self.assertIn("README.md:1: `info/graphics/zel_SlideStrip.h`", out)


if __name__ == "__main__":
    unittest.main()
