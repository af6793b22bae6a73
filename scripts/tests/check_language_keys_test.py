#!/usr/bin/env python3
"""Tests of scripts/check-language-keys: the keys it finds in the tag texts of
layout files, and whole runs over a small source tree with a language file,
where a key that only a layout names must have a text too."""

import os
import subprocess
import sys
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-language-keys")


def load_checker():
    module = types.ModuleType("check_language_keys")
    with open(SCRIPT, encoding="utf-8") as f:
        exec(compile(f.read(), SCRIPT, "exec"), module.__dict__)
    return module


checker = load_checker()


class LayoutKeys(unittest.TestCase):
    def test_the_key_bearing_items_of_tags(self):
        cases = [
            # (a line of a layout file, the keys it names)
            ('    tag "Wait;text:TITLE_WAIT"', ["TITLE_WAIT"]),
            ('    control VPushButton 612 12 100 24 tag "exporttocsv;G99;tab:200;text:BUTTON_EXPORTCSV;help:HELP_EXPORTCSV"',
             ["BUTTON_EXPORTCSV", "HELP_EXPORTCSV"]),
            ('    control VEditLine 10 10 200 20 tag "name;G1;tooltip:TIP_NAME"', ["TIP_NAME"]),
            ('    control zel_TableView 10 220 380 70 tag "table;tableproperty:P_name:P_type"', ["P_name", "P_type"]),
            ('    control VPushButton 1 1 80 24 default tag "okbutton;G99;tab:10"', []),
            # The window text is shown as it is.
            ('    control VTextBox 1 1 80 20 tag "label;G99" text "BUTTON_SHOWN"', []),
            # The layer takes text, help and tooltip with exactly one value.
            ('    control VTextBox 1 1 80 20 tag "label;text:A:B;help:"', []),
            # An escaped quote does not end the tag text.
            ('    control VTextBox 1 1 80 20 tag "say \\"hi\\";text:KEY_AFTER_QUOTE" text "x"', ["KEY_AFTER_QUOTE"]),
            ('# control VPushButton 1 1 80 24 tag "old;text:COMMENTED_OUT"', []),
            ('    #control VPushButton 1 1 80 24 tag "old;text:COMMENTED_OUT"', []),
            ('layout text:NOT_A_TAG', []),
        ]
        for line, keys in cases:
            with self.subTest(line=line):
                self.assertEqual(checker.layout_keys(line + "\n"), keys)

    def test_a_whole_file_with_crlf_line_ends(self):
        text = ('# a layout\r\nlayout Test\r\n    frame 0 0 100 100\r\n    tag "Test;text:TITLE_TEST"\r\n'
                '    control VPushButton 1 1 80 24 tag "okbutton;text:BUTTON_OK"\r\nend\r\n')
        self.assertEqual(checker.layout_keys(text), ["TITLE_TEST", "BUTTON_OK"])


class Runs(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def file(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        return full

    def run_check(self, language_text):
        language = self.file("lang/ENGLISH.lng", language_text)
        result = subprocess.run([sys.executable, SCRIPT, self.root, language], capture_output=True, text=True)
        return result.returncode, result.stdout

    def test_a_key_only_a_shipped_layout_names_needs_a_text(self):
        self.file("info/foundation/dialog.cpp", 'auto t = zel_LangInterface::langStr(L"TITLE_CODE");\n')
        self.file("info/layouts/general.vrf",
                  'layout Table\n    frame 0 0 100 100\n    tag "Table;text:TITLE_TABLE"\n'
                  '    control VPushButton 1 1 80 24 tag "exporttocsv;text:BUTTON_EXPORTCSV"\nend\n')
        # A test's layout names keys of its own; they need no shipped text.
        self.file("info/tests/layouts/test.vrf",
                  'layout T\n    frame 0 0 100 100\n    tag "T;text:TITLE_ONLY_IN_TESTS"\nend\n')

        code, out = self.run_check("TITLE_CODE=Code\nTITLE_TABLE=Table\n")
        self.assertEqual(code, 1, out)
        self.assertIn("no text for BUTTON_EXPORTCSV (used in info/layouts/general.vrf)", out)
        self.assertNotIn("TITLE_TABLE", out)
        self.assertNotIn("TITLE_ONLY_IN_TESTS", out)

        code, out = self.run_check("TITLE_CODE=Code\nTITLE_TABLE=Table\nBUTTON_EXPORTCSV=Export CSV...\n")
        self.assertEqual(code, 0, out)
        self.assertIn("3 keys, every one with a text", out)

    def test_a_popup_entry_needs_a_text_for_its_key(self):
        self.file("info/objinfo/network.cpp",
                  'addPopupItem(menu, L"RESTORE_FROM_ARCHIV", &Info::restore, on);\n'
                  'VMenuItem* never = addPopupItem(menu, L"NEVER_ARCHIV_DB_AUTOMATICALLY", &Info::toggle, on);\n'
                  'addArchiveItem(menu, L"ARCHIV_DB_MENU", 0, on);\n')
        code, out = self.run_check("RESTORE_FROM_ARCHIV=Restore from archive\n")
        self.assertEqual(code, 1, out)
        self.assertIn("no text for ARCHIV_DB_MENU (used in info/objinfo/network.cpp)", out)
        self.assertIn("no text for NEVER_ARCHIV_DB_AUTOMATICALLY", out)
        self.assertNotIn("RESTORE_FROM_ARCHIV", out)

    def test_an_empty_text_counts_as_none(self):
        self.file("info/layouts/b.vrf", 'layout W\n    frame 0 0 10 10\n    tag "W;text:TITLE_WAIT"\nend\n')
        code, out = self.run_check("TITLE_WAIT=\n")
        self.assertEqual(code, 1, out)
        self.assertIn("no text for TITLE_WAIT (used in info/layouts/b.vrf)", out)


if __name__ == "__main__":
    unittest.main()
