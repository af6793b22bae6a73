// The reset dialog of a database copy: which boxes the layout has, what the
// user checked and whether the YOK ERP interface is on decide the six
// answers; a missing box of the first four asks for that reset.

#include "gi_CheckObjects.h"
#include "info_test_support.h"
#include "kit.h"
#include "vc_String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace copy_reset_dialog_test_cpp {

// The six boxes in the order of the answers.
const std::vector<std::wstring> kBoxes = {L"resetobjrev",  L"resetdocurev", L"resetcreator",
                                          L"resetcounter", L"resetpacl",    L"reseterp"};

struct Answers {
    bool objectRevision, documentRevision, creator, counter, accessLists, erpData;
    bool operator==(const Answers&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answers& a)
{
    return out << a.objectRevision << a.documentRevision << a.creator << a.counter << a.accessLists << a.erpData;
}

Answers answersOf(const gi_CheckObjects& check)
{
    return {check.resetObjectRevision(), check.resetDocumentRevision(), check.resetCreator(),
            check.resetCounter(),        check.resetAccessLists(),      check.resetErpData()};
}

struct Case {
    const char* name;
    // Boxes the layout leaves out.
    std::vector<std::wstring> missing;
    const char* erp;
    // Boxes the user checks (all others unchecked); null: the user changes nothing.
    const std::vector<std::wstring>* checks;
    Answers expected;
};

const std::vector<std::wstring> kNothing = {};
const std::vector<std::wstring> kAll = kBoxes;
const std::vector<std::wstring> kCounterAndErp = {L"resetcounter", L"reseterp"};

class CheckObjectsTest : public infotest::InfoTest, public ::testing::WithParamInterface<Case> {
protected:
    std::string extraIni() const override { return GetParam().erp; }

    // A copy of the program's "CheckObjects" without the given boxes, in
    // a layout folder of the test's own.
    void layoutWithout(const std::vector<std::wstring>& missing)
    {
        const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "copy_reset_layouts";
        std::filesystem::create_directories(folder);
        std::ifstream in(std::filesystem::path(infotest::layerLayouts()) / "igendlge.vrf");
        std::ofstream out(folder / "igendlge.vrf", std::ios::trunc);
        for (std::string line; std::getline(in, line);) {
            bool drop = false;
            for (const std::wstring& box : missing)
                drop =
                    drop || line.find("\"" + std::string(vc_String(box.c_str()).asChar()) + ";") != std::string::npos;
            if (!drop)
                out << line << "\n";
        }
        out.close();
        useLayouts(folder.string());
    }
};

TEST_P(CheckObjectsTest, TheAnswersFollowTheBoxesTheLayoutAndTheErpInterface)
{
    const Case& c = GetParam();
    layoutWithout(c.missing);
    gi_CheckObjects check(nullptr);
    bool erpShown = false;
    core.script().then([&] {
        auto* dialog = kit_cast<gi_CheckObjects>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->text(), L"TEXT_CHECKOBJECTS");
        if (auto* erp = dialog->findControl(vc_String(L"reseterp")))
            erpShown = !erp->isHidden();
        if (c.checks != nullptr)
            for (const std::wstring& name : kBoxes)
                if (auto* box = kit_cast<VCheckBox>(dialog->findControl(vc_String(name.c_str()))))
                    box->setChecked(std::find(c.checks->begin(), c.checks->end(), name) != c.checks->end());
        dialog->okPressed();
    });
    check.show();
    EXPECT_NE(check.wasAccepted(), 0);
    EXPECT_EQ(answersOf(check), c.expected) << c.name;
    const bool yok = std::string(c.erp).find("YOK_WS") != std::string::npos &&
                     std::string(c.erp).find("SAP=ON") != std::string::npos;
    const bool laidOut = std::find(c.missing.begin(), c.missing.end(), L"reseterp") == c.missing.end();
    EXPECT_EQ(erpShown, yok && laidOut) << "the ERP box is offered with the YOK interface only";
}

// The layout checks no box but "resetpacl", which the set-up checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckObjectsTest,
    ::testing::Values(
        Case{"untouched", {}, "", nullptr, {false, false, false, false, true, false}},
        Case{"all checked, SAP off", {}, "", &kAll, {true, true, true, true, true, false}},
        Case{"all checked, YOK",
             {},
             "[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=YOK_WS\n",
             &kAll,
             {true, true, true, true, true, true}},
        Case{"all checked, another SAP system",
             {},
             "[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=R3\n",
             &kAll,
             {true, true, true, true, true, false}},
        Case{"YOK but SAP off",
             {},
             "[SAP-INITIALISIERUNG]\nSAP=OFF\nSAP_SYSTEM=YOK_WS\n",
             &kAll,
             {true, true, true, true, true, false}},
        Case{"none checked", {}, "", &kNothing, {false, false, false, false, false, false}},
        Case{"no counter box", {L"resetcounter"}, "", &kNothing, {false, false, false, true, false, false}},
        Case{"no box at all",
             kBoxes,
             "[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=YOK_WS\n",
             &kNothing,
             {true, true, true, true, false, false}},
        Case{"counter and ERP, YOK",
             {},
             "[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=YOK_WS\n",
             &kCounterAndErp,
             {false, false, false, true, false, true}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* p = info.param.name; *p != 0; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

class CheckObjectsCancelTest : public infotest::InfoTest {};

TEST_F(CheckObjectsCancelTest, WithoutCancelOnlyOkEndsTheDialog)
{
    useLayouts(infotest::layerLayouts());
    for (const bool noCancel : {false, true}) {
        gi_CheckObjects check(nullptr, noCancel);
        bool cancelEnabled = true;
        core.script().then([&] {
            auto* dialog = kit_cast<gi_CheckObjects>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            VWindow* cancel = dialog->findControl(vc_String(L"cancelbutton"));
            ASSERT_NE(cancel, nullptr);
            cancelEnabled = cancel->isEnabled();
            dialog->cancelPressed();
        });
        check.show();
        EXPECT_EQ(cancelEnabled, !noCancel);
        EXPECT_EQ(check.wasAccepted(), 0);
    }
}

}  // namespace copy_reset_dialog_test_cpp
