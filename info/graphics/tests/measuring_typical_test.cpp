// The choice of a measuring typical: the libraries of the session's
// typicals, the typicals of the chosen library, the preview of the chosen
// one, and what OK and cancel hand back.

#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "world_object_test_world.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_MeasTypicalAdd.h"
#include "zel_ObjectManager.h"
#include "zel_SldView.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace measuring_typical_test_cpp {

class TypicalChoiceTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        objects = makeIn<zel_ObjectManager>(definitions());
        ow_GlobalContext::instance().setObjectManager(objects);
        zel_ObjectManager::discardSessionTables();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        WorldObjectInfoTest::TearDown();
    }
    zel_WorldObject* typical(const wchar_t* name, const wchar_t* library, const char* type = "ZEL-TYPI")
    {
        auto* made = makeIn<zel_WorldObject>(definitions(), zel_String(type), 2);
        made->setName(zel_UcString(name));
        if (library != nullptr)
            made->setPropertyText(vc_String(L"DEFAULTOBJBIB"), vc_String(library), false);
        EXPECT_EQ(objects->addDefaultObject(made), made);
        return made;
    }
    // A graphic entry of the given graphic type with its slide file.
    static void addGraphic(zel_WorldObject* object, int graphicType, const wchar_t* file)
    {
        zel_GraphicKey key;
        key.setViewType(zel_String("MSR"));
        auto* entry = new zel_GraphicEntry(object->graphicEntryManager(), key, zel_UcString(file), object->type(),
                                           graphicType, zel_UcString(L"layer"), 1.0, 1.0, 1.0,
                                           vc_Collection<zel_TokenString>(), zel_String("ELEMENT"));
        object->addGraphicEntry(entry);
        zel_GraphicEntry::deleteEntry(&entry);
    }
    static std::vector<std::wstring> rows(VListBox* list)
    {
        std::vector<std::wstring> texts;
        const ui::WindowInfo* info = list != nullptr ? ui::Core::instance().info(list->handle()) : nullptr;
        if (info != nullptr)
            for (const std::vector<std::wstring>& row : info->rows)
                texts.push_back(row.empty() ? L"" : row[0]);
        return texts;
    }
    // Runs the choice; inside, the dialog is handed to the step.
    zel_PropertyObject* choose(const std::function<void(zel_MeasTypicalAdd&)>& step)
    {
        zel_MeasTypicalAdd dialog(nullptr);
        ui::Core& core = ui::Core::instance();
        core.script().then([&] {
            auto* shown = kit_cast<zel_MeasTypicalAdd>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(shown, nullptr);
            step(*shown);
        });
        return dialog.chooseTypical();
    }
    static VListBox* list(zel_MeasTypicalAdd& d, const wchar_t* name)
    {
        return kit_cast<VListBox>(d.findControl(vc_String(name)));
    }
    static zel_SldView* slide(zel_MeasTypicalAdd& d)
    {
        return kit_cast<zel_SldView>(d.findControl(vc_String(L"sldView1")));
    }
    // The user's choice of a row.
    static void pick(VListBox* box, int row) { ui::Core::instance().chooseRow(box->handle(), row); }

    zel_ObjectManager* objects = nullptr;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(TypicalChoiceTest, LibrariesTypicalsPreviewAndTheAnswer)
{
    zel_WorldObject* flow = typical(L"FT flow", L"Flow");
    zel_WorldObject* level = typical(L"LT level", L"Level");
    typical(L"LS switch", L"Level");
    typical(L"Loose", nullptr);
    typical(L"Other type", L"Flow", "ZEL-PUMP");
    addGraphic(level, 4, L"/slides/lt.sld");
    addGraphic(flow, 2, L"/slides/ft-symbol.sld");

    std::vector<std::wstring> libraries, typicals;
    std::wstring levelSlide, flowSlide;
    bool hiddenAfterLibraryChange = false;
    zel_PropertyObject* chosen = choose([&](zel_MeasTypicalAdd& d) {
        libraries = rows(list(d, L"listbox1"));
        pick(list(d, L"listbox1"), 1);  // "Level"
        typicals = rows(list(d, L"listbox2"));
        pick(list(d, L"listbox2"), 1);  // "LT level" after "LS switch"
        levelSlide = slide(d)->fileName().asWChar();
        pick(list(d, L"listbox1"), 0);  // "Flow": the preview goes
        hiddenAfterLibraryChange = slide(d)->isHidden();
        pick(list(d, L"listbox2"), 0);
        flowSlide = slide(d)->fileName().asWChar();
        d.okPressed();
    });
    EXPECT_EQ(libraries, (std::vector<std::wstring>{L"Flow", L"Level", L"defaultbib"}))
        << "each library of the type once, without the most-used list";
    EXPECT_EQ(typicals, (std::vector<std::wstring>{L"LS switch", L"LT level"}));
    EXPECT_EQ(levelSlide, L"/slides/lt.sld") << "the construction-set graphic is the preview";
    EXPECT_TRUE(hiddenAfterLibraryChange);
    const std::wstring noPreview =
        (std::filesystem::path(vc_Environment::rootPath().wstr()) / L"Slides" / L"norep.sld").wstring();
    EXPECT_EQ(flowSlide, noPreview) << "a typical without a construction set shows the no-preview slide";
    EXPECT_EQ(chosen, flow);
}

TEST_F(TypicalChoiceTest, OnlyOkWithAChosenTypicalAnswers)
{
    typical(L"FT flow", L"Flow");
    const struct {
        const char* name;
        bool chooseTypical;
        bool ok;
    } cases[] = {{"OK without a typical", false, true}, {"cancel with a typical", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_PropertyObject* chosen = choose([&](zel_MeasTypicalAdd& d) {
            pick(list(d, L"listbox1"), 0);
            if (c.chooseTypical)
                pick(list(d, L"listbox2"), 0);
            c.ok ? d.okPressed() : d.cancelPressed();
        });
        EXPECT_EQ(chosen, nullptr);
    }
    // Without typicals of the type the lists stay empty.
    ow_GlobalContext::instance().setObjectManager(nullptr);
    std::vector<std::wstring> libraries{L"x"};
    EXPECT_EQ(choose([&](zel_MeasTypicalAdd& d) {
                  libraries = rows(list(d, L"listbox1"));
                  d.okPressed();
              }),
              nullptr);
    EXPECT_TRUE(libraries.empty());
}

}  // namespace measuring_typical_test_cpp
