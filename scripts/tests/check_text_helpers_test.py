#!/usr/bin/env python3
"""Tests of scripts/check-text-helpers: which definitions count as a text
helper of their own, which places may keep one, and how a whole run reports."""

import os
import subprocess
import sys
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-text-helpers")


def load_checker():
    module = types.ModuleType("check_text_helpers")
    with open(SCRIPT, encoding="utf-8") as f:
        exec(compile(f.read(), SCRIPT, "exec"), module.__dict__)
    return module


checker = load_checker()


class CopiesInOneFile(unittest.TestCase):
    def names(self, text):
        return [name for _, name in checker.copies_in(text)]

    def test_file_local_helpers_are_found(self):
        cases = [
            ("namespace {\nstd::wstring upper(std::wstring text)\n{\n    return text;\n}\n}\n", ["upper"]),
            ("static std::string narrow(const vc_String& text) { return {}; }\n", ["narrow"]),
            ("namespace a {\nnamespace {\nbool equalsNoCase(const std::wstring& a, const wchar_t* b)\n{\n}\n}\n}\n",
             ["equalsNoCase"]),
            ("inline zel_UcString widened(const zel_String& narrow)\n{\n}\n", ["widened"]),
            ("std::wstring trimmedBlanks(const std::wstring& text) {\n}\n", ["trimmedBlanks"]),
            ("void f()\n{\n    const auto lowered = [](std::wstring text) {\n        return text;\n    };\n}\n",
             ["lowered"]),
            ("bool startsWithIgnoringCase(const std::wstring& text,\n                            const std::wstring& p)\n{\n}\n",
             ["startsWithIgnoringCase"]),
        ]
        for text, expected in cases:
            with self.subTest(text=text.splitlines()[0]):
                self.assertEqual(self.names(text), expected)

    def test_members_declarations_and_other_words_are_not(self):
        cases = [
            # A member defined outside its class, or inside it.
            "vc_String& vc_String::toUpper()\n{\n    return *this;\n}\n",
            "class X {\n    bool upperCaseHex() const { return m_hex; }\n    std::wstring lower(const std::wstring& t) { return t; }\n};\n",
            # A declaration only.
            "std::wstring upper(std::wstring text);\n",
            # Geometry: no text among the parameters.
            "void widen(zel_Point& lower, zel_Point& upper, double by)\n{\n}\n",
            # A variable made from a text, and a call.
            "void f()\n{\n    vc_String upper(text);\n    x = lower(y);\n}\n",
            # In a comment or a string.
            "// std::wstring upper(std::wstring text) { }\nconst char* s = \"std::wstring lower(std::wstring t) {\";\n",
            # Words that hold a helper's word only as a part.
            "bool isLowerable(const std::wstring& t)\n{\n}\nstd::wstring widthText(const std::wstring& t)\n{\n}\n",
        ]
        for text in cases:
            with self.subTest(text=text.splitlines()[0]):
                self.assertEqual(self.names(text), [])

    def test_line_numbers_are_those_of_the_name(self):
        text = "#include \"a.h\"\n\nnamespace {\n/* a comment\n   over lines */\nstd::wstring\nupper(std::wstring t)\n{\n}\n}\n"
        self.assertEqual(checker.copies_in(text), [(7, "upper")])


class WholeRuns(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            for relative, text in files.items():
                path = os.path.join(root, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
            return done.returncode, done.stdout.splitlines()

    HELPER = "namespace {\nstd::wstring upper(std::wstring text)\n{\n    return text;\n}\n}\n"

    def test_a_copy_fails_the_run_with_its_place(self):
        code, lines = self.run_on({"model/plant/zel_A.cpp": self.HELPER, "info/tree/zel_B.h": "#pragma once\n"})
        self.assertEqual(code, 1)
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("model/plant/zel_A.cpp:2: upper: "), lines[0])
        self.assertIn("vc_Text.h", lines[0])

    def test_tests_build_trees_and_allowed_places_are_left_alone(self):
        code, lines = self.run_on({
            "model/plant/tests/zel_A_test.cpp": self.HELPER,
            "build-asan/model/gen.cpp": self.HELPER,
            "platform/win/win_path.cpp": self.HELPER,
            "platform/base/vc_Text.cpp": self.HELPER,
            "managers/users/ow_UserAccounts.cpp":
                "namespace {\nvoid widenType(std::vector<int>& rows, const char* type, int bits)\n{\n}\n}\n",
            "model/plant/zel_Clean.cpp": "#include \"vc_Text.h\"\nint f() { return 0; }\n",
        })
        self.assertEqual((code, lines), (0, []))

    def test_an_allowed_function_does_not_allow_another_in_its_file(self):
        code, lines = self.run_on({
            "managers/users/ow_UserAccounts.cpp":
                "namespace {\nvoid widenType(std::vector<int>& rows, const char* type, int bits)\n{\n}\n"
                "std::wstring lower(std::wstring t)\n{\n}\n}\n",
        })
        self.assertEqual(code, 1)
        self.assertEqual([line.split(": ")[0] for line in lines], ["managers/users/ow_UserAccounts.cpp:5"])


if __name__ == "__main__":
    unittest.main()
