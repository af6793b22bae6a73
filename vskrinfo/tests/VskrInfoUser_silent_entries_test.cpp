// The entries of the information program that used to end without a word
// (the reason, when there was one, only in the error file): each is taken
// as a user takes it, through the program's own start-up over the demo
// project, and must either do its work or say in a box why it cannot. Where
// the demo ships what an entry works on (the property check's rule file, a
// report template), the entry is walked with those files too and must do
// its work.

#include "VskrInfoUser_walk.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "SqliteCatalog.h"
#include "VskrInfoDemo.h"
#include "VskrInfoDemoFiles.h"
#include "gi_SelectStartObjectDialog.h"
#include "giu_ReportUtil.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_NamedContainer.h"
#include "ow_User.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_BinData.h"
#include "zel_CatalogueSelector.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Project.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_WorldObject.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vskrinfo_user_silent_entries_test {

using namespace vskrinfo_user;

std::function<std::string()> dialog(const char* layout)
{
    return [layout] { return std::string("dialog:") + layout; };
}
std::function<std::string()> event(std::string what)
{
    return [what] { return what; };
}
// A box whose text is the key's text, then (when given) the lines of more.
std::function<std::string()> boxOf(const wchar_t* key, std::function<std::string()> more = nullptr)
{
    return [key, more] { return "box:" + utf8(shown(key)) + (more ? more() : std::string()); };
}
// A box whose text begins as the key's text.
std::function<std::string()> boxBeginningAs(const wchar_t* key)
{
    return [key] { return "box:" + utf8(shown(key)) + "*"; };
}

Case popup(const char* name, Via via, const wchar_t* entry, std::function<std::string()> expected)
{
    Case c;
    c.name = name;
    c.via = via;
    c.popupChoice = entry;
    c.expected = std::move(expected);
    return c;
}
template <class Change>
Case with(Case c, Change change)
{
    change(c);
    return c;
}

std::string native(const std::filesystem::path& path)
{
    return path.string();
}

// The table below the tree as the user sees it, and the object of a row.
QTableView* tableOf(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    QWidget* widget = tree != nullptr ? vskrinfo_test::widgetOf(tree->tableView()) : nullptr;
    auto* table = qobject_cast<QTableView*>(widget);
    if (table == nullptr && widget != nullptr)
        table = widget->findChild<QTableView*>();
    return table;
}
zel_PropertyObject* tableRowObject(World& world, int row)
{
    zel_MdiTreeDialog* tree = world.tree();
    return tree != nullptr && tree->tableView() != nullptr ? tree->tableView()->rowObject(row) : nullptr;
}
std::string valueOf(zel_PropertyObject* object, const wchar_t* property)
{
    return object != nullptr ? object->getPropertyValue(property).copyAsUTF8() : std::string("(no object)");
}
// A left click on a row of the table, as the window system gives it.
void clickTableRow(World& world, int row)
{
    QTableView* table = tableOf(world);
    if (table == nullptr || table->model() == nullptr || table->model()->rowCount() <= row)
        return;
    const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
    QWidget* viewport = table->viewport();
    const QPointF local(at);
    const QPointF global(viewport->mapToGlobal(at));
    QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                          Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                          Qt::NoButton, Qt::NoModifier));
}

// The folder the program keeps its temporary files in.
std::string temporaryFolder()
{
    return std::filesystem::path(win::ToNativePath(vc_Environment::tempPath().wstr())).string();
}

// The report files in the test's temporary folder: how many, how many of
// them empty, and the text of the last one read.
struct ReportFiles {
    int all = 0;
    int empty = 0;
    std::string text;
};
ReportFiles reportFiles()
{
    ReportFiles files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder(), error)) {
        if (entry.path().extension() != ".rtf")
            continue;
        ++files.all;
        std::ifstream in(entry.path(), std::ios::binary);
        files.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        files.empty += files.text.empty() ? 1 : 0;
    }
    return files;
}

class SilentEntriesTest : public vskrinfo_test::InfoProgramTest {
protected:
    void SetUp() override
    {
        InfoProgramTest::SetUp();
        std::filesystem::create_directories(configFolder());
        std::filesystem::create_directories(reportFolder());
        std::filesystem::create_directories(dir.file("tmp"));
        // The report menus read the template folders once per process.
        giu_ReportUtil::forgetTemplateFolders();
    }
    void TearDown() override
    {
        giu_ReportUtil::forgetTemplateFolders();
        InfoProgramTest::TearDown();
    }
    std::filesystem::path configFolder() const { return dir.file("cfg"); }
    std::filesystem::path reportFolder() const { return dir.file("report"); }

    // The Edit menu offers the clipboards' windows.
    wintest::ScopedEnv showClipboard{"SF_SHOWCLIPBOARD", "ON"};
    // The catalogue version check is offered (Extra > Start CVC).
    wintest::ScopedEnv cvc{"CVC_ACTIVE", "ON"};
    // The configuration and report folders of the run, empty unless a test
    // ships the demo's files there.
    wintest::ScopedEnv globalConfig{"GLOBAL_CFG_PATH", dir.file("cfg")};
    wintest::ScopedEnv siteConfig{"CONFIG_PATH", std::nullopt};
    wintest::ScopedEnv reports{"REPORT_PATH", dir.file("report")};
    // The temporary files of the run, and a viewer that cannot start.
    wintest::ScopedEnv temporary{"TEMP_PATH", dir.file("tmp")};
    wintest::ScopedEnv viewer{"RTF_VIEWER", dir.file("no such viewer")};

    void expectAll(const std::vector<Case>& cases)
    {
        const std::string folder = dir.file("out");
        std::filesystem::create_directories(folder);
        UserWalk walker(cases, folder);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        const int exitCode = vskrinfo::runProgram(argc, argv, walker.observer());
        ui::Core::instance().reset();
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(walker.reachedMainView);
        EXPECT_FALSE(walker.late);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Result& r = walker.results[i];
            std::printf("[ case     ] %-4s %s -- saw: %s%s%s\n", r.passed ? "ok" : "FAIL", cases[i].name,
                        r.seen.c_str(), r.why.empty() ? "" : " -- ", r.why.c_str());
            EXPECT_TRUE(r.passed) << cases[i].name << ": " << r.why << " (saw: " << r.seen << ")";
        }
    }
};

// Without a dictionary, rule files, a check configuration or report
// templates, each entry says what is missing and where it was looked for.
TEST_F(SilentEntriesTest, WithoutWhatTheyWorkOnTheEntriesSayWhatIsMissingAndWhere)
{
    makeDemo(12);
    const std::string config = native(configFolder());
    const std::string reportsAt = native(reportFolder());
    expectAll({
        // The translation dialog offers no dictionary; OK is refused with
        // the folder the dictionaries are looked for in.
        with(menu("Extra > Translate objects, OK without a dictionary", {L"MENU_EXTRA", L"MENU_TRANSLATEOBJECTS"},
                  boxOf(L"INFO_TRANSLATION_NODICTIONARYFOUND", [config] { return "\n" + config; })),
             [](Case& c) { c.confirm = true; }),
        menu("Extra > Check properties, no rule files", {L"MENU_EXTRA", L"MENU_PROPERTYCHECK"},
             boxOf(L"INFO_PROPERTYCHECK_NORULEFILES", [config] { return "\n" + config; })),
        // The demo project names no check configuration.
        menu("Extra > Start CVC, no check configuration", {L"MENU_EXTRA", L"MENU_STARTCCC"},
             boxOf(L"INFO_CVC_NOCONFIGURATION")),
        menu("File > Reports, no templates", {L"MENU_FILE", L"MENU_REPORTS"},
             [] { return "submenu:" + utf8(shown(L"MENU_NO_REPORT_TEMPLATES")); }),
        menu("File > Reports > No report templates", {L"MENU_FILE", L"MENU_REPORTS", L"MENU_NO_REPORT_TEMPLATES"},
             boxOf(L"INFO_NO_REPORT_TEMPLATES", [reportsAt] { return "\n" + reportsAt; })),
        // The user's clipboard of the database opens in a tree window of its own.
        with(menu("Edit > Show clipboard > Database clipboard",
                  {L"MENU_EDIT", L"MENU_SHOWCLIPBOARD", L"MENU_SHOWDBCLIPBOARD"}, nullptr),
             [](Case& c) {
                 c.effect = [](World& w) {
                     return w.treeWindows() > w.treeWindowsBefore ? std::string() : "no window on the clipboard";
                 };
             }),
        // The Aucotec export without its definition file: after the folder
        // (cancelled), the box names the file it looked for.
        menu("File > Export > Aucotec export, no definitions", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_AUCOEXPORT"},
             [config] {
                 const std::string text = utf8(shown(L"INFO_AUCOTEC_NO_EXPORT_TYPES"));
                 return "box:" + text.substr(0, text.find("%s")) + config + "/standard.aif*";
             }),
        // The object manager's detail view of a default object without a
        // picture of its own: the enlarged slide the demo ships for it.
        with(menu("Tree > Object manager (single), Detail view", {L"MENU_TREE", L"MENU_OBJECTMANAGERSINGLE"},
                  [] { return std::string("dialog:Slidezoom"); }),
             [](Case& c) { c.dialogButtons = {L"zoomslide"}; }),
        // The object popups' Reports submenus say the same.
        popup("Tree popup > Reports, no templates", Via::TreeContext, L"MENU_REPORTS",
              [] { return "popup:" + utf8(shown(L"MENU_NO_REPORT_TEMPLATES")); }),
        popup("Table popup > Reports, no templates", Via::TableContext, L"MENU_REPORTS",
              [] { return "popup:" + utf8(shown(L"MENU_NO_REPORT_TEMPLATES")); }),
    });
}

// The findings of the property check: the rows of the result table, ""
// when it shows at least one; what is wrong otherwise.
std::string findingsShown(zel_InfoObject& dialog)
{
    auto* findings = dynamic_cast<zel_PropertyCheckDialog*>(&dialog);
    if (findings == nullptr) {
        // The choice of the rule files: every file is marked, then OK.
        if (VWindow* all = dialog.findControl(vc_String(L"allbutton")))
            ui::Core::instance().click(all->handle());
        return "the findings were not shown";
    }
    zel_TableView* table = findings->tableView();
    return table != nullptr && table->rowCount() > 0 ? std::string() : "the findings table is empty";
}

// The Aucotec exchange's folder and definitions belong to the project they
// were chosen for: after File > Open project database the next export asks
// for the folder again and reads "standard.aif" again, so a definition file
// changed meanwhile counts.
TEST_F(SilentEntriesTest, OpeningAProjectSetsTheAucotecExchangeUpAnew)
{
    makeDemo(12);
    const std::filesystem::path definitions = configFolder() / "standard.aif";
    std::ofstream(definitions) << "AUCOEXPOZEL-AAAA;NAME;first.txt\n";
    const std::string exchange = dir.file("exchange");
    std::filesystem::create_directories(exchange);
    // The folder typed into the folder dialog, then OK.
    const auto typeTheFolder = [exchange](World&, zel_InfoObject& dialog) {
        auto* field = qobject_cast<QLineEdit*>(vskrinfo_test::widgetOf(dialog.findControl(vc_String(L"folder"))));
        QWidget* ok = dialog.okButton() != nullptr ? vskrinfo_test::widgetOf(dialog.okButton()) : nullptr;
        if (field == nullptr || !field->isVisible() || ok == nullptr)
            return false;
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(exchange));
        QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        return true;
    };
    // The export's answer names the types of the definitions it read.
    const auto told = [](const char* types) {
        return [types](World& world) -> std::string {
            const std::string text = utf8(shown(L"INFO_AUCOTEC_NOTHING_TO_EXPORT"));
            const std::string wanted = "box:" + text.substr(0, text.find("%s")) + types;
            for (const std::string& e : world.seen->events)
                if (e.rfind(wanted, 0) == 0)
                    return std::string();
            return "no box naming the types " + std::string(types);
        };
    };
    expectAll({
        with(menu("File > Export > Aucotec: the folder is asked for",
                  {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_AUCOEXPORT"}, dialog("SelectFolder")),
             [&](Case& c) {
                 c.inDialog = typeTheFolder;
                 c.effect = told("ZEL-AAAA");
             }),
        // The same project's exchange keeps its folder and definitions.
        with(menu("File > Export > Aucotec again: the folder is kept",
                  {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_AUCOEXPORT"},
                  [] {
                      const std::string text = utf8(shown(L"INFO_AUCOTEC_NOTHING_TO_EXPORT"));
                      return "box:" + text.substr(0, text.find("%s")) + "*";
                  }),
             [&](Case& c) {
                 c.before = [definitions](World&) {
                     std::ofstream(definitions) << "AUCOEXPOZEL-BBBB;NAME;second.txt\n";
                 };
                 c.effect = told("ZEL-AAAA");
             }),
        with(menu("File > Open project database: the demo again", {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"},
                  dialog("SelectStartObject")),
             [](Case& c) { c.confirm = true; }),
        with(menu("File > Export > Aucotec in the opened project: asked and read anew",
                  {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_AUCOEXPORT"}, dialog("SelectFolder")),
             [&](Case& c) {
                 c.inDialog = typeTheFolder;
                 c.effect = told("ZEL-BBBB");
             }),
    });
}

// With the demo's rule file and report template the entries do their work.
TEST_F(SilentEntriesTest, WithTheDemosFilesTheEntriesDoTheirWork)
{
    ASSERT_EQ(vskrinfo::provideDemoCheckRules(), 1);
    EXPECT_EQ(vskrinfo::provideDemoCheckRules(), 0) << "a rule file that is there stays";
    ASSERT_EQ(vskrinfo::provideDemoReportTemplate(), 1);
    EXPECT_EQ(vskrinfo::provideDemoReportTemplate(), 0) << "a template that is there stays";
    makeDemo(12);
    const std::string entry = vskrinfo::kDemoReportTemplate;
    static const std::wstring entryKey(entry.begin(), entry.end());

    Case check = menu("Extra > Check properties, the demo's rules", {L"MENU_EXTRA", L"MENU_PROPERTYCHECK"},
                      dialog("Tabelleallgemein"));
    check.confirm = true;
    check.inside = findingsShown;
    check.effect = [](World& world) { return world.inside; };

    // The template's entry asks for the report's file and options; cancelled,
    // nothing is made.
    Case report = menu("File > Reports > Object sheet, cancelled", {L"MENU_FILE", L"MENU_REPORTS", entryKey.c_str()},
                       dialog("ReportFile"));
    report.effect = [](World&) {
        const ReportFiles files = reportFiles();
        return files.all == 0 ? std::string() : std::to_string(files.all) + " report files after a cancel";
    };
    // Confirmed, the sheet is written for the window's object (the project)
    // under the name the options proposed (the report is not stored in the
    // project: into the temporary folder) and handed to the viewer; one that
    // cannot start is said in a box naming the file.
    static std::string pickedName;
    Case made = with(report, [](Case& c) {
        c.name = "File > Reports > Object sheet, confirmed";
        c.confirm = true;
        c.expected = [] {
            return "box:" + utf8(shown(L"ERROR_NOVIEWER")) + "\n" + utf8(shown(L"TEXT_FILE_WRITTEN_TO")) + " " +
                   temporaryFolder() + "/Sheet_*";
        };
        c.before = [](World& world) {
            zel_MdiTreeDialog* tree = world.tree();
            pickedName = valueOf(tree != nullptr ? tree->rootObject() : nullptr, L"P_name");
        };
        c.effect = [](World&) {
            const ReportFiles files = reportFiles();
            if (files.all != 1 || files.empty != 0)
                return std::to_string(files.all) + " report files, " + std::to_string(files.empty) + " empty";
            if (files.text.find("Object sheet") == std::string::npos ||
                files.text.find("Name: " + pickedName + "\\par") == std::string::npos ||
                files.text.find('$') != std::string::npos)
                return "the report is not the sheet of '" + pickedName + "': " + files.text;
            return std::string();
        };
    });
    expectAll({
        menu("File > Reports, the demo's template", {L"MENU_FILE", L"MENU_REPORTS"}, event("submenu:" + entry)),
        check,
        report,
        made,
    });
}

// Report options, the pointer moved as the user moves it: over the help
// line at the bottom left, which switches to the hint state and says that
// there is no hint (it showed an empty box), then over the file name line,
// whose help the help line shows.
TEST_F(SilentEntriesTest, ReportOptionsHelpLineNeverShowsAnEmptyBox)
{
    ASSERT_EQ(vskrinfo::provideDemoReportTemplate(), 1);
    makeDemo(12);
    const std::string entry = vskrinfo::kDemoReportTemplate;
    static const std::wstring entryKey(entry.begin(), entry.end());
    Case report = menu("File > Reports > Object sheet: the pointer over the help line, then over the file name",
                       {L"MENU_FILE", L"MENU_REPORTS", entryKey.c_str()}, dialog("ReportFile"));
    report.inside = [kept = std::make_shared<std::optional<std::string>>()](zel_InfoObject& dialog) -> std::string {
        if (kept->has_value())
            return **kept;
        const auto pointTo = [](VWindow* control) {
            QWidget* widget = vskrinfo_test::widgetOf(control);
            if (widget == nullptr || !widget->isVisible())
                return false;
            const QPoint at = widget->rect().center();
            QTest::mouseMove(widget, at);
            // The enter event a window system sends with the move (Qt's
            // screenless platform sends none).
            const QPointF local(at);
            QEnterEvent enter(local, local, QPointF(widget->mapToGlobal(at)));
            QApplication::sendEvent(widget, &enter);
            QApplication::processEvents();
            return true;
        };
        const auto shownText = [](VWindow* control) {
            auto* label = qobject_cast<QLabel*>(vskrinfo_test::widgetOf(control));
            return label != nullptr && label->isVisible() ? label->text() : QStringLiteral("(not shown)");
        };
        std::string wrong;
        if (!pointTo(dialog.helpControl()))
            wrong = "no help line";
        else if (const QString hint = shownText(dialog.hintBox()); hint != shown(L"H_NOHINT"))
            wrong = "the hint state shows '" + utf8(hint) + "'";
        else if (!pointTo(dialog.findControl(vc_String(L"filename"))))
            wrong = "no file name line";
        else if (const QString help = shownText(dialog.helpControl()); help != shown(L"HELP_REPORTFILENAME"))
            wrong = "the help line shows '" + utf8(help) + "' over the file name";
        *kept = wrong;
        return wrong;
    };
    report.effect = [](World& world) { return world.inside; };
    expectAll({report});
}

// A template whose document cannot be read: the report is refused in a box
// that names the document, and no empty report file stays behind.
TEST_F(SilentEntriesTest, AReportThatCannotBeMadeSaysWhyAndLeavesNoFile)
{
    ASSERT_EQ(vskrinfo::provideDemoReportTemplate(), 1);
    const std::filesystem::path folder = reportFolder() / vskrinfo::kDemoReportTemplate;
    const std::filesystem::path document = folder / "sheet.rtf";
    std::filesystem::remove(document);
    makeDemo(12);
    const std::string entry = vskrinfo::kDemoReportTemplate;
    static const std::wstring entryKey(entry.begin(), entry.end());
    Case refused = menu("File > Reports > Object sheet, its document is missing",
                        {L"MENU_FILE", L"MENU_REPORTS", entryKey.c_str()}, nullptr);
    refused.confirm = true;
    const std::string named = native(document);
    refused.expected = [named] {
        vc_String why;
        why.format(zel_LangInterface::langStr(vc_String(L"ERROR_REPORT_TEMPLATE_UNREADABLE")).wstr().c_str(),
                   vc_String(named.c_str()).wstr().c_str());
        return "box:" + why.copyAsUTF8();
    };
    refused.effect = [](World&) {
        const ReportFiles files = reportFiles();
        return files.all == 0 ? std::string() : std::to_string(files.all) + " report files stay behind";
    };
    expectAll({refused});
}

// Take data from...: the user is told what to click; the click on another
// row then hands that row's data to the chosen one.
TEST_F(SilentEntriesTest, TakeDataFromPromptsThePickAndTakesTheClickedObjectsData)
{
    makeDemo(12);
    static std::string sourceDescription;
    Case begin =
        popup("Table popup > Take data from...", Via::TableContext, L"MENU_DATAFROM", boxOf(L"INFO_DATAFROM_PICK"));
    begin.before = [](World& world) {
        sourceDescription = valueOf(tableRowObject(world, 1), L"P_DESCRIPTION");
        world.numberBefore = valueOf(tableRowObject(world, 0), L"P_DESCRIPTION") == sourceDescription ? 1 : 0;
    };
    begin.effect = [](World& world) {
        return world.numberBefore == 0 ? std::string() : "the first two rows have the same description already";
    };
    // The click on the second row; objects of two types are confirmed.
    Case pick;
    pick.name = "Table: the click on the second row";
    pick.via = Via::Run;
    pick.answer = L"TEXT_YES";
    pick.run = [](World& world) { clickTableRow(world, 1); };
    pick.effect = [](World& world) {
        const std::string now = valueOf(tableRowObject(world, 0), L"P_DESCRIPTION");
        if (now != sourceDescription)
            return "the first row's description is '" + now + "', not the clicked row's '" + sourceDescription + "'";
        return zel_tableTransferMode() == 0 ? std::string() : std::string("the pick goes on after the transfer");
    };
    Case treeBegin =
        popup("Tree popup > Take data from...", Via::TreeContext, L"MENU_DATAFROM", boxOf(L"INFO_DATAFROM_PICK"));
    Case escape;
    escape.name = "Tree: Esc ends the pick";
    escape.via = Via::Key;
    escape.key = Qt::Key_Escape;
    escape.effect = [](World&) {
        return zel_TreeView::dragState() == zel_TreeView::Idle && zel_tableTransferMode() == 0
                   ? std::string()
                   : "the pick goes on (tree " + std::to_string(zel_TreeView::dragState()) + ", table " +
                         std::to_string(zel_tableTransferMode()) + ")";
    };
    expectAll({begin, pick, treeBegin, escape,
               popup("Table popup > Hand data to...", Via::TableContext, L"MENU_DATATO", boxOf(L"INFO_DATATO_PICK")),
               with(escape, [](Case& c) { c.name = "Tree: Esc ends the hand-over"; })});
}

// Take data from... between two rows that both have components: the
// question whether the target's components are replaced is closed without a
// choice, and nothing changes (neither the values nor the components).
TEST_F(SilentEntriesTest, AComponentsQuestionClosedWithoutAChoiceChangesNothing)
{
    makeDemo(12);
    static std::string targetDescription;
    static zel_PropertyObject* ownPart = nullptr;
    Case begin =
        popup("Table popup > Take data from...", Via::TableContext, L"MENU_DATAFROM", boxOf(L"INFO_DATAFROM_PICK"));
    begin.before = [](World& world) {
        zel_PropertyObject* target = tableRowObject(world, 0);
        zel_PropertyObject* source = tableRowObject(world, 1);
        world.numberBefore = 0;
        if (target == nullptr || source == nullptr)
            return;
        // Each row gets a component of its own.
        for (zel_PropertyObject* owner : {target, source}) {
            auto* part = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-MOTR"), 2);
            part->setName(zel_UcString(owner == target ? L"Own motor" : L"Source motor"));
            if (owner->addSubObject(part, ow_LinkKind::COMPOSITE))
                ++world.numberBefore;
            if (owner == target)
                ownPart = part;
        }
        targetDescription = valueOf(target, L"P_DESCRIPTION");
        if (targetDescription == valueOf(source, L"P_DESCRIPTION"))
            world.numberBefore = 0;
    };
    begin.effect = [](World& world) {
        return world.numberBefore == 2 ? std::string() : "the two rows did not get components of their own";
    };
    Case pick;
    pick.name = "Table: the click on the second row, the components question closed";
    pick.via = Via::Run;
    pick.answer = L"TEXT_YES";   // objects of two types: confirmed
    pick.otherAnswer = nullptr;  // the components question: closed
    pick.run = [](World& world) { clickTableRow(world, 1); };
    pick.effect = [](World& world) {
        // The question came, and nothing was tried after it was closed.
        const std::string question = "box:" + utf8(shown(L"TEXT_DATATOFROM_COMPONENTS_DETECTED"));
        bool asked = false;
        for (const std::string& e : world.seen != nullptr ? world.seen->events : std::vector<std::string>()) {
            if (e == question)
                asked = true;
            else if (asked && e.rfind("box:", 0) == 0)
                return "after the closed question: " + e;
        }
        if (!asked)
            return std::string("the components question was not asked");
        zel_PropertyObject* target = tableRowObject(world, 0);
        const std::string now = valueOf(target, L"P_DESCRIPTION");
        if (now != targetDescription)
            return "the first row's description is '" + now + "', not its own '" + targetDescription + "'";
        vc_Collection<zel_PropertyObject> parts;
        if (target != nullptr)
            target->collectSubObjects(parts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        if (parts.count() != 1 || parts.at(0) != ownPart)
            return std::string("the first row's components were replaced");
        return std::string();
    };
    expectAll({begin, pick});
}

// What each step of a case that takes several in one dialog shows: the
// events after its "step:<path>" marker up to the next, the dialog's own
// sight and the popups aside, must hold one that the pattern meets (a '*'
// at the end: one that begins so).
using StepShows = std::vector<std::pair<std::string, std::string>>;
std::function<std::string(World&)> eachStepShows(std::string ownDialog, StepShows shows)
{
    return [ownDialog, shows](World& world) -> std::string {
        if (world.seen == nullptr)
            return "nothing seen";
        std::vector<std::pair<std::string, std::vector<std::string>>> after;
        for (const std::string& e : world.seen->events) {
            if (e.rfind("step:", 0) == 0)
                after.push_back({e.substr(5), {}});
            else if (!after.empty() && e != "dialog:" + ownDialog && e.rfind("popup:", 0) != 0)
                after.back().second.push_back(e);
        }
        std::string wrong;
        for (const auto& [step, pattern] : shows) {
            const std::vector<std::string>* events = nullptr;
            for (const auto& [taken, seen] : after)
                if (taken == step)
                    events = &seen;
            if (events == nullptr) {
                wrong += "'" + step + "' was not taken; ";
                continue;
            }
            bool met = false;
            std::string all;
            for (const std::string& e : *events) {
                all += (all.empty() ? "" : ", ") + e;
                met = met || (!pattern.empty() && pattern.back() == '*'
                                  ? e.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0
                                  : e == pattern);
            }
            if (!met)
                wrong += "'" + step + "' did not show " + pattern + " (it showed: " + (all.empty() ? "nothing" : all) +
                         "); ";
        }
        return wrong;
    };
}

// The start dialog opened from the File menu, a right click on the demo
// project's row, and the popup's entries taken one after the other.
Case startDialogSteps(const char* name, std::vector<std::vector<std::wstring>> paths, StepShows shows)
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"};
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
        if (start == nullptr || UserWalk::pickTheDemo(start) == nullptr)
            return false;
        QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
        const QPoint at = view->visualRect(view->currentIndex()).center();
        QCoreApplication::postEvent(
            view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at)));
        return true;
    };
    c.dialogPopupPaths = std::move(paths);
    c.expected = [] { return std::string("step:*"); };
    c.stepShows = shows;
    c.effect = eachStepShows("SelectStartObject", std::move(shows));
    return c;
}
std::string stepName(const std::vector<const wchar_t*>& keys)
{
    std::string path;
    for (const wchar_t* key : keys)
        path += (path.empty() ? "" : " > ") + utf8(plain(shown(key)));
    return path;
}

// The entries of the start dialog's popup on the demo project, which holds
// no documents and whose clipboard is empty: each does its work or says
// why it cannot.
TEST_F(SilentEntriesTest, TheStartDialogsEntriesOnTheDemoProjectDoTheirWorkOrSayWhy)
{
    makeDemo(12);
    const std::wstring edit =
        QString(plain(shown(L"TEXT_EDIT"))).replace(QStringLiteral("%s"), QStringLiteral("Project")).toStdWString();
    const std::string noDocuments = "box:" + utf8(shown(L"INFO_NO_DOCUMENT_FILES"));
    // The demo's user may not delete projects: a cut, which deletes, is refused.
    const std::string noDeleteRight =
        "box:" + utf8(shown(L"SYSWARNING_NO_DELETE_RIGHT")) + " " + utf8(shown(L"Project"));
    expectAll({startDialogSteps("start dialog: the project's popup entries",
                                {{edit},
                                 {L"MENU_ADD_DOCU_GRP"},
                                 {L"MENU_WRITEFILE"},
                                 {L"MENU_WRITEFILEREADONLY"},
                                 {L"MENU_READFILE"},
                                 {L"MENU_PASTE"},
                                 {L"MENU_CUT"}},
                                {{utf8(QString::fromStdWString(edit)), "dialog:ZElProject"},
                                 {stepName({L"MENU_ADD_DOCU_GRP"}), "dialog:ZElHTObject"},
                                 {stepName({L"MENU_WRITEFILE"}), noDocuments},
                                 {stepName({L"MENU_WRITEFILEREADONLY"}), noDocuments},
                                 {stepName({L"MENU_READFILE"}), noDocuments},
                                 {stepName({L"MENU_PASTE"}), "box:" + utf8(shown(L"INFO_CLIPBOARD_EMPTY"))},
                                 {stepName({L"MENU_CUT"}), noDeleteRight}})});
}

// The project's sub-objects of the type (the tree window's root).
std::vector<zel_PropertyObject*> projectSubsOfType(World& world, const char* type)
{
    std::vector<zel_PropertyObject*> found;
    zel_PropertyObject* project = world.tree() != nullptr ? world.tree()->rootObject() : nullptr;
    if (project == nullptr)
        return found;
    vc_Collection<zel_PropertyObject> subs;
    project->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (std::string(subs.at(i)->type().asChar()) == type)
            found.push_back(subs.at(i));
    return found;
}

// In insert mode the user clicks the project's row, then ends insert mode
// with Esc: the project holds one object of the type more, and the tree
// shows it below the project.
Case clickTheProjectToInsert(const char* name, const char* type)
{
    static std::vector<zel_PropertyObject*> before;
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.before = [type](World& world) { before = projectSubsOfType(world, type); };
    c.run = [](World& world) {
        QTreeView* view = world.treeView();
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return;
        const QModelIndex project = view->model()->index(0, 0);
        const QPointF at(view->visualRect(project).center());
        QWidget* viewport = view->viewport();
        const QPointF global(viewport->mapToGlobal(at));
        QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                              Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                              Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    };
    c.effect = [type](World& world) -> std::string {
        const std::vector<zel_PropertyObject*> now = projectSubsOfType(world, type);
        if (now.size() != before.size() + 1)
            return "objects of " + std::string(type) + " below the project: " + std::to_string(before.size()) + " -> " +
                   std::to_string(now.size());
        zel_PropertyObject* made = nullptr;
        for (zel_PropertyObject* object : now)
            if (std::find(before.begin(), before.end(), object) == before.end())
                made = object;
        const QString madeName = QString::fromWCharArray(made->name().asWChar());
        bool shown = false;
        for (const QString& text : world.projectRowTexts())
            shown = shown || (!madeName.isEmpty() && text.contains(madeName));
        if (!shown)
            return "the tree does not show the new object '" + utf8(madeName) +
                   "' below the project: " + utf8(world.projectRowTexts().join(QStringLiteral("|")));
        return zel_TreeView::dragState() == zel_TreeView::Idle ? std::string() : std::string("insert mode stayed");
    };
    return c;
}

// The object manager's Insert and the catalogue's OK start insert mode: the
// user is told to click the owner, and the click places the object, which
// the tree then shows.
TEST_F(SilentEntriesTest, InsertModeTellsTheUserToClickTheOwnerAndTheTreeShowsTheNewObject)
{
    makeDemo(12);
    const auto insertMode = [](World&) {
        return zel_TreeView::dragState() == zel_TreeView::Insert ? std::string() : "insert mode did not start";
    };
    Case manager = menu("Tree > Object manager (single), Insert", {L"MENU_TREE", L"MENU_OBJECTMANAGERSINGLE"},
                        boxOf(L"INFO_INSERT_PICK"));
    manager.dialogButton = L"insertonlysymbol";
    manager.effect = insertMode;
    Case selector = menu("Tree > Selector, OK on the first article", {L"MENU_TREE", L"MENU_SELECTORSINGLE"},
                         boxOf(L"INFO_INSERT_PICK"));
    selector.confirm = true;
    selector.effect = insertMode;
    expectAll({manager,
               clickTheProjectToInsert("Tree: the click on the project places the manager's object",
                                       vskrinfo::kDemoDefaultType),
               selector, clickTheProjectToInsert("Tree: the click on the project places the article", "ZEL-PUMP")});
}

// What a document holds in the database, read as it is there.
struct StoredContents : ow_Document {
    using ow_Document::contents;
};

// The XML import of a database from the start dialog's popup on the host: the
// database is made, and the document the file describes is made from its
// template and read into the database by the document utility, which the
// program's start-up installs (the disk file goes once the content is safe).
TEST_F(SilentEntriesTest, TheXmlImportReadsTheDocumentsItMakesIntoTheDatabase)
{
    makeDemo(2);
    // The user may create databases (the import makes one).
    {
        db->openSession();
        const vc_String system = db->systemDbName();
        ASSERT_TRUE(db->isConnected(system) || db->connectDatabase(system));
        PLinkVstr users = PClassObject<ow_User>::Pointer()->select(system.asChar(), 1, PPredicate());
        ASSERT_GT(users.size(), 0u);
        for (std::size_t i = 0; i < users.size(); ++i)
            if (auto* user = users[i].as<ow_User>())
                user->setPropertyText(vc_String(L"CREATEDATABASE"), vc_String(L"1"), false);
        db->commit();
        db->closeSession(true);
    }
    wintest::ScopedEnv creation("AUTO_DB_CREATION", "1");
    // The schema a new database gets is the one the demo ships (no
    // SCHEMA_FILE: the installation root's).
    const std::filesystem::path templates = dir.file("templates");
    std::filesystem::create_directories(templates);
    std::ofstream(templates / "sheet.txt") << "from the template";
    wintest::ScopedEnv templateFolder("PAT_PATH", templates.string() + "/");
    std::filesystem::create_directories(dir.file("out"));
    std::ofstream(dir.file("out") + "/plant.xml")
        << "<DATABASE name=\"xmlplant.prj\"><PROJECT name=\"XmlPlant\" mainpath=\"xmlplant\">"
           "<FILE type=\"ZEL-REPO\" template=\"sheet.txt\">datasheet.txt</FILE></PROJECT></DATABASE>";
    Case c;
    c.name = "start dialog: the host's popup > Import database from XML";
    c.via = Via::Menu;
    c.path = {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"};
    c.fileName = "plant.xml";
    // The database's name as the import proposes it, from the file.
    c.acceptText = true;
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
        QTreeView* view = start != nullptr ? vskrinfo_test::treeViewOf(start->tree()) : nullptr;
        if (view == nullptr || !view->isVisible() || view->model() == nullptr || view->model()->rowCount() == 0)
            return false;
        // The host is the domain's first row.
        const QModelIndex domain = view->model()->index(0, 0);
        if (!view->isExpanded(domain))
            view->expand(domain);
        const QModelIndex host = view->model()->index(0, 0, domain);
        if (!host.isValid())
            return false;
        view->setCurrentIndex(host);
        const QPoint at = view->visualRect(host).center();
        QCoreApplication::postEvent(
            view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at)));
        return true;
    };
    c.dialogPopupPaths = {{L"IMPORT_DB_FROM_XML"}};
    c.expected = [] { return std::string("step:*"); };
    c.effect = [](World&) -> std::string {
        ow_Database& db = *getDatabaseMgr()->getDatabase();
        const vc_String name(L"xmlplant.prj");
        if (!db.databaseExists(name))
            return "no database xmlplant.prj was made";
        if (!db.isConnected(name) && !db.connectDatabase(name))
            return "the new database does not connect";
        std::string wrong = "no document in the new database";
        PLinkVstr documents = PClassObject<ow_Document>::Pointer()->select(name.asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < documents.size(); ++i) {
            auto* document = documents[i].as<ow_Document>();
            if (document == nullptr ||
                std::wstring(document->filePath().asWChar()).find(L"datasheet") == std::wstring::npos)
                continue;
            if (!document->hasNoFile())
                wrong = "the document's file was not read into the database";
            else if (std::filesystem::exists(win::ToOsPath(document->filePath().asWChar())))
                wrong = "the disk file stayed although its content is in the database: " +
                        win::ToOsPath(document->filePath().asWChar());
            else if (zel_BinData* stored = static_cast<StoredContents*>(document)->contents();
                     stored == nullptr ||
                     std::string(stored->data(), std::size_t(stored->size())) != "from the template")
                wrong = "the stored content is not the template's";
            else
                wrong.clear();
        }
        db.disconnectDatabase(name);
        return wrong;
    };
    expectAll({c});
}

// Restore from archive on the start dialog's host row: with an archive path
// and a request whose archive folder holds no ZIP file, the entry is enabled
// for a user with the right to restore, the restore checks and unpacks, and
// the user is told that the database file could not be unpacked; the request
// stays for a later try.
// Every user of the demo may restore from archives.
template <class Database>
void allowRestoring(Database& db)
{
    db.openSession();
    const vc_String system = db.systemDbName();
    ASSERT_TRUE(db.isConnected(system) || db.connectDatabase(system));
    PLinkVstr users = PClassObject<ow_User>::Pointer()->select(system.asChar(), 1, PPredicate());
    ASSERT_GT(users.size(), 0u);
    for (std::size_t i = 0; i < users.size(); ++i)
        if (auto* user = users[i].as<ow_User>())
            user->setPropertyText(vc_String(L"DBARCHIVIMP"), vc_String(L"1"), false);
    db.commit();
    db.closeSession(true);
}

// The start dialog's host row, right clicked, and its "Restore from archive".
Case restoreFromTheHostRow(const char* name)
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"};
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
        QTreeView* view = start != nullptr ? vskrinfo_test::treeViewOf(start->tree()) : nullptr;
        if (view == nullptr || !view->isVisible() || view->model() == nullptr || view->model()->rowCount() == 0)
            return false;
        const QModelIndex domain = view->model()->index(0, 0);
        if (!view->isExpanded(domain))
            view->expand(domain);
        const QModelIndex host = view->model()->index(0, 0, domain);
        if (!host.isValid())
            return false;
        view->setCurrentIndex(host);
        const QPoint at = view->visualRect(host).center();
        QCoreApplication::postEvent(
            view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at)));
        return true;
    };
    c.dialogPopupPaths = {{L"RESTORE_FROM_ARCHIV"}};
    return c;
}

// The entry is offered and then does its work or says why not; the request
// stays in its file either way.
std::function<std::string(World&)> requestKeptIn(const std::string& requests)
{
    return [requests](World& world) -> std::string {
        if (world.seen != nullptr && world.seen->has("greyed"))
            return "greyed for a user with the right to restore";
        std::ifstream kept(requests);
        std::string line;
        std::getline(kept, line);
        return line == "lost.prj@host" ? std::string() : "the request was taken out: \"" + line + "\"";
    };
}

TEST_F(SilentEntriesTest, ARestoreWhoseArchiveCannotBeUnpackedSaysSo)
{
    makeDemo(2);
    allowRestoring(*db);
    const std::string archive = dir.file("archive");
    std::filesystem::create_directories(archive + "/lost.prj");
    rewriteIni("[QBR_ARCHIVE]\nArchivPath=" + archive + "\n");
    const std::string requests = dir.file("tmp") + "/RestoreFromArchiv.txt";
    std::ofstream(requests) << "lost.prj@host\n";
    std::filesystem::permissions(requests, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Case c = restoreFromTheHostRow("start dialog: the host's popup > Restore from archive, no ZIP file");
    c.expected = [] { return "box:" + utf8(shown(L"ERR_FAILED_TO_UNZIP_DB_FILE")) + "*"; };
    c.effect = requestKeptIn(requests);
    expectAll({c});
}

// A request file other users may change is not read (it could lead the
// restore anywhere), and the user is told which file and why rather than
// seeing the offered entry do nothing.
TEST_F(SilentEntriesTest, ARestoreRequestOthersMayChangeIsRefusedWithABox)
{
    makeDemo(2);
    allowRestoring(*db);
    const std::string archive = dir.file("archive");
    std::filesystem::create_directories(archive + "/lost.prj");
    rewriteIni("[QBR_ARCHIVE]\nArchivPath=" + archive + "\n");
    const std::string requests = dir.file("tmp") + "/RestoreFromArchiv.txt";
    std::ofstream(requests) << "lost.prj@host\n";
    namespace fs = std::filesystem;
    fs::permissions(requests, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
    Case c = restoreFromTheHostRow("start dialog: the host's popup > Restore from archive, a group-writable request");
    c.expected = [requests] {
        return "box:" +
               utf8(shown(L"ERR_RESTORE_REQUEST_WRITABLE_BY_OTHERS")
                        .replace(QStringLiteral("%s"), QString::fromStdString(vskrinfo_test::inMessage(requests))));
    };
    c.effect = requestKeptIn(requests);
    expectAll({c});
}

// The user's paste container of the project's database (type "CTN-PASTE",
// named after the user), or null.
ow_NamedContainer* pasteContainerOf(World& world)
{
    zel_PropertyObject* project = world.tree() != nullptr ? world.tree()->rootObject() : nullptr;
    if (project == nullptr)
        return nullptr;
    const PLinkVstr found =
        PClassObject<ow_NamedContainer>::Pointer()->select(project->databaseName().asAsciiChar(), 1, PPredicate());
    for (std::size_t i = 0; i < found.size(); ++i) {
        auto* container = static_cast<ow_NamedContainer*>(found[i].get());
        if (container != nullptr && std::string(container->type().asChar()) == "CTN-PASTE" &&
            std::wstring(container->name().asWChar()) == vc_Environment::userName().wstr())
            return container;
    }
    return nullptr;
}

// With the paste container switched on, an object the user inserts from the
// object manager is pasted by the paste command, whose container keeps it
// for the user.
TEST_F(SilentEntriesTest, WithThePasteContainerTheInsertedObjectIsKeptInTheUsersContainer)
{
    wintest::ScopedEnv pasteContainer("PASTECONTAINER", "ON");
    makeDemo(12);
    Case manager = menu("Tree > Object manager (single), Insert", {L"MENU_TREE", L"MENU_OBJECTMANAGERSINGLE"},
                        boxOf(L"INFO_INSERT_PICK"));
    manager.dialogButton = L"insertonlysymbol";
    Case click = clickTheProjectToInsert("Tree: the click on the project places the manager's object",
                                         vskrinfo::kDemoDefaultType);
    const auto placed = click.effect;
    click.effect = [placed](World& world) -> std::string {
        const std::string shown = placed(world);
        if (!shown.empty())
            return shown;
        ow_NamedContainer* container = pasteContainerOf(world);
        if (container == nullptr)
            return "no paste container of the user";
        vc_Collection<zel_PropertyObject> kept;
        container->collectObjects(kept);
        for (zel_PropertyObject* made : projectSubsOfType(world, vskrinfo::kDemoDefaultType))
            for (std::uint32_t i = 0; i < kept.count(); ++i)
                if (kept.at(i) == made)
                    return "";
        return "the user's paste container holds " + std::to_string(kept.count()) + " objects, not the new one";
    };
    expectAll({manager, click});
}

// The catalogue check from Extra > Start CVC, as a project that names its
// check configuration meets it: the table of the objects to check, and its
// start button writing each object's state against the catalogue the
// program installs (the same stamp, another stamp, no entry).
TEST_F(SilentEntriesTest, StartCvcChecksTheProjectsObjectsAgainstTheCatalogue)
{
    makeDemo(12);
    const std::wstring stamp = L"2026-03-01 00:00:00";
    struct Checked {
        const wchar_t* guid;
        const wchar_t* ownStamp;
        bool inCatalogue;
        const char* status;
    };
    const std::vector<Checked> checked = {{L"CHECK-SAME", stamp.c_str(), true, "ACTUAL"},
                                          {L"CHECK-OLDER", L"2025-01-01 00:00:00", true, "NOT_ACTUAL"},
                                          {L"CHECK-NONE", stamp.c_str(), false, "NOT_AVAILABLE"}};
    std::vector<std::wstring> types;
    {
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_EQ(projects.size(), 1u);
        auto* project = projects[0].as<zel_Project>();
        ASSERT_NE(project, nullptr);
        project->setPropertyText(vc_String(L"CVC_CONFIGFILE"), vc_String(L"DEMOCHECK"), false);
        vc_Collection<zel_PropertyObject> subs;
        project->collectSubObjectsDeep(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList(), 0);
        std::size_t next = 0;
        for (std::uint32_t i = 0; i < subs.count() && next < checked.size(); ++i) {
            zel_PropertyObject* object = subs.at(i);
            const std::string type = object->type().asChar();
            if (type == "ZEL-PLNT" || type == "ZEL-AREA")
                continue;
            const Checked& c = checked[next++];
            object->setPropertyText(vc_String(L"CATALOG_ID"), vc_String(L"DEMO"), false);
            object->setPropertyText(vc_String(L"CATALOG_GUID"), vc_String(c.guid), false);
            object->setPropertyText(vc_String(L"CATALOG_TIMESTAMP"), vc_String(c.ownStamp), false);
            object->setPropertyText(vc_String(L"OBJECT_STATUS"), vc_String(L"ASSIGNED"), false);
            types.push_back(vc_String(type.c_str()).wstr());
        }
        ASSERT_EQ(types.size(), checked.size()) << "the demo has too few plant objects";
        projects.release();
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }
    {
        SqliteCatalog catalogue(zel_CatalogueSelector::catalogueFile().copyAsUTF8(), SqliteCatalog::Mode::Update);
        ASSERT_TRUE(catalogue.isOpen());
        for (std::size_t i = 0; i < checked.size(); ++i)
            if (checked[i].inCatalogue) {
                ASSERT_NE(catalogue.addEntry(L"DEMO", types[i],
                                             {{L"CATALOG_GUID", checked[i].guid}, {L"CATALOG_TIMESTAMP", stamp}}),
                          0);
            }
    }
    // The configuration names the types the check looks at.
    std::filesystem::create_directories(configFolder() / "qbr-ccc");
    {
        std::ofstream configuration(configFolder() / "qbr-ccc" / "DEMOCHECK.CCC");
        for (const std::wstring& type : types)
            configuration << vc_String(type.c_str()).copyAsUTF8() << "\n";
    }
    // The user asked for the check's own table.
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_TABLE_DIALOG"), vc_String(L"1"));
    Case c = menu("Extra > Start CVC, the check table's Start", {L"MENU_EXTRA", L"MENU_STARTCCC"}, dialog("CvcTable"));
    c.dialogButtons = {L"cvcstart"};
    c.effect = [checked](World&) -> std::string {
        PLinkVstr all = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
        std::string wrong;
        for (const Checked& one : checked) {
            zel_PropertyObject* found = nullptr;
            for (std::size_t i = 0; i < all.size() && found == nullptr; ++i)
                if (auto* object = all[i].as<zel_WorldObject>();
                    object != nullptr && object->getPropertyValue(L"CATALOG_GUID").wstr() == one.guid)
                    found = object;
            const std::string guid = vc_String(one.guid).copyAsUTF8();
            if (found == nullptr) {
                wrong += guid + ": not found; ";
                continue;
            }
            if (valueOf(found, L"OBJECT_STATUS") != one.status)
                wrong += guid + ": status " + valueOf(found, L"OBJECT_STATUS") + "; ";
            if (valueOf(found, L"OBJECT_CHK_NAME").empty() || valueOf(found, L"OBJECT_CHK_DATE").empty())
                wrong += guid + ": no check name or date; ";
        }
        all.release();
        return wrong;
    };
    expectAll({c});
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_TABLE_DIALOG"), vc_String(L""));
}

}  // namespace vskrinfo_user_silent_entries_test
