#!/usr/bin/env python3
"""Tests of scripts/check-layout-controls: whole runs over small source trees
with their layout files, each with one way a dialog's code and its layout
can disagree, or agree."""

import os
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layout-controls")


def load_checker():
    module = types.ModuleType("check_layout_controls")
    with open(SCRIPT, encoding="utf-8") as f:
        exec(compile(f.read(), SCRIPT, "exec"), module.__dict__)
    return module


checker = load_checker()

# The information dialog, whose set-up binds the standard controls.
INFO_OBJECT_H = """
class zel_InfoObject : public VDialog {
public:
    void bindStandardControls();
};
"""
INFO_OBJECT_CPP = """
void zel_InfoObject::bindStandardControls()
{
    m_ok = findControl(L"okbutton");
    m_help = findControl(L"help");
    for (int i = 0; i < 40; ++i)
        findControl(L"sheetbutton" + vc_String(std::to_wstring(i + 1)));
}
"""

LAYOUT = """# a test layout
layout Demo
    frame 0 0 300 200
    tag "Demo;text:TITLE"
{controls}end
"""


def check_tree(layouts, sources):
    """The findings of a run over a tree of these layout files and sources."""
    with tempfile.TemporaryDirectory() as root:
        files = {"info/foundation/zel_InfoObject.h": INFO_OBJECT_H, "info/foundation/INFOOBJ.cpp": INFO_OBJECT_CPP}
        files.update(sources)
        for name, text in layouts.items():
            files["info/layouts/" + name] = text
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return checker.check(root)


def layout(*controls):
    return LAYOUT.format(controls="".join("    control %s 1 1 10 10 tag \"%s;G99\"\n" % c for c in controls))


def dialog(body, name="DemoDialog", base="zel_InfoObject", extra=""):
    return {
        "info/demo/%s.h" % name: "class %s : public %s {\npublic:\n    void open();\n};\n" % (name, base),
        "info/demo/%s.cpp" % name: '#include "%s.h"\n%s\nvoid %s::open()\n{\n%s\n}\n' % (name, extra, name, body),
    }


class Findings(unittest.TestCase):
    def setUp(self):
        self.saved = list(checker.EXCEPTIONS), dict(checker.NOT_LOADED)
        checker.EXCEPTIONS[:] = []
        checker.NOT_LOADED.clear()

    def tearDown(self):
        checker.EXCEPTIONS[:] = self.saved[0]
        checker.NOT_LOADED.clear()
        checker.NOT_LOADED.update(self.saved[1])

    def run_case(self, controls, body, extra=""):
        load = '    loadDialog(vc_String(L"demo.vrf"), vc_String(L"Demo"));\n    bindStandardControls();\n'
        return check_tree({"demo.vrf": layout(*controls)}, dialog(load + body, extra=extra))

    def test_each_way_of_binding_a_name_the_layout_lacks_is_found(self):
        cases = [
            # (how the code binds "graphics", a name the layout lacks)
            ('    findControl(L"graphics");', "directly"),
            ('    findControl(vc_String(L"graphics"));', "through a vc_String"),
            ('    auto button = [this](const wchar_t* name) { return findControl(vc_String(name)); };\n'
             '    button(L"graphics");', "through a lambda of its own"),
            ('    for (const wchar_t* name : {L"name", L"graphics"})\n        findControl(name);', "in a loop"),
            ('    for (int i = 0; i < 2; ++i)\n        findControl(vc_String(kButtons[i].name));',
             "through a table of records"),
        ]
        extra = 'static const Button kButtons[] = {{L"name", "P_name"}, {L"graphics", "P_graphics"}};'
        for body, how in cases:
            with self.subTest(how=how):
                findings = self.run_case([("VPushButton", "name")], body, extra)
                self.assertEqual(findings, ['demo.vrf Demo: the code binds "graphics", which the layout lacks'])

    def test_a_control_no_code_binds_is_found_unless_it_only_shows(self):
        findings = self.run_case(
            [("VPushButton", "name"), ("VPushButton", "dead"), ("VTextBox", "label"), ("VShadeControl", "frame"),
             ("zel_SldView", "slide7"), ("VPushButton", "okbutton"), ("VTextBox", "help")],
            '    findControl(L"name");\n'
            '    for (int k = 1; k <= 12; ++k)\n'
            '        findControl(vc_String(L"slide" + std::to_wstring(k)));')
        self.assertEqual(findings, ['demo.vrf Demo: no code binds the VPushButton "dead"'])

    def test_the_standard_controls_are_never_missing(self):
        self.assertEqual(self.run_case([("VPushButton", "name")], '    findControl(L"name");'), [])

    def test_a_base_classes_set_up_binds_for_the_derived_layout(self):
        sources = dialog('    findControl(L"graphics");', name="BaseDialog")
        sources.update(dialog('    loadDialog(L"demo.vrf", L"Demo");\n    findControl(L"name");', name="DerivedDialog",
                              base="BaseDialog"))
        findings = check_tree({"demo.vrf": layout(("VPushButton", "name"))}, sources)
        self.assertEqual(findings, ['demo.vrf Demo: the code binds "graphics", which the layout lacks'])

    def test_a_derived_class_that_loads_nothing_binds_into_its_bases_layout(self):
        # (the derived classes, and what each binds and loads)
        cases = [
            ("a derived class runs in the layout its base loads",
             [("DerivedDialog", "BaseDialog", '    findControl(L"extra");')],
             ['demo.vrf Demo: the code binds "extra", which the layout lacks']),
            ("so does the class derived from it",
             [("MiddleDialog", "BaseDialog", ""), ("LowDialog", "MiddleDialog", '    findControl(L"extra");')],
             ['demo.vrf Demo: the code binds "extra", which the layout lacks']),
            ("a derived class with a layout of its own binds into that one",
             [("DerivedDialog", "BaseDialog", '    loadDialog(L"own.vrf", L"Own");\n    findControl(L"extra");')],
             []),
            ("a base of a class with a layout of its own binds for that class's layout",
             [("MiddleDialog", "BaseDialog", '    findControl(L"extra");'),
              ("LowDialog", "MiddleDialog", '    loadDialog(L"own.vrf", L"Own");')],
             []),
        ]
        own = layout(("VPushButton", "name"), ("VPushButton", "extra")).replace("Demo", "Own")
        for how, classes, findings in cases:
            with self.subTest(how=how):
                sources = dialog('    loadDialog(L"demo.vrf", L"Demo");\n    findControl(L"name");', name="BaseDialog")
                for name, base, body in classes:
                    sources.update(dialog(body, name=name, base=base))
                layouts = {"demo.vrf": layout(("VPushButton", "name"))}
                if any("own.vrf" in body for _, _, body in classes):
                    layouts["own.vrf"] = own
                self.assertEqual(check_tree(layouts, sources), findings)

    def test_a_loop_takes_the_array_of_its_own_member(self):
        sources = dialog('    loadDialog(L"demo.vrf", L"Demo");\n'
                         '    const wchar_t* controls[] = {L"name"};\n'
                         '    for (const wchar_t* c : controls)\n        findControl(c);', name="BaseDialog",
                         extra='void other()\n{\n    const wchar_t* controls[] = {L"elsewhere"};\n}\n')
        self.assertEqual(check_tree({"demo.vrf": layout(("VPushButton", "name"))}, sources), [])

    def test_another_class_of_the_same_file_binds_for_its_own_layout(self):
        sources = {
            "info/demo/Two.h": "class First : public zel_InfoObject {};\nclass Second : public zel_InfoObject {};\n",
            "info/demo/Two.cpp": 'void First::open()\n{\n    loadDialog(L"demo.vrf", L"Demo");\n'
                                 '    findControl(L"name");\n}\n\n'
                                 'void Second::open()\n{\n    loadDialog(L"other.vrf", L"Other");\n'
                                 '    findControl(L"other");\n}\n',
        }
        other = layout(("VPushButton", "other")).replace("Demo", "Other")
        findings = check_tree({"demo.vrf": layout(("VPushButton", "name")), "other.vrf": other}, sources)
        self.assertEqual(findings, [])

    def test_a_layout_the_file_lacks_and_a_layout_nobody_loads(self):
        sources = dialog('    loadDialog(L"demo.vrf", flag ? L"Variant" : L"Demo");\n    findControl(L"name");')
        unused = layout(("VPushButton", "x")).replace("Demo", "Unused")
        findings = check_tree({"demo.vrf": layout(("VPushButton", "name")) + unused}, sources)
        self.assertEqual(findings, [
            'info/demo/DemoDialog.cpp loads the layout "Variant" of demo.vrf, which the file lacks',
            "demo.vrf Unused: no source loads the layout",
        ])

    def test_an_exception_lets_a_name_differ_and_goes_once_it_is_not_needed(self):
        checker.EXCEPTIONS[:] = [([("demo.vrf", "Demo")], {"graphics", "gone"}, "a reason")]
        findings = self.run_case([("VPushButton", "name")], '    findControl(L"name");\n    findControl(L"graphics");')
        self.assertEqual(findings, ['EXCEPTIONS lets "gone" differ in demo.vrf Demo, where code and layout agree'])


class Helpers(unittest.TestCase):
    def test_comments_go_and_literals_stay(self):
        text = 'a = L"// not a comment"; // a comment\nb = "/* kept */"; /* gone\n */ c;'
        self.assertEqual(checker.strip_comments(text), 'a = L"// not a comment"; \nb = "/* kept */"; \n c;')

    def test_member_spans_end_with_their_bodies(self):
        text = ('Demo::Demo(VWindow* owner) : zel_InfoObject(owner), m_list{1, 2}\n{\n    call();\n}\n'
                'int helper() { return 0; }\n'
                'void Demo::open()\n{\n    if (x) {\n        y();\n    }\n}\n')
        spans = checker.member_spans(text)
        self.assertEqual([(owner, text[start:end].splitlines()[-1]) for owner, start, end in spans],
                         [("Demo", "}"), ("Demo", "}")])
        self.assertNotIn("helper", "".join(text[start:end] for _, start, end in spans))


if __name__ == "__main__":
    unittest.main()
