// The object inspector drawn by the Qt presenter on Qt's screenless
// platform: its sheets above a real item view with one row per property of
// the current sheet. The picture is kept beside the test program
// (artefacts/ObjectEditTable.png).

#include "info_test_support.h"
#include "inspector_test_world.h"

#include "info_qt_application.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_SheetTabLine.h"
#include "zel_TableView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace inspector_dialog_qt_test_cpp {

class InspectorQtTest : public inspectortest::InspectorTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(InspectorQtTest, TheInspectorShowsItsSheetsAndPropertyRows)
{
    infotest::qtApplication();
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    const std::filesystem::path picture = infotest::artefactFolder() / "ObjectEditTable.png";
    std::filesystem::remove(picture);
    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        setModes(L"0", L"1", L"1");
        label("INSPECTORZEL-PUMP", "PUMP_HEAD:PUMP_POWER");
        zel_InspectorInfo inspector;
        inspector.open(pump);
        inspector.show();
        ASSERT_NE(inspector.sheetLine(), nullptr);
        inspector.sheetLine()->selectSheet(2, true, true);
        QApplication::processEvents();
        QWidget* window = presenter.widget(inspector.handle());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(inspector.table(), nullptr);
        QWidget* table = presenter.widget(inspector.table()->handle());
        const bool itemView = table != nullptr && (qobject_cast<QAbstractItemView*>(table) != nullptr ||
                                                   table->findChild<QAbstractItemView*>() != nullptr);
        EXPECT_TRUE(itemView) << "the property table is a real item view";
        EXPECT_EQ(inspector.lines().count(), 3u);
        EXPECT_TRUE(presenter.savePicture(inspector.handle(), picture.wstring()));
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(window->width(), 1280 / 2);
        EXPECT_LE(window->height(), 800);
        inspector.hide();
    }
    core.setPresenter(nullptr);
}

}  // namespace inspector_dialog_qt_test_cpp
