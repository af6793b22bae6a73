// The property assignment, the property list and the choice of a default
// object drawn by the Qt presenter on Qt's screenless platform: their lists
// and table are real item views with a row per entry. The pictures are kept
// beside the test program (artefacts/Propertyassignment.png,
// artefacts/Propertylist.png, artefacts/Defaultlist.png).

#include "property_assignment_world.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_PropertyAssignment.h"
#include "zel_PropertyListInfo.h"
#include "zel_SelectObjectInfo.h"
#include "zel_TableView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace property_assignment_dialogs_qt_test_cpp {

class PropertyAssignmentQtTest : public propertyassignmenttest::PropertyAssignmentWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        PropertyAssignmentWorld::SetUp();
        infotest::qtApplication();
        const std::filesystem::path root = std::filesystem::path(infotest::layerLayouts()).parent_path().parent_path();
        const std::filesystem::path english = root / "app" / "lang" / "ENGLISH.lng";
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        PropertyAssignmentWorld::TearDown();
    }
    int itemRows(VWindow* control) { return capture.itemRows(control); }
    void whenShown(const char* name, const std::function<void(zel_InfoObject&)>& act) { capture.whenShown(name, act); }
    void expectPicture() const { capture.expectPicture(); }

    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
};

TEST_F(PropertyAssignmentQtTest, TheAssignmentListsAreItemViews)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryOf(pump, {"NAME,P_name,1"});
    int systemRows = -1, graphicRows = -1, directionRows = -1, assignedRows = -1;
    std::size_t systemCount = 0, graphicCount = 0;
    whenShown("Propertyassignment.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_PropertyAssignment&>(shown);
        core.chooseRow(dialog.systemList()->handle(), 1);
        core.chooseRow(dialog.graphicList()->handle(), 1);
        core.click(dialog.findControl(L"assignbutton")->handle());
        QApplication::processEvents();
        systemRows = itemRows(dialog.systemList());
        graphicRows = itemRows(dialog.graphicList());
        directionRows = itemRows(dialog.directionList());
        assignedRows = itemRows(dialog.assignedList());
        systemCount = dialog.systemTexts().size();
        graphicCount = dialog.graphicTexts().size();
    });
    zel_PropertyAssignment dialog;
    ASSERT_TRUE(dialog.edit(handle.get(), pump, nullptr));
    EXPECT_EQ(systemRows, int(systemCount));
    EXPECT_EQ(graphicRows, int(graphicCount));
    EXPECT_EQ(directionRows, 4);
    EXPECT_EQ(assignedRows, 2);
    expectPicture();
}

TEST_F(PropertyAssignmentQtTest, ThePropertyListIsAnItemView)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    int rows = -1;
    std::uint32_t count = 0;
    whenShown("Propertylist.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_PropertyListInfo&>(shown);
        rows = itemRows(dialog.tableView());
        count = dialog.properties().count();
    });
    zel_PropertyListInfo dialog;
    dialog.chooseProperty(pump);
    EXPECT_GT(count, 0u);
    EXPECT_EQ(rows, int(count));
    expectPicture();
}

TEST_F(PropertyAssignmentQtTest, TheDefaultObjectsAreATable)
{
    vc_Collection<zel_PropertyObject> defaults;
    for (const wchar_t* name : {L"Pump A", L"Pump B", L"Pump C"}) {
        zel_WorldObject* pattern = object("ZEL-PUMP");
        pattern->setName(zel_UcString(name));
        defaults.append(pattern);
    }
    int rows = -1;
    whenShown("Defaultlist.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_SelectObjectInfo&>(shown);
        rows = itemRows(dialog.tableView());
    });
    zel_SelectObjectInfo dialog;
    EXPECT_EQ(dialog.chooseObject(&defaults, zel_TokenString("P_name:P_type", ":")).count(), 0u);
    EXPECT_EQ(rows, 3);
    expectPicture();
}

}  // namespace property_assignment_dialogs_qt_test_cpp
