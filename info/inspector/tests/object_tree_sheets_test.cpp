// The property-object dialog's sheet line, row menu and table label on the
// headless core: one tab per property group and the two fixed ones, a
// choice limiting the table and pressing the tree sheet's button again, the
// main view's entries for a table row, and the columns of the type's table
// label edited in the label dialog.

#include "world_object_test_world.h"
#include "zel_Property.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "kit_Window.h"
#include "ow_GlobalElements.h"
#include "ui_Core.h"
#include "zel_InfoManager.h"
#include "zel_LabelDialog.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_SheetButton.h"
#include "zel_SheetTabLine.h"
#include "zel_TableLabel.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace object_tree_sheets_test_cpp {

// A main view that adds one entry for the table line it is given.
class RowMenuView : public zel_InfoManager {
public:
    void fillPopupMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject* object) override
    {
        shownIn = window;
        line = object;
        menu->addItem(L"row entry", [](VMenuItem&) {});
    }
    VWindow* shownIn = nullptr;
    zel_PropertyObject* line = nullptr;
};

class ObjectTreeSheetsTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        pump = object("ZEL-PUMP");
        format("PUMP_HEAD", "PGR_HYDRAULIC");
        format("PUMP_POWER", "PGR_ELECTRIC");
        pump->setPropertyText(vc_String(L"PUMP_HEAD"), vc_String(L"12"), false);
        pump->setPropertyText(vc_String(L"PUMP_POWER"), vc_String(L"3"), false);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }
    void setUp(zel_PropertyObjectInfo& info)
    {
        info.loadDialog(L"igendlgc.vrf", L"ZElObject");
        ASSERT_NE(info.loadedDialog(), nullptr);
        info.setUpControls(pump);
    }
    static std::vector<std::string> helpNames(const zel_PropertyObjectInfo& info)
    {
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < info.tableLines().count(); ++i) {
            auto* line = static_cast<zel_TableLine*>(info.tableLines().at(i));
            if (zel_Property* name = line->getProperty(zel_UcString("P_helpname")))
                names.push_back(vc_String(name->value().asWChar()).copyAsUTF8());
        }
        return names;
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    zel_WorldObject* pump = nullptr;
};

TEST_F(ObjectTreeSheetsTest, TheSheetLineShowsTheGroupsAndItsChoiceLimitsTheTable)
{
    zel_PropertyObjectInfo info;
    setUp(info);
    gi_SheetLine* line = info.sheetLine();
    ASSERT_NE(line, nullptr);
    const auto& groups = info.groupEntries();
    ASSERT_GE(groups.size(), 4u);
    ASSERT_EQ(line->sheetCount(), groups.size()) << "one tab per group entry";
    EXPECT_EQ(groups[groups.size() - 2]->name(), vc_String(L"P_comment"));
    EXPECT_EQ(groups.back()->name(), vc_String(L"P_revision"));
    EXPECT_EQ(std::wstring(line->sheetButton(static_cast<int>(groups.size()) - 1)->text()),
              zel_LangInterface::langStr(L"P_revision").wstr());

    int electric = -1;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i]->name() == vc_String(L"PGR_ELECTRIC"))
            electric = static_cast<int>(i);
    ASSERT_NE(electric, -1);
    line->selectSheet(electric, false, true);
    EXPECT_EQ(info.currentGroup(), groups[static_cast<std::size_t>(electric)].get());
    EXPECT_EQ(helpNames(info), std::vector<std::string>{"PUMP_POWER"});
    ASSERT_EQ(info.treeKind(), 1);
    auto* treeSheet = kit_cast<zel_SheetButton>(info.sheetButton(info.isCompositeSheet() ? 0 : 6));
    ASSERT_NE(treeSheet, nullptr);
    EXPECT_EQ(treeSheet->isSelected(), 1) << "the tree sheet's button stays pressed";
}

TEST_F(ObjectTreeSheetsTest, TheRowMenuHoldsTheMainViewsEntriesForTheRow)
{
    zel_PropertyObjectInfo info;
    setUp(info);
    ASSERT_GT(info.tableLines().count(), 0u);
    info.onTableRowMenu(0);
    EXPECT_EQ(info.rowMenu(), nullptr) << "no main view, no menu";

    RowMenuView view;
    giu_GuiContext::instance().setMainView(&view);
    ui::Core::instance().script().answer(0);
    info.onTableRowMenu(0);
    ASSERT_NE(info.rowMenu(), nullptr);
    EXPECT_EQ(info.rowMenu()->count(), 1u);
    EXPECT_EQ(view.line, info.tableLines().at(0));
    EXPECT_EQ(view.shownIn, info.loadedDialog());
    info.onTableRowMenu(100000);
    EXPECT_EQ(view.line, info.tableLines().at(0)) << "a row past the table has no menu";
}

TEST_F(ObjectTreeSheetsTest, TheTypesTableLabelTakesTheAcceptedColumns)
{
    zel_PropertyObjectInfo info;
    setUp(info);
    info.editTableLabel();
    EXPECT_EQ(info.labelDialog(), nullptr) << "without a label of the type nothing opens";

    auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
    label->setName(zel_UcString(L"ZEL-PUMP"));
    label->setTableProperties(zel_TokenString("PUMP_HEAD:PUMP_POWER", ":"));
    pump->globalElements()->addTableLabel(label);
    // The type's label as the store answers it (a stored one may come first).
    label = pump->globalElements()->tableLabel(zel_UcString(L"ZEL-PUMP"));
    ASSERT_NE(label, nullptr);
    label->setTableProperties(zel_TokenString("PUMP_HEAD:PUMP_POWER", ":"));
    ui::Core& core = ui::Core::instance();
    core.script().then([&] {
        ASSERT_NE(info.labelDialog(), nullptr);
        info.labelDialog()->reverseColumns();
        core.click(info.labelDialog()->okButton()->handle());
    });
    info.editTableLabel();
    ASSERT_NE(info.labelDialog(), nullptr);
    EXPECT_EQ(info.labelDialog()->wasAccepted(), 1);
    EXPECT_EQ(std::string(label->getTableProperties().asChar()), "PUMP_POWER:PUMP_HEAD");
}

}  // namespace object_tree_sheets_test_cpp
