// The entries of the information program that ask the main view for a
// dialog, and those that cannot do their work here: through the program's
// own start-up over the demo project, each taken as a user takes it (the
// menu bar, a right click on a tree row or a table row), with what the
// user then sees and what the entry changed.

#include "VskrInfoUser_run.h"
#include "VskrInfoUser_walk.h"

#include "PClass.h"
#include "PQuery.h"
#include "VskrInfoDemo.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_GraphicEntry.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TreeView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace vskrinfo_user_entries_test {

using namespace vskrinfo_user;

std::function<std::string()> dialog(const char* layout)
{
    return [layout] { return std::string("dialog:") + layout; };
}
std::function<std::string()> boxOf(const wchar_t* key)
{
    return [key] { return "box:" + utf8(shown(key)); };
}
// A box whose text begins as the key's text up to its first argument.
std::function<std::string()> boxBeginningAs(const wchar_t* key)
{
    return [key] {
        const std::string text = utf8(shown(key));
        return "box:" + text.substr(0, text.find('%')) + "*";
    };
}

// A right click on the picked tree row (or the first table row), the
// popup's entry of the key chosen.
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

// The picked tree object as the tree window knows it.
zel_PropertyObject* pickedObject(World& world)
{
    return world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
}
int graphicEntriesOf(zel_PropertyObject* object)
{
    auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (withGraphic == nullptr)
        return -1;
    vc_Collection<zel_GraphicEntry> entries;
    withGraphic->getGraphicEntries(&entries);
    const int n = int(entries.count());
    for (std::uint32_t i = 0; i < entries.count(); ++i)
        delete entries.at(i);
    return n;
}
// The picked object's graphic entries stay as they were (the pick was
// cancelled).
Case keepsTheGraphics(Case c)
{
    c.before = [](World& world) { world.numberBefore = graphicEntriesOf(pickedObject(world)); };
    c.effect = [](World& world) {
        const int now = graphicEntriesOf(pickedObject(world));
        return now == world.numberBefore && now >= 0
                   ? std::string()
                   : "graphic entries " + std::to_string(world.numberBefore) + " -> " + std::to_string(now);
    };
    return c;
}
// The rows below the project stay as they were: the choice in the tree
// dialog was ended with its Quit button.
Case keepsTheTree(Case c)
{
    c.dialogButton = L"quitbutton";
    c.before = [](World& world) { world.numberBefore = int(world.projectRowTexts().size()); };
    c.effect = [](World& world) {
        const int now = int(world.projectRowTexts().size());
        return now == world.numberBefore
                   ? std::string()
                   : "rows below the project " + std::to_string(world.numberBefore) + " -> " + std::to_string(now);
    };
    return c;
}
// The case acts on the project's row.
Case onTheProject(Case c)
{
    c.before = [](World& world) {
        QTreeView* view = world.treeView();
        if (view != nullptr && view->model() != nullptr && view->model()->rowCount() != 0)
            view->setCurrentIndex(view->model()->index(0, 0));
    };
    return c;
}

class EntriesTest : public vskrinfo_user::InfoUserRun {
protected:
    void expectAll(const std::vector<Case>& cases)
    {
        const Walked walked = run(cases);
        EXPECT_EQ(walked.exitCode, 0);
        EXPECT_TRUE(walked.reachedMainView);
        EXPECT_FALSE(walked.late);
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_TRUE(walked.results[i].passed)
                << cases[i].name << ": " << walked.results[i].why << " (saw: " << walked.results[i].seen << ")";
    }
};

// The entries whose dialog the main view gives: each opens the program's
// own dialog, and cancelling it changes nothing.
std::vector<Case> entriesThatAskTheMainViewForADialog()
{
    return {
        keepsTheTree(
            menu("Extra > Add owner from tree", {L"MENU_EXTRA", L"MENU_ASSIGNOWNERBYTREE"}, dialog("Treedialog"))),
        keepsTheTree(popup("Tree popup > Add owner from tree", Via::TreeContext, L"MENU_ASSIGNOWNERBYTREE",
                           dialog("Treedialog"))),
        keepsTheTree(popup("Table popup > Add owner from tree", Via::TableContext, L"MENU_ASSIGNOWNERBYTREE",
                           dialog("Treedialog"))),
    };
}
TEST_F(EntriesTest, TheEntriesThatAskTheMainViewForADialogOpenOne)
{
    makeDemo(12);
    expectAll(entriesThatAskTheMainViewForADialog());
}

// The entries that cannot do their work here, or did it without a trace,
// say so in a box.
std::vector<Case> entriesThatSayWhatTheyDid()
{
    return {
        menu("Extra > Reset copy flag", {L"MENU_EXTRA", L"MENU_RESETCOPYFLAG"}, boxBeginningAs(L"INFO_COPYFLAG_RESET")),
        menu("Extra > Import documents, nothing refers to a document", {L"MENU_EXTRA", L"MENU_IMPORTDOCUMENTS"},
             boxOf(L"INFO_NO_DOCUMENTS_TO_IMPORT")),
        menu("Extra > Settings > Context settings", {L"MENU_EXTRA", L"MENU_SETTINGS", L"MENU_CONTEXTCONFIG"},
             boxOf(L"INFO_NO_CONTEXT_DIALOG")),
        // No default object of the demo's types has a graphic: the slide
        // manager would be empty, and the user is told why.
        keepsTheGraphics(menu("Extra > Add graphic", {L"MENU_EXTRA", L"MENU_ADDGRAPHIC"},
                              boxBeginningAs(L"INFO_NO_GRAPHIC_OF_TYPE"))),
        keepsTheGraphics(popup("Tree popup > Add graphic", Via::TreeContext, L"MENU_ADDGRAPHIC",
                               boxBeginningAs(L"INFO_NO_GRAPHIC_OF_TYPE"))),
    };
}
TEST_F(EntriesTest, EntriesSayWhatTheyDidOrWhyNot)
{
    makeDemo(12);
    expectAll(entriesThatSayWhatTheyDid());
}

const WalkedTableRegistration kWalkedTables[] = {
    WalkedTableRegistration(
        {"EntriesTest.TheEntriesThatAskTheMainViewForADialogOpenOne", entriesThatAskTheMainViewForADialog}),
    WalkedTableRegistration({"EntriesTest.EntriesSayWhatTheyDidOrWhyNot", entriesThatSayWhatTheyDid}),
};

// The report files of this process in the temporary folder, and how many
// of them are empty.
std::pair<int, int> reportFiles()
{
    const std::filesystem::path folder(win::ToNativePath(vc_Environment::tempPath().wstr()));
    const std::string stem = "vskr" + std::to_string(::getpid()) + "_";
    int all = 0;
    int empty = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) != 0 || entry.path().extension() != ".rtf")
            continue;
        ++all;
        empty += std::filesystem::file_size(entry.path(), error) == 0 ? 1 : 0;
    }
    return {all, empty};
}

// File > Export > RTF: the report is written to the temporary folder, and
// a viewer that cannot start is said in a box that names the file.
TEST_F(EntriesTest, TheRtfReportNamesItsFileWhenNoViewerStarts)
{
    makeDemo(12);
    const std::filesystem::path out = dir.file("out");
    std::filesystem::create_directories(out);
    // The chooser offers the template of the picked object's type in the
    // object templates' folder.
    const std::filesystem::path template_ = out / "ZEL-PLNT.rtf";
    std::ofstream(template_) << "{\\rtf1 $P_name$\\par}\n";
    wintest::ScopedEnv templates("OBJECTRTF_PATH", out.string());
    wintest::ScopedEnv viewer("RTF_VIEWER", (out / "no such viewer").string());
    Case written =
        menu("File > Export > RTF, the viewer cannot start", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_RTFPRINT"}, [] {
            const std::string where = utf8(shown(L"TEXT_FILE_WRITTEN_TO")) + " ";
            const std::string folder =
                std::filesystem::path(win::ToNativePath(vc_Environment::tempPath().wstr())).string();
            return "box:" + utf8(shown(L"ERROR_NOVIEWER")) + "\n" + where + folder + "/vskr" +
                   std::to_string(::getpid()) + "_*";
        });
    written.fileName = "ZEL-PLNT.rtf";
    written.effect = [](World&) {
        const auto [all, empty] = reportFiles();
        return all == 1 && empty == 0 ? std::string()
                                      : std::to_string(all) + " report files, " + std::to_string(empty) + " empty";
    };
    expectAll({written});
}

// Help > Contents without a help file set: the desktop's viewer (here one
// that writes down its arguments) is started with the help shipped with the
// program; a viewer that cannot start is named in a box.
TEST_F(EntriesTest, HelpOpensTheHelpShippedWithTheProgram)
{
    const std::filesystem::path out = dir.file("out");
    std::filesystem::create_directories(out);
    const std::filesystem::path record = out / "viewer.txt";
    const std::filesystem::path viewer = out / "viewer.sh";
    std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                          << ".part'\nmv '" << record.string() << ".part' '" << record.string() << "'\n";
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    wintest::ScopedEnv file("HELP_FILE", std::nullopt);
    wintest::ScopedEnv path("HELP_PATH", std::nullopt);
    wintest::ScopedEnv program("VOSKARE_OPEN_PROGRAM", viewer.string());
    makeDemo(12);
    Case shipped = menu("Help > Contents", {L"MENU_HELP", L"MENU_CONTENTS"}, nullptr);
    shipped.effect = [record](World&) {
        std::ifstream in(record);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string tail = "share/voskare/help/voskare.html\n";
        return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0
                   ? std::string()
                   : "the viewer was not started with the shipped help (it got: '" + text + "')";
    };
    Case noViewer = with(menu("Help > Contents, the viewer cannot start", {L"MENU_HELP", L"MENU_CONTENTS"},
                              boxBeginningAs(L"HELPVIEWER_NOT_STARTED")),
                         [](Case& c) {
                             c.before = [](World& world) {
                                 ::setenv("VOSKARE_OPEN_PROGRAM", (world.folder + "/no such viewer").c_str(), 1);
                             };
                         });
    // No opener set and none installed (xdg-open is not on the PATH): the
    // box names the desktop's opener the help needs.
    static std::string searchPath;
    Case noOpener =
        with(menu("Help > Contents, no desktop opener installed", {L"MENU_HELP", L"MENU_CONTENTS"},
                  [] { return "box:" + utf8(QString(shown(L"HELPVIEWER_NOT_STARTED")).left(12)) + "xdg-open *"; }),
             [](Case& c) {
                 c.before = [](World& world) {
                     const char* now = std::getenv("PATH");
                     searchPath = now != nullptr ? now : "";
                     ::unsetenv("VOSKARE_OPEN_PROGRAM");
                     ::setenv("PATH", world.folder.c_str(), 1);
                 };
                 c.after = [](World&) { ::setenv("PATH", searchPath.c_str(), 1); };
             });
    expectAll({shipped, noViewer, noOpener});
}

// A document below the demo's project, with a file in the project's folder
// and a web link.
void addDocumentWithFileAndLink(ow_Database& db, const wchar_t* fileName, const wchar_t* link)
{
    db.openSession();
    ASSERT_TRUE(db.connectDatabase(vc_String(L"demo.prj")));
    ASSERT_TRUE(db.setDefaultDatabase(vc_String(L"demo.prj")));
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
    ASSERT_GT(projects.size(), 0u);
    auto* project = static_cast<zel_Project*>(projects[0].get());
    auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    document->setType("ZEL-RDOC");
    document->setName(zel_UcString(L"Notes"));
    project->addSubObject(document, ow_LinkKind::STRUCTURE);
    document->setFileName(zel_UcString(fileName));
    document->setPropertyText(vc_String(L"HYPERLINK"), vc_String(link), false);
    const std::filesystem::path path(win::ToNativePath(document->filePath().asWChar()));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "notes\n";
    db.commit();
    ASSERT_TRUE(db.disconnectDatabase(vc_String(L"demo.prj")));
    db.closeSession(true);
}

// A viewer that starts and then finds no program for the file (the
// desktop's opener does so at once, with an error) leaves the user with a
// box: where the table was written, or which help file, document's file or
// document's link no program opened, and that no program opened it.
TEST_F(EntriesTest, AViewerThatEndsWithAnErrorIsSaid)
{
    const std::filesystem::path out = dir.file("out");
    std::filesystem::create_directories(out);
    const std::filesystem::path failing = out / "no-program-for-it.sh";
    std::ofstream(failing) << "#!/bin/sh\necho \"no method available for opening '$1'\" >&2\nexit 3\n";
    std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
    wintest::ScopedEnv file("HELP_FILE", std::nullopt);
    wintest::ScopedEnv path("HELP_PATH", std::nullopt);
    wintest::ScopedEnv help("VOSKARE_OPEN_PROGRAM", failing.string());
    wintest::ScopedEnv table("CSV_VIEWER", failing.string());
    makeDemo(12);
    // The box names the file, where it is, and the program.
    const auto names = [failing](const char* what) {
        return [failing, what](World& world) {
            for (const std::string& event : world.seen->events)
                if (event.rfind("box:", 0) == 0 &&
                    event.find(vskrinfo_test::inMessage(failing.string())) != std::string::npos &&
                    event.find(what) != std::string::npos && event.find("3") != std::string::npos)
                    return std::string();
            return std::string("no box names the file and the program");
        };
    };
    Case contents = menu("Help > Contents, no program for the help file", {L"MENU_HELP", L"MENU_CONTENTS"},
                         boxBeginningAs(L"HELPVIEWER_NOTOPENED"));
    contents.effect = names("voskare.html");
    Case csv = menu("File > Export > CSV, no program for the table",
                    {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_CSVPRINT"}, boxBeginningAs(L"INFO_EXPORT_NOTOPENED"));
    csv.effect = names(".csv");
    addDocumentWithFileAndLink(*db, L"notes.zzq", L"https://example.org/notes");
    const auto documentRow = [](World& world) { pickTreeRowOfType(world, "ZEL-RDOC"); };
    Case document = popup("Document row > Open document, no program for its file", Via::TreeContext, L"MENU_OPENDOC",
                          boxBeginningAs(L"DOCUMENT_NOTOPENED"));
    document.before = documentRow;
    // The file as the system names it (the project builds its path with "\").
    document.effect = names("/demo01/notes.zzq");
    Case link = popup("Document row > Open link, no program for links", Via::TreeContext, L"MENU_OPENURL",
                      boxBeginningAs(L"LINK_NOTOPENED"));
    link.before = documentRow;
    link.effect = names("https://example.org/notes");
    expectAll({contents, csv, document, link});
}

// A CAD document opened from its tree row starts the CAD program with the
// document's file as the system names it, then the configured arguments,
// and hands it the login of the session; nothing is said in a box.
TEST_F(EntriesTest, ADocumentOpensInTheCadProgramWithItsFileAndTheLogin)
{
    wintest::ScopedEnv opener("VOSKARE_OPEN_PROGRAM", std::nullopt);
    const std::filesystem::path bin = dir.file("bin");
    std::filesystem::create_directories(bin);
    const std::filesystem::path editor = bin / "cad-editor";
    const std::filesystem::path said = bin / "cad-editor.args";
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << said.string() << ".part\"\nmv \""
                          << said.string() << ".part\" \"" << said.string() << "\"\n";
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    wintest::ScopedEnv program("DWG_EDITOR", editor.string());
    wintest::ScopedEnv arguments("DWG_EDITOR_ARGUMENT", std::string("/nologo"));
    makeDemo(12);
    addDocumentWithFileAndLink(*db, L"plan.dwg", L"https://example.org/plan");
    Case open = popup("Document row > Open document, the CAD program starts", Via::TreeContext, L"MENU_OPENDOC",
                      [] { return std::string(); });
    open.before = [](World& world) {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"SARVIK_UID"), vc_String());
        pickTreeRowOfType(world, "ZEL-RDOC");
    };
    open.effect = [said](World&) -> std::string {
        for (int i = 0; i < 200 && !std::filesystem::exists(said); ++i)
            ::usleep(50 * 1000);
        std::ifstream in(said);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (lines.size() != 2)
            return "the CAD program got " + std::to_string(lines.size()) + " arguments";
        const std::string suffix = "/demo01/plan.dwg";
        if (lines[0].size() < suffix.size() || lines[0].compare(lines[0].size() - suffix.size(), suffix.size(), suffix))
            return "the CAD program got the file " + lines[0];
        if (lines[1] != "/nologo")
            return "the CAD program's arguments: " + lines[1];
        if (vc_Environment::getRegUserVar(vc_String(), vc_String(L"SARVIK_UID")).isEmpty())
            return std::string("the CAD program got no login");
        return std::string();
    };
    expectAll({open});
}

// A document whose file is kept in the database is written to its place on
// disk from its tree row: the stored bytes, in a file the user may edit.
TEST_F(EntriesTest, ADocumentsStoredFileIsWrittenToDiskFromItsRow)
{
    makeDemo(12);
    std::string written;
    {
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(projects.size(), 0u);
        auto* project = static_cast<zel_Project*>(projects[0].get());
        auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        document->setType("ZEL-RDOC");
        document->setName(zel_UcString(L"Sheet"));
        project->addSubObject(document, ow_LinkKind::STRUCTURE);
        document->setFileName(zel_UcString(L"sheet.txt"));
        const std::filesystem::path path(win::ToNativePath(document->filePath().asWChar()));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "stored bytes\n";
        ASSERT_TRUE(document->storeFileInDatabase());
        std::filesystem::remove(path);
        written = path.string();
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }
    Case write =
        popup("Document row > Write file to disk", Via::TreeContext, L"MENU_WRITEFILE", [] { return std::string(); });
    write.before = [](World& world) { pickTreeRowOfType(world, "ZEL-RDOC"); };
    write.effect = [written](World&) -> std::string {
        std::ifstream in(written, std::ios::binary);
        if (!in)
            return "no file at " + written;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes != "stored bytes\n")
            return "the file holds: " + bytes;
        if (::access(written.c_str(), W_OK) != 0)
            return std::string("the file is read-only");
        return std::string();
    };
    expectAll({write});
}

// A document whose file the file utility will not hand to a program tells
// the user why in a box, not on the console: a CAD file with no CAD program
// configured names the setting's file; a CAD program that does not start
// says so.
TEST_F(EntriesTest, ADocumentTheFileUtilityCannotOpenIsSaidInABox)
{
    wintest::ScopedEnv editor("DWG_EDITOR", std::nullopt);
    wintest::ScopedEnv opener("VOSKARE_OPEN_PROGRAM", std::nullopt);
    makeDemo(12);
    addDocumentWithFileAndLink(*db, L"plan.dwg", L"https://example.org/plan");
    const auto documentRow = [](World& world) { pickTreeRowOfType(world, "ZEL-RDOC"); };
    Case noEditor = popup("Document row > Open document, a CAD file and no CAD program", Via::TreeContext,
                          L"MENU_OPENDOC", boxBeginningAs(L"ERROR_NOENVDWGEDITOR"));
    noEditor.before = documentRow;
    noEditor.effect = [](World& world) {
        const std::string ini = utf8(QString::fromStdWString(ow_FileUtil::suiteIniFileName().wstr()));
        for (const std::string& event : world.seen->events)
            if (event.rfind("box:", 0) == 0 && event.find(ini) != std::string::npos)
                return std::string();
        return "no box names " + ini;
    };
    Case notStarted = popup("Document row > Open document, the CAD program does not start", Via::TreeContext,
                            L"MENU_OPENDOC", boxOf(L"ERROR_NOEDITOR"));
    notStarted.before = [documentRow](World& world) {
        ::setenv("DWG_EDITOR", (world.folder + "/no such cad program").c_str(), 1);
        documentRow(world);
    };
    notStarted.after = [](World&) { ::unsetenv("DWG_EDITOR"); };
    expectAll({noEditor, notStarted});
}

}  // namespace vskrinfo_user_entries_test
