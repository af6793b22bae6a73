// The graphic key defaults: the keys the dialog makes from the standards,
// the checked realities and the view type; what it shows for the keys it is
// handed; and the keys in effect given to the current drawing and the CAD
// host, while a temporary list and a cancel change nothing.

#include "graphic_entry_world.h"

#include "SimulatedCadHost.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicKeyInfo.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace graphic_keys_test_cpp {

// A key as "norm/reality/view type".
std::string keyText(const zel_GraphicKey& key)
{
    return std::to_string(key.getNorm()) + "/" + std::to_string(key.getReality()) + "/" + key.getViewType().asChar();
}

std::vector<std::string> keyTexts(const vc_Collection<zel_GraphicKey>& keys)
{
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < keys.count(); ++i)
        out.push_back(keyText(*keys.at(i)));
    return out;
}

class GraphicKeysTest : public graphicentrytest::GraphicEntryTest {
protected:
    void SetUp() override
    {
        GraphicEntryTest::SetUp();
        addViewTypes({"DRAWING;PID;2D,SYMBOL", "DRAWING;ISO;3D", "DRAWING;LAYOUT;2D,3D,SYMBOL"});
        projectObject = makeIn<zel_Project>(project());
        ow_GlobalContext::instance().setCurrentProject(projectObject, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        temporary.clearAndDestroy();
        GraphicEntryTest::TearDown();
    }
    static VCheckBox* box(zel_GraphicKeyInfo& d, const wchar_t* name)
    {
        return kit_cast<VCheckBox>(d.findControl(vc_String(name)));
    }
    static VListBox* viewTypes(zel_GraphicKeyInfo& d)
    {
        return kit_cast<VListBox>(d.findControl(vc_String(L"viewtype")));
    }
    // The boxes as "2D 3D symbol" flags.
    static std::string checked(zel_GraphicKeyInfo& d)
    {
        std::string out;
        for (const wchar_t* name : {L"twoD", L"threeD", L"symbol"})
            out += box(d, name) != nullptr && box(d, name)->isChecked() ? "1" : "0";
        return out;
    }
    // Runs the dialog on the keys; inside, the dialog is handed to the step,
    // which ends it.
    void run(vc_Collection<zel_GraphicKey>* keys, const std::function<void(zel_GraphicKeyInfo&)>& step)
    {
        zel_GraphicKeyInfo dialog(nullptr);
        ui::Core& core = ui::Core::instance();
        core.script().then([&] {
            auto* shown = kit_cast<zel_GraphicKeyInfo>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(shown, nullptr);
            step(*shown);
        });
        dialog.run(keys);
        EXPECT_TRUE(core.script().empty());
    }
    void addKey(vc_Collection<zel_GraphicKey>& keys, int norm, int reality, const char* viewType)
    {
        auto* key = new zel_GraphicKey();
        key->setNorm(norm);
        key->setReality(reality);
        key->setViewType(zel_String(viewType));
        keys.append(key);
    }

    zel_Project* projectObject = nullptr;
    vc_Collection<zel_GraphicKey> temporary;
};

TEST_F(GraphicKeysTest, TheKeysComeFromTheStandardsTheRealitiesAndTheViewType)
{
    struct Case {
        const wchar_t* standards;
        std::string boxes;  // 2D 3D symbol as the user leaves them
        int viewTypeRow;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {L"2:3", "101", 0, {"2/1/PID", "3/1/PID", "2/2/PID", "3/2/PID"}},
        {L"", "110", 1, {"1/1/ISO", "1/0/ISO"}},
        {L"0:x", "010", 2, {"1/0/LAYOUT"}},
        {L"6:2", "000", 0, {"1/2/PID"}},
        {L"3", "111", 2, {"3/1/LAYOUT", "3/0/LAYOUT", "3/2/LAYOUT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.standards).asChar());
        projectObject->setPropertyText(vc_String(L"PROJECT_STANDARDS"), vc_String(c.standards), false);
        vc_Collection<zel_GraphicKey> keys;
        addKey(keys, 1, zel_GraphicKey::Symbol, "PID");
        run(&keys, [&](zel_GraphicKeyInfo& d) {
            EXPECT_EQ(d.standards(), c.standards) << "the project's standards without a drawing";
            ui::Core::instance().chooseRow(viewTypes(d)->handle(), c.viewTypeRow);
            const wchar_t* names[] = {L"twoD", L"threeD", L"symbol"};
            for (int i = 0; i < 3; ++i)
                box(d, names[i])->setChecked(c.boxes[static_cast<std::size_t>(i)] == '1');
            d.okPressed();
        });
        EXPECT_EQ(keyTexts(keys), c.keys);
        keys.clearAndDestroy();
    }
}

TEST_F(GraphicKeysTest, TheDialogShowsTheKeysItIsHanded)
{
    // The first key's view type is selected, its realities checked.
    vc_Collection<zel_GraphicKey> keys;
    addKey(keys, 2, zel_GraphicKey::Real2D, "ISO");
    addKey(keys, 2, zel_GraphicKey::Real3D, "ISO");
    std::string shown;
    int row = -2;
    std::vector<std::wstring> listed;
    run(&keys, [&](zel_GraphicKeyInfo& d) {
        shown = checked(d);
        row = viewTypes(d)->chosenRow();
        listed = rows(viewTypes(d));
        // A view type chosen checks exactly its realities.
        ui::Core::instance().chooseRow(viewTypes(d)->handle(), 0);
        EXPECT_EQ(checked(d), "101") << "PID: 2D and symbol";
        d.cancelPressed();
    });
    EXPECT_EQ(shown, "110");
    EXPECT_EQ(row, 1);
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_EQ(keyTexts(keys), (std::vector<std::string>{"2/1/ISO", "2/0/ISO"})) << "cancel changes nothing";
    keys.clearAndDestroy();

    // An empty list: no view type matches, so the first is selected and
    // its realities checked.
    vc_Collection<zel_GraphicKey> none;
    run(&none, [&](zel_GraphicKeyInfo& d) {
        shown = checked(d);
        row = viewTypes(d)->chosenRow();
        d.cancelPressed();
    });
    EXPECT_EQ(row, 0);
    EXPECT_EQ(shown, "101");
}

// Without an object viewer in the main view (this program has none) the
// standards button says why it changes nothing, and the dialog stays.
TEST_F(GraphicKeysTest, TheStandardsButtonWithoutAnObjectViewerSaysSo)
{
    projectObject->setPropertyText(vc_String(L"PROJECT_STANDARDS"), vc_String(L"2:3"), false);
    ui::Core& core = ui::Core::instance();
    vc_Collection<zel_GraphicKey> keys;
    const std::size_t boxes = core.messageBoxes().size();
    run(&keys, [&](zel_GraphicKeyInfo& d) {
        VWindow* button = d.findControl(vc_String(L"standardbutton"));
        ASSERT_NE(button, nullptr);
        core.script().answer(1);
        ASSERT_TRUE(core.click(button->handle()));
        EXPECT_EQ(VNotifier::instance().modalTop(), &d) << "the dialog stays open";
        EXPECT_EQ(d.standards(), L"2:3") << "the standards are unchanged";
        d.cancelPressed();
    });
    ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
    EXPECT_EQ(core.messageBoxes().back().text, zel_LangInterface::langStr(L"INFO_NO_OBJECT_VIEWER").wstr());
    EXPECT_EQ(core.messageBoxes().back().caption, zel_LangInterface::langStr(L"BUTTON_GRAPHICKEYS_STANDARDS").wstr());
}

TEST_F(GraphicKeysTest, TheKeysInEffectGoToTheDrawingAndTheHost)
{
    auto* drawing = makeIn<zel_CadDrawing>(project());
    drawing->setPropertyText(vc_String(L"DRAWING_STANDARDS"), vc_String(L"2:3"), false);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    SimulatedCadHost host;
    host.attach();
    vc_Collection<zel_GraphicKey>* inEffect = ow_UtilityContext::instance().entryCollection();
    ASSERT_NE(inEffect, nullptr);
    inEffect->clearAndDestroy();

    // A temporary list never changes the drawing.
    addKey(temporary, 1, zel_GraphicKey::Symbol, "PID");
    run(&temporary, [&](zel_GraphicKeyInfo& d) {
        EXPECT_EQ(d.standards(), L"2:3") << "the drawing's standards while a drawing is current";
        d.okPressed();
    });
    vc_Collection<zel_GraphicKey> onDrawing;
    drawing->getGraphicKeys(onDrawing);
    EXPECT_EQ(onDrawing.count(), 0u);
    onDrawing.clearAndDestroy();
    EXPECT_EQ(std::count(host.events().begin(), host.events().end(), "graphicKeysChanged"), 0);

    run(inEffect, [&](zel_GraphicKeyInfo& d) {
        ui::Core::instance().chooseRow(viewTypes(d)->handle(), 2);
        box(d, L"threeD")->setChecked(false);
        d.okPressed();
    });
    const std::vector<std::string> expected = {"2/1/LAYOUT", "3/1/LAYOUT", "2/2/LAYOUT", "3/2/LAYOUT"};
    EXPECT_EQ(keyTexts(*inEffect), expected);
    drawing->getGraphicKeys(onDrawing);
    EXPECT_EQ(keyTexts(onDrawing), expected) << "the keys per reality and norm are the drawing's";
    onDrawing.clearAndDestroy();
    EXPECT_EQ(std::count(host.events().begin(), host.events().end(), "graphicKeysChanged"), 1);
    inEffect->clearAndDestroy();
    host.detach();
}

}  // namespace graphic_keys_test_cpp
