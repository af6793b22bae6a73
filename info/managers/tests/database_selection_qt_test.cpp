// The database selection drawn by the Qt presenter on Qt's screenless
// platform: the table is a real item view with one row per offered
// database. The picture is kept beside the test program
// (artefacts/Databaseselection.png).

#include "info_test_support.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_SelectDbInfo.h"
#include "zel_TableView.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace database_selection_qt_test_cpp {

class DbSelectQtTest : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        for (const char* database : {"alpha.prj", "beta.prj", "gamma.prj", "stock.art"})
            makeDatabase(database);
        core.setPresenter(&presenter);
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        InfoTest::TearDown();
    }

    ui::QtPresenter presenter{core};
    infotest::DialogCapture shot{presenter, core};
};

TEST_F(DbSelectQtTest, TheDatabasesOfTheKindAreRowsOfARealTable)
{
    int rows = -1;
    shot.whenShown("Databaseselection.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_SelectDbInfo&>(shown);
        rows = shot.itemRows(dialog.tableView());
    });
    zel_SelectDbInfo dialog(nullptr);
    dialog.selectDatabase(vc_String(L"prj"), true);
    EXPECT_EQ(rows, 3);
    shot.expectPicture();
}

}  // namespace database_selection_qt_test_cpp
