// The data verification dialog drawn by the Qt presenter on Qt's screenless
// platform, handed out by the main view and run by the CSV import: the grid
// in a real table with a row per imported line, a double click that keeps
// the database value, OK that imports the rest; cancel imports nothing. The
// picture (data_verification.png) is kept beside the test program.
#include "csv_world.h"

#include "cmd_ExportTableData.h"
#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "zel_CSVImport.h"
#include "zel_DataVerificationDialog.h"

#include <QAbstractItemView>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace csv_dialog_qt_test {

using namespace csvtest;

// The main view's own dialog, the questions still scripted.
class OwnDialogView : public ScriptedView {
public:
    void* newDataVerificationDialog() override { return zel_InfoManager::newDataVerificationDialog(); }
    void deleteDataVerificationDialog(void* dialog) override { zel_InfoManager::deleteDataVerificationDialog(dialog); }
};

class DataVerificationQtTest : public CsvWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        CsvWorld::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        infotest::qtApplication();
        core.setPresenter(&presenter);
        core.useRealTime(true);
        giu_GuiContext::instance().setMainView(&own);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(&view);
        core.useRealTime(false);
        core.setPresenter(nullptr);
        CsvWorld::TearDown();
    }
    // Exports the pumps, edits the first pump's description and count, and
    // imports the file with the review.
    void importEdited()
    {
        const std::vector<std::wstring> names{L"P_loid", L"DESCRIPTION", L"COUNT", L"LENGTH"};
        cmd_ExportTableData exporter;
        exporter.setUp(vc_String(file("pumps.csv").c_str()), std::vector<zel_PropertyObject*>{P1, P2}, names, names,
                       0);
        exporter.run();
        std::string text = wintest::readBytes(file("pumps.csv"));
        text.replace(text.find("\"'Pump 1\""), 9, "'Pump one");
        text.replace(text.find("'-5"), 3, "-6");
        wintest::writeBytes(file("pumps.csv"), text);
        own.buttons.push_back(1);
        zel_CSVImport command;
        command.setFileName(vc_String(file("pumps.csv").c_str()));
        command.run();
    }

    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
    OwnDialogView own;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(DataVerificationQtTest, KeptCellStaysAndTheOtherChangeIsImported)
{
    int rows = -1;
    std::wstring changedText;
    capture.whenShown("data_verification.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_DataVerificationDialog&>(shown);
        rows = capture.itemRows(dialog.grid());
        changedText = dialog.cellText(0, 1);
        // Keep the count of the first pump: its third column.
        EXPECT_TRUE(dialog.toggleCell(0, 2));
        EXPECT_FALSE(dialog.toggleCell(0, 0)) << "the key column cannot be switched";
        core.click(dialog.okButton()->handle());
    });
    importEdited();
    capture.expectPicture();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(changedText, L"Pump one  \u2190  Pump 1");
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump one");
    EXPECT_EQ(valueOf(P1, "COUNT"), L"-5");
}

TEST_F(DataVerificationQtTest, CancelImportsNothing)
{
    capture.whenShown("data_verification_cancel.png", [](zel_InfoObject&) {});
    importEdited();
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump 1");
    EXPECT_EQ(valueOf(P1, "COUNT"), L"-5");
}

}  // namespace csv_dialog_qt_test
