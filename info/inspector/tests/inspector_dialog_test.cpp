// The object inspector's life cycle on the headless core: the stored view
// modes and their switches, the stored placement and its check against the
// desktop, the cell-editing message, the tree dialog that owns, toggles and
// deletes its inspector, and the change notices of the update manager.

#include "inspector_test_world.h"

#include "ui_Core.h"
#include "vc_Action.h"
#include "zel_TreeDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace inspector_dialog_test_cpp {

using Names = std::vector<std::string>;

class InspectorDialogTest : public inspectortest::InspectorTest {};

TEST_F(InspectorDialogTest, TheModesStartFromTheStoredValuesAndSwitchTogether)
{
    {
        zel_InspectorInfo fresh;
        EXPECT_TRUE(fresh.allInOne());
        EXPECT_TRUE(fresh.allInSheet());
        EXPECT_FALSE(fresh.allSheets()) << "without stored values";
    }
    zel_InspectorInfo inspector;
    inspector.open(pump);
    inspector.onAllSheets();
    EXPECT_TRUE(inspector.allSheets());
    EXPECT_TRUE(inspector.allInSheet());
    EXPECT_FALSE(inspector.allInOne()) << "all sheets and all in one exclude each other";
    EXPECT_EQ(userValue(L"zel_InspectorInfo_AllSheets"), "1");
    EXPECT_EQ(userValue(L"zel_InspectorInfo_Allinone"), "0");
    EXPECT_EQ(sheetNames(inspector).front(), "_TEXT_FAVORIT");

    inspector.onAllInOne();
    EXPECT_TRUE(inspector.allInOne());
    EXPECT_FALSE(inspector.allSheets());
    EXPECT_EQ(userValue(L"zel_InspectorInfo_AllSheets"), "0");
    EXPECT_EQ(sheetNames(inspector), Names{"TEXT_FAVORIT"});

    inspector.onAllInSheet();
    EXPECT_EQ(userValue(L"zel_InspectorInfo_Allinsheet"), "0");
    zel_InspectorInfo next;
    EXPECT_TRUE(next.allInOne());
    EXPECT_FALSE(next.allInSheet());
    EXPECT_FALSE(next.allSheets());
}

TEST_F(InspectorDialogTest, AStoredPlacementOffTheDesktopIsCentredAtTheCurrentSize)
{
    ui::Core::instance().setScreens({ui::Rect{0, 0, 1280, 800}});
    struct Case {
        const char* what;
        const wchar_t* stored;
        bool kept;     // placed exactly as stored
        bool centred;  // centred at the layout's size
    };
    const Case cases[] = {
        {"on the desktop", L"100;50;400;600", true, false},
        {"beyond the right edge", L"1100;50;400;600", false, true},
        {"above the top", L"100;-20;400;600", false, true},
        {"width 0 leaves the kit's placement", L"100;50;0;600", false, false},
        {"nothing stored", L"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_INSPECTOR_POS"), vc_String(c.stored));
        zel_InspectorInfo inspector;
        inspector.open(pump);
        const VFrame placed = inspector.frame();
        if (c.kept) {
            EXPECT_EQ(placed, (VFrame{100, 50, 400, 600}));
        }
        if (c.centred) {
            EXPECT_EQ(placed.x, 640 - placed.width / 2);
            EXPECT_EQ(placed.y, std::max(0, 400 - placed.height / 2));
            EXPECT_NE(placed.width, 400);
        }
        if (!c.kept && !c.centred) {
            EXPECT_NE(placed.x, 100);
        }
    }
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_INSPECTOR_POS"), vc_String(L""));
    {
        zel_InspectorInfo inspector;
        inspector.open(pump);
        inspector.move(VFrame{30, 40, 350, 500});
        EXPECT_EQ(inspector.close(), 0) << "without a tree dialog the kit may destroy it";
    }
    EXPECT_EQ(userValue(L"LAST_INSPECTOR_POS"), "30;40;350;500");
}

TEST_F(InspectorDialogTest, TheCellEditingMessageAnswersTheEditingMark)
{
    zel_InspectorInfo inspector;
    inspector.open(pump);
    EXPECT_EQ(inspector.userMessage(zel_InspectorInfo::kCellEditingMessage, 0, 0), 0);
    zel_TableView::Inspector& hooks = inspector;
    hooks.editingBegan();
    EXPECT_EQ(inspector.userMessage(28929, 0, 0), 1);
    EXPECT_EQ(inspector.userMessage(28930, 0, 0), 0);
    hooks.editingEnded();
    EXPECT_EQ(inspector.userMessage(28929, 0, 0), 0);
}

TEST_F(InspectorDialogTest, TheTreeDialogTogglesItsInspectorAndDeletesItWithTheShownObject)
{
    label("INSPECTORZEL-PUMP", "PUMP_HEAD");
    zel_TreeDialog tree;
    ASSERT_TRUE(tree.prepare(pump));
    tree.toggleInspector();
    auto* inspector = dynamic_cast<zel_InspectorInfo*>(tree.inspector());
    ASSERT_NE(inspector, nullptr);
    EXPECT_FALSE(inspector->isHidden());
    EXPECT_EQ(inspector->shownObject(), tree.selectedObject());
    EXPECT_EQ(inspector->close(), 1) << "the tree dialog keeps it, hidden";
    EXPECT_TRUE(inspector->isHidden());
    EXPECT_EQ(tree.inspector(), inspector);

    // A hidden inspector ignores notices.
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    vc_DeleteAction gone(inspector->shownObject());
    deletes.append(&gone);
    EXPECT_FALSE(zel_InspectorInfo::notifyObjectsChanged(inspector, links, changes, created, deletes));
    EXPECT_EQ(tree.inspector(), inspector);

    tree.toggleInspector();
    ASSERT_FALSE(inspector->isHidden());
    EXPECT_TRUE(zel_InspectorInfo::notifyObjectsChanged(inspector, links, changes, created, deletes));
    EXPECT_EQ(tree.inspector(), nullptr) << "deleted through its tree dialog";
    deletes.clear();
}

TEST_F(InspectorDialogTest, AChangeNoticeRereadsTheShownValues)
{
    label("INSPECTORZEL-PUMP", "PUMP_HEAD");
    zel_InspectorInfo inspector;
    inspector.open(pump);
    inspector.show();
    pump->setPropertyText(vc_String(L"PUMP_HEAD"), vc_String(L"21"), false);
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    vc_ChangeAction change(pump, "PUMP_HEAD", L"12", L"21", 0);
    changes.append(&change);
    EXPECT_TRUE(zel_InspectorInfo::notifyObjectsChanged(&inspector, links, changes, created, deletes));
    changes.clear();
    ASSERT_EQ(inspector.lines().count(), 1u);
    zel_Property* shown = inspector.lines().at(0)->getProperty(zel_UcString("P_value"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::wstring(shown->value().asWChar()), L"21");
}

}  // namespace inspector_dialog_test_cpp
