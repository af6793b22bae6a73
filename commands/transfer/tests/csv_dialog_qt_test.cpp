// The data verification dialog drawn by the Qt presenter on Qt's screenless
// platform, handed out by the main view and run by the CSV import: the grid
// in a real table with a row per imported line, a double click that keeps
// the database value, OK that imports the rest; cancel imports nothing. The
// picture (data_verification.png) is kept beside the test program.
#include "electric_test_world.h"
#include "info_test_support.h"
#include "win_test_support.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "ow_accessData.h"
#include "ui_Core.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include "cmd_ExportTableData.h"
#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "zel_CSVImport.h"
#include "zel_DataVerificationDialog.h"

#include <QAbstractItemView>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace csv_dialog_qt_test {

// The main view's own dialog; the three-button question answers "review".
class OwnDialogView : public zel_InfoManager {
public:
    int messageBoxButtons(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int) override
    {
        return 1;
    }
    int infoBox(const wchar_t*, const wchar_t*, const zel_MessageArgs&) override { return 1; }
};

// Two pumps of the project with a description, a count and a length.
class DataVerificationQtTest : public electrictest::ElectricTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        ElectricTest::SetUp();
        ui::Core::instance().reset();
        std::filesystem::create_directories(dir.file("tmp"));
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        define("DESCRIPTION", 0);
        define("COUNT", 1);
        P1 = make("ZEL-PUMP", L"PUMP-1");
        set(P1, "DESCRIPTION", L"Pump 1");
        set(P1, "COUNT", L"-5");
        P2 = make("ZEL-PUMP", L"PUMP-2");
        set(P2, "DESCRIPTION", L"=SUM(A1)");
        set(P2, "COUNT", L"3");
        ow_GlobalContext::instance().setCurrentProject(project, false);
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        infotest::qtApplication();
        core.setPresenter(&presenter);
        core.useRealTime(true);
        giu_GuiContext::instance().setMainView(&own);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        core.useRealTime(false);
        core.setPresenter(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ui::Core::instance().reset();
        ElectricTest::TearDown();
    }
    void define(const char* name, int dataType)
    {
        const vc_String database = db->definitionDbName();
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(database);
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String("ZEL-PUMP"));
        db->setDefaultDatabase(previous);
        definition->setDataType(dataType);
        EXPECT_TRUE(db->accessData(database)->propertyManager->addDefinition(definition)) << name;
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    // Exports the pumps, edits the first pump's description and count, and
    // imports the file with the review.
    void importEdited()
    {
        const std::vector<std::wstring> names{L"P_loid", L"DESCRIPTION", L"COUNT"};
        cmd_ExportTableData exporter;
        exporter.setUp(vc_String(file("pumps.csv").c_str()), std::vector<zel_PropertyObject*>{P1, P2}, names, names, 0);
        exporter.run();
        std::string text = wintest::readBytes(file("pumps.csv"));
        text.replace(text.find("\"'Pump 1\""), 9, "'Pump one");
        text.replace(text.find("'-5"), 3, "-6");
        wintest::writeBytes(file("pumps.csv"), text);
        zel_CSVImport command;
        command.setFileName(vc_String(file("pumps.csv").c_str()));
        command.run();
    }

    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
    OwnDialogView own;
    zel_WorldObject* P1 = nullptr;
    zel_WorldObject* P2 = nullptr;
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
