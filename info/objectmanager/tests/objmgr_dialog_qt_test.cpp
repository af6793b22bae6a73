// The object manager drawn by the Qt presenter on Qt's screenless platform:
// the trade and type lists, the library tabs and the table of default
// objects are real widgets with the rows of the dialog's lists, and the
// slides of the table's page show. The picture is kept beside the test
// program (artefacts/Object-Manager.png).

#include "objmgr_world.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_TableView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace objmgr_dialog_qt_test_cpp {

class ObjectManagerQtTest : public objmgrtest::ObjectManagerWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        ObjectManagerWorld::SetUp();
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        ObjectManagerWorld::TearDown();
    }
    // The entries of the combo box that draws the control; -1 when none does.
    int comboEntries(VWindow* control)
    {
        QWidget* widget = control != nullptr ? presenter.widget(control->handle()) : nullptr;
        auto* box = qobject_cast<QComboBox*>(widget);
        if (box == nullptr && widget != nullptr)
            box = widget->findChild<QComboBox*>();
        return box != nullptr ? box->count() : -1;
    }

    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
};

TEST_F(ObjectManagerQtTest, TheObjectManagerShowsItsListsAsWidgets)
{
    for (int i = 1; i <= 7; ++i)
        item("ZEL-PUMP", (L"Pump " + std::to_wstring(i)).c_str(), L"Centrifugal", 1, i);
    item("ZEL-PUMP", L"Pump 8", L"Screw", 1, 0);
    item("ZEL-VALV", L"Valve 1", L"Gate", 2, 3);
    int rows = -1;
    int trades = -1;
    int types = -1;
    capture.whenShown("Object-Manager.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_NewObjectManagerInfo&>(shown);
        rows = capture.itemRows(dialog.table());
        trades = comboEntries(dialog.findControl(vc_String(L"combobox1")));
        types = comboEntries(dialog.findControl(vc_String(L"combobox2")));
    });
    objmgrtest::ScriptedObjectManager dialog;
    dialog.open(zel_String("ZEL-PUMP"));
    EXPECT_EQ(rows, 7) << "the top ten of the pump as an item view";
    EXPECT_EQ(trades, 10);
    EXPECT_EQ(types, 2);
    capture.expectPicture();
}

}  // namespace objmgr_dialog_qt_test_cpp
