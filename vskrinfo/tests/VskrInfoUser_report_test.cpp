// A report made from a tree row's popup in the running information program
// (started as its main starts it, on Qt's screenless platform, over the
// demo with its report template "Object sheet"): the report goes where the
// user chose it in the report options, under the chosen name, and the
// notice that no viewer could start is no error.

#include "VskrInfoUser_steps.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfoDemoFiles.h"
#include "giu_ReportFileDialog.h"
#include "giu_ReportUtil.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "owu_VskrAddIns.h"
#include "win_path.h"
#include "zel_TreeView.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace vskrinfo_user_report_test {

using vskrinfo_test::widgetOf;
using namespace vskrinfo_user_steps;

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The texts of the buttons a window shows, an empty one as "(empty)".
std::vector<std::string> buttonTexts(QWidget& window)
{
    std::vector<std::string> texts;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible())
            texts.push_back(button->text().isEmpty() ? "(empty)" : button->text().toStdString());
    return texts;
}

bool hasEmpty(const std::vector<std::string>& texts)
{
    return std::find(texts.begin(), texts.end(), "(empty)") != texts.end();
}

class InfoReportTest : public vskrinfo_test::InfoProgramTest {
protected:
    void SetUp() override
    {
        InfoProgramTest::SetUp();
        std::filesystem::create_directories(dir.file("report"));
        std::filesystem::create_directories(dir.file("tmp"));
        std::filesystem::create_directories(dir.file("chosen"));
        // The report menus read the template folders once per process.
        giu_ReportUtil::forgetTemplateFolders();
    }
    void TearDown() override
    {
        giu_ReportUtil::forgetTemplateFolders();
        InfoProgramTest::TearDown();
    }
    wintest::ScopedEnv reports{"REPORT_PATH", dir.file("report")};
    wintest::ScopedEnv temporary{"TEMP_PATH", dir.file("tmp")};
    // A viewer that cannot start.
    wintest::ScopedEnv viewer{"RTF_VIEWER", dir.file("no such viewer")};
};

// Tree popup > Reports > Object sheet: the report options show only
// labelled buttons; "Choose..." picks a folder and a name, which OK keeps;
// the sheet is written there, and the notice that no viewer starts names
// the file in an information box.
TEST_F(InfoReportTest, TheObjectSheetGoesUnderTheChosenNameIntoTheChosenFolder)
{
    ASSERT_EQ(vskrinfo::provideDemoReportTemplate(), 1);
    makeDemo(12);
    vskrinfo_test::RoadWalker walker("report_chosen");
    zel_MdiTreeDialog* tree = nullptr;
    const std::filesystem::path chosen = std::filesystem::path(dir.file("chosen")) / "My sheet.rtf";
    const QString entry = QString::fromUtf8(vskrinfo::kDemoReportTemplate);
    bool reportsFound = false;
    bool sheetFound = false;
    std::string pickedName;
    std::vector<std::string> dialogButtons;
    QString proposed;
    bool chooserShown = false;
    QString lineAfterChoice;
    std::string boxTitle;
    std::string boxText;
    std::vector<std::string> boxButtons;
    StepWalk steps({
        {"the picked tree row's popup",
         [&](zel_TableView&, QTableView&) {
             QTreeView* view = tree != nullptr ? vskrinfo_test::treeViewOf(tree->treeView()) : nullptr;
             if (view == nullptr || !view->currentIndex().isValid() || tree->currentObject() == nullptr)
                 return false;
             pickedName = vc_String(tree->currentObject()->name().asWChar()).copyAsUTF8();
             const QPoint at = view->visualRect(view->currentIndex()).center();
             QCoreApplication::postEvent(view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                                                 view->viewport()->mapToGlobal(at)));
             return true;
         }},
        {"Reports", [&](zel_TableView&, QTableView&) { return pickPopupEntry(shown(L"MENU_REPORTS"), reportsFound); }},
        {"Object sheet",
         [&](zel_TableView&, QTableView&) {
             // The submenu, once it is the menu open.
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             if (menu == nullptr)
                 return false;
             bool there = false;
             for (QAction* action : menu->actions())
                 there = there || action->text().remove(QLatin1Char('&')) == entry;
             return there && pickPopupEntry(entry, sheetFound);
         }},
        {"the report options, Choose...",
         [&](zel_TableView&, QTableView&) {
             auto* dialog = dynamic_cast<giu_ReportFileDialog*>(VNotifier::instance().modalTop());
             QWidget* shownDialog = dialog != nullptr ? widgetOf(dialog->loadedDialog()) : nullptr;
             if (shownDialog == nullptr || !shownDialog->isVisible())
                 return false;
             dialogButtons = buttonTexts(*shownDialog);
             proposed = qobject_cast<QLineEdit*>(widgetOf(dialog->findControl(vc_String(L"filename"))))->text();
             auto* choose = qobject_cast<QAbstractButton*>(widgetOf(dialog->findControl(vc_String(L"choosefile"))));
             if (choose == nullptr)
                 return true;
             QTimer::singleShot(0, choose, [choose] { QTest::mouseClick(choose, Qt::LeftButton); });
             return true;
         }},
        {"the file chooser, the chosen file in it",
         [&](zel_TableView&, QTableView&) {
             QFileDialog* chooser = vskrinfo_test::openFileChooser();
             if (chooser == nullptr)
                 return false;
             chooserShown = true;
             if (!vskrinfo_test::fileChooserTakes(*chooser, QString::fromStdString(chosen.string())))
                 return false;
             QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
             return true;
         }},
        {"the chosen file in the options, OK",
         [&](zel_TableView&, QTableView&) {
             auto* dialog = dynamic_cast<giu_ReportFileDialog*>(VNotifier::instance().modalTop());
             if (dialog == nullptr)
                 return false;
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (qobject_cast<QFileDialog*>(top) != nullptr && top->isVisible())
                     return false;
             lineAfterChoice = qobject_cast<QLineEdit*>(widgetOf(dialog->findControl(vc_String(L"filename"))))->text();
             // The chooser is hidden before its answer reaches the options:
             // the line is given the moment (the step ends unmet when it
             // never changes).
             if (lineAfterChoice == proposed)
                 return false;
             auto* ok = qobject_cast<QAbstractButton*>(widgetOf(dialog->okButton()));
             QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
             return true;
         }},
        {"the notice",
         [&](zel_TableView&, QTableView&) {
             QMessageBox* box = openBox();
             if (box == nullptr)
                 return false;
             boxTitle = box->windowTitle().toStdString();
             boxText = box->text().toStdString();
             boxButtons = buttonTexts(*box);
             box->accept();
             return true;
         }},
    });
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) {
        tree = &window;
        return steps.walk(window);
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(steps.stoppedAt, "");
    ASSERT_TRUE(reportsFound) << "the tree row's popup offers Reports";
    ASSERT_TRUE(sheetFound) << "Reports offers the demo's template";
    EXPECT_EQ(proposed.toStdString(), "Sheet_" + pickedName + ".rtf") << "the options propose the template's name";
    EXPECT_FALSE(dialogButtons.empty());
    EXPECT_FALSE(hasEmpty(dialogButtons)) << "every button of the options says what it does";
    ASSERT_TRUE(chooserShown) << "Choose... shows the file chooser";
    EXPECT_EQ(lineAfterChoice.toStdString(), chosen.string()) << "the chosen file stands in the options";
    ASSERT_TRUE(std::filesystem::exists(chosen)) << "the sheet is written where the user chose";
    const std::string sheet = readFile(chosen);
    EXPECT_NE(sheet.find("Name: " + pickedName + "\\par"), std::string::npos) << sheet;
    EXPECT_EQ(boxTitle, shown(L"lt1431").toStdString()) << "the report was made: a notice, no error";
    EXPECT_EQ(boxText,
              (shown(L"ERROR_NOVIEWER") + "\n" + shown(L"TEXT_FILE_WRITTEN_TO")).toStdString() + " " + chosen.string());
    EXPECT_FALSE(hasEmpty(boxButtons)) << "the notice's button says what it does";
    std::error_code error;
    int inTemporary = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir.file("tmp"), error))
        inTemporary += file.path().extension() == ".rtf" ? 1 : 0;
    EXPECT_EQ(inTemporary, 0) << "no report file in the temporary folder besides";
}

// The text a UTF-16 block holds up to its zero character.
std::wstring blockText(const std::string& bytes)
{
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

// Tree popup > Reports > a template that names an add-in, stored as a
// document: the report starts the add-in of the configuration, which finds
// who runs it and the report's object in its shared-memory block; the file
// lies in the project and a report document of the project names it.
TEST_F(InfoReportTest, AReportStartsItsAddInWithTheReportsObject)
{
    makeDemo(12);
    const std::string templateFolder = dir.file("report") + "/Addin sheet";
    std::filesystem::create_directories(templateFolder);
    std::ofstream(templateFolder + "/sheet.rtf") << "{\\rtf1\\ansi\\deff0 Name: $P_name$\\par\n}\n";
    std::ofstream(templateFolder + "/start.tpl") << "NAME=Addin sheet\nAPP_TEMPLATE=sheet.rtf\nAPP_EXTENTION=rtf\n"
                                                    "APP_PRAEFIX=Addin_\nEXECUTE_ADDIN_START_SINGLE=Reader\n";
    // The add-in copies its block; its name is this process's, since the
    // block is named by the program and tests run side by side.
    const std::string program = "reader_" + std::to_string(::getpid()) + ".sh";
    std::string upper = program;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string copied = dir.file("block.bin");
    std::ofstream(dir.file(program)) << "#!/bin/sh\ncp \"/dev/shm/Local\\" << upper << "\" \"" << copied << "\"\n";
    std::filesystem::permissions(dir.file(program), std::filesystem::perms::owner_all);
    rewriteIni("[AddIns]\nReader\n[Reader]\nMENU=MENU_REPORTS\nEXE=" + dir.file(program) +
               "\nSTARTOBJECTS=tree\nWAIT=1\n");
    // The add-ins are read once per process and kept: read for this test,
    // they go with it.
    struct ForgetAddIns {
        ForgetAddIns() { owu_VskrAddIns::forgetAddIns(); }
        ~ForgetAddIns() { owu_VskrAddIns::forgetAddIns(); }
    } forget;

    vskrinfo_test::RoadWalker walker("report_addin");
    zel_MdiTreeDialog* tree = nullptr;
    std::wstring reportedLoid;
    bool reportsFound = false;
    bool entryFound = false;
    bool storeTicked = false;
    StepWalk steps({
        {"the picked tree row's popup",
         [&](zel_TableView&, QTableView&) {
             QTreeView* view = tree != nullptr ? vskrinfo_test::treeViewOf(tree->treeView()) : nullptr;
             if (view == nullptr || !view->currentIndex().isValid() || tree->currentObject() == nullptr)
                 return false;
             ow_Database* database = getDatabaseMgr()->getDatabase();
             if (database != nullptr)
                 reportedLoid = vc_String(database->loidText(tree->currentObject()).asChar()).wstr();
             const QPoint at = view->visualRect(view->currentIndex()).center();
             QCoreApplication::postEvent(view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                                                 view->viewport()->mapToGlobal(at)));
             return true;
         }},
        {"Reports", [&](zel_TableView&, QTableView&) { return pickPopupEntry(shown(L"MENU_REPORTS"), reportsFound); }},
        {"Addin sheet",
         [&](zel_TableView&, QTableView&) {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             if (menu == nullptr)
                 return false;
             bool there = false;
             for (QAction* action : menu->actions())
                 there = there || action->text().remove(QLatin1Char('&')) == QStringLiteral("Addin sheet");
             return there && pickPopupEntry(QStringLiteral("Addin sheet"), entryFound);
         }},
        {"the report options, OK",
         [&](zel_TableView&, QTableView&) {
             auto* dialog = dynamic_cast<giu_ReportFileDialog*>(VNotifier::instance().modalTop());
             QWidget* shownDialog = dialog != nullptr ? widgetOf(dialog->loadedDialog()) : nullptr;
             if (shownDialog == nullptr || !shownDialog->isVisible())
                 return false;
             // Stored as a document of the project.
             auto* store = qobject_cast<QAbstractButton*>(widgetOf(dialog->findControl(vc_String(L"createdocument"))));
             if (store == nullptr)
                 return false;
             if (!store->isChecked())
                 QTest::mouseClick(store, Qt::LeftButton);
             storeTicked = store->isChecked();
             auto* ok = qobject_cast<QAbstractButton*>(widgetOf(dialog->okButton()));
             QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
             return true;
         }},
        {"the notice",
         [&](zel_TableView&, QTableView&) {
             QMessageBox* box = openBox();
             if (box == nullptr)
                 return false;
             box->accept();
             return true;
         }},
    });
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) {
        tree = &window;
        return steps.walk(window);
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(steps.stoppedAt, "");
    ASSERT_TRUE(entryFound) << "Reports offers the template";
    ASSERT_FALSE(reportedLoid.empty());
    const std::wstring block = blockText(readFile(copied));
    const std::wstring separator = L"\u00a7$%";
    const std::wstring tail = separator + L"TREE" + separator;
    const std::size_t at = block.find(tail);
    ASSERT_NE(at, std::wstring::npos) << "the add-in read its block: " << vc_String(block).copyAsUTF8();
    EXPECT_NE(block.find(separator + L"Demo" + separator), std::wstring::npos) << "the project's name";
    EXPECT_EQ(block.substr(at + tail.size()), reportedLoid) << "the report's object by its LOID";

    // Stored as a document, as the options proposed: the file lies in the
    // project folder, and a report document of the project names it.
    std::string made;
    std::error_code error;
    for (const auto& file : std::filesystem::recursive_directory_iterator(dir.path(), error)) {
        const std::string name = file.path().filename().string();
        if (name.rfind("Addin_", 0) == 0 && file.path().extension() == ".rtf")
            made = file.path().string();
    }
    EXPECT_TRUE(storeTicked);
    ASSERT_FALSE(made.empty()) << "the report was written";
    EXPECT_NE(made.rfind(dir.file("tmp"), 0), 0u) << "not a temporary file: " << made;
    EXPECT_NE(readFile(made).find("Name: "), std::string::npos);
    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
    std::vector<std::string> named;
    PLinkVstr documents = PClassObject<ow_Document>::Pointer()->select("demo.prj", 1, PPredicate());
    for (std::size_t i = 0; i < documents.size(); ++i) {
        auto* document = static_cast<ow_Document*>(documents[i].get());
        if (std::string(document->type().asChar()) == "ZEL-REPO")
            named.push_back(win::ToOsPath(win::ToNativePath(document->getPropertyValue(L"P_filename").wstr())));
    }
    db->closeSession(true);
    EXPECT_NE(std::find(named.begin(), named.end(), made), named.end()) << "a report document names the file";
}

}  // namespace vskrinfo_user_report_test
