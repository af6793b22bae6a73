// Smaller things a user meets in the information program, each walked as
// the user takes it: started as its main starts it over the demo, with
// real input events.

#include "VskrInfoUser_run.h"

#include "QBRDatabaseMgr.h"
#include "VskrInfoDemoFiles.h"
#include "giu_ReportUtil.h"
#include "ow_Database.h"
#include "ui_Core.h"
#include "win_path.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Project.h"
#include "zel_PropertyValueBox.h"
#include "zel_VoskareView.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vskrinfo_user_smaller_test {

using namespace vskrinfo_user;

class InfoSmallerTest : public InfoUserRun {};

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

std::string boxesSeen(const World& world)
{
    std::string boxes;
    if (world.seen != nullptr)
        for (const std::string& event : world.seen->events)
            if (event.rfind("box:", 0) == 0)
                boxes += (boxes.empty() ? "" : "; ") + event;
    return boxes;
}

// The project's popup > New document group, the group's dialog confirmed:
// the group gets the project's first free folder name, and nothing is said
// of a folder that could not be moved (the new group had no folder of its
// own: the project's folder is not moved into itself).
Case newDocumentGroup()
{
    static std::size_t before = 0;
    static std::string projectFolder;
    Case c;
    c.name = "project row: New document group, confirmed";
    c.via = Via::TreeContext;
    c.popupPath = {L"MENU_ADDDOCUGROUP"};
    c.confirm = true;
    c.before = [](World& world) {
        pickTreeRowOfType(world, "Project");
        before = projectSubsOfType(world, "VCS-DGRP").size();
        auto* project = world.tree() != nullptr ? dynamic_cast<zel_Project*>(world.tree()->rootObject()) : nullptr;
        projectFolder = project != nullptr ? vc_String(project->getProjectPath().asWChar()).copyAsUTF8() : "";
        for (char& ch : projectFolder)
            if (ch == '\\')
                ch = '/';
        // The project's folder is on disk, as a project that holds documents has it.
        std::error_code error;
        if (!projectFolder.empty())
            std::filesystem::create_directories(projectFolder, error);
    };
    c.expected = [] { return std::string("dialog:ZElHTObject"); };
    c.effect = [](World& world) -> std::string {
        const std::string boxes = boxesSeen(world);
        if (!boxes.empty())
            return "the user was told: " + boxes;
        const std::vector<zel_PropertyObject*> groups = projectSubsOfType(world, "VCS-DGRP");
        if (groups.size() != before + 1)
            return "document groups below the project: " + std::to_string(before) + " -> " +
                   std::to_string(groups.size());
        bool named = false;
        for (zel_PropertyObject* group : groups)
            named = named || group->getPropertyValue(L"FOLDER").wstr() == L"dgrp0001";
        if (!named)
            return "no group has the folder name dgrp0001";
        std::error_code error;
        if (projectFolder.empty() || !std::filesystem::is_directory(projectFolder, error))
            return "the project's folder is gone: " + projectFolder;
        return std::string();
    };
    return c;
}

// Edit > Work copy > Check copy: the target database the dialog shows has
// its projects listed at once (the demo's work.prj and its project "Work"),
// not only after the user chose the same database again.
Case checkCopyTargets()
{
    Case c =
        menu("Edit > Work copy > Check copy: the target's projects",
             {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_COPY"}, [] { return std::string("dialog:CheckCopy"); });
    c.inside = [](zel_InfoObject& dialog) -> std::string {
        auto* databases = kit_cast<zel_PropertyValueBox>(dialog.findControl(vc_String(L"dblist")));
        auto* projects = kit_cast<zel_PropertyValueBox>(dialog.findControl(vc_String(L"prjlist")));
        if (databases == nullptr || projects == nullptr)
            return "the dialog has no target lists";
        if (databases->selection() < 0)
            return "no target database is shown";
        const std::vector<std::wstring> names = projects->entries();
        if (std::find(names.begin(), names.end(), std::wstring(L"Work")) == names.end()) {
            std::string listed;
            for (const std::wstring& name : names)
                listed += (listed.empty() ? "" : "|") + utf8(QString::fromStdWString(name));
            return "the target's projects are not listed: '" + listed + "'";
        }
        return std::string();
    };
    c.effect = [](World& world) { return world.inside; };
    return c;
}

TEST_F(InfoSmallerTest, CheckCopyListsTheShownTargetsProjects)
{
    makeDemo(12);
    const std::vector<Case> cases{checkCopyTargets()};
    expectWalked(run(cases), cases);
}

// A plant's popup > Add article, where the demo's article database holds
// no article of the plant's type: a box says so, naming the database and
// the type, instead of a table without rows.
Case addArticleWithoutArticles()
{
    Case c;
    c.name = "plant row: Add article, none of its type";
    c.via = Via::TreeContext;
    c.popupPath = {L"MENU_ADDARTICLE"};
    c.before = [](World& world) { pickTreeRowOfType(world, "ZEL-PLNT"); };
    c.expected = [] {
        std::wstring placed = shown(L"INFO_NO_ARTICLE_OF_TYPE").toStdWString();
        for (const std::wstring& argument :
             {std::wstring(theDatabase().articleDbName().asWChar()), shown(L"ZEL-PLNT").toStdWString()})
            if (const std::size_t at = placed.find(L"%s"); at != std::wstring::npos)
                placed.replace(at, 2, argument);
        return "box:" + utf8(QString::fromStdWString(placed));
    };
    return c;
}

TEST_F(InfoSmallerTest, AddArticleSaysWhenTheDatabaseHoldsNoneOfTheType)
{
    makeDemo(12);
    const std::vector<Case> cases{addArticleWithoutArticles()};
    expectWalked(run(cases), cases);
}

// A plant's popup > Add graphic, where no default object of the plant's
// type has a graphic: a box says so, naming the type, instead of an empty
// slide manager; the plant keeps its graphic entries.
Case addGraphicWithoutGraphics()
{
    Case c;
    c.name = "plant row: Add graphic, none of its type";
    c.via = Via::TreeContext;
    c.popupPath = {L"MENU_ADDGRAPHIC"};
    c.before = [](World& world) { pickTreeRowOfType(world, "ZEL-PLNT"); };
    c.expected = [] {
        return "box:" +
               utf8(QString(shown(L"INFO_NO_GRAPHIC_OF_TYPE")).replace(QStringLiteral("%s"), shown(L"ZEL-PLNT")));
    };
    c.effect = [](World& world) -> std::string {
        for (const std::string& event : world.seen->events)
            if (event.rfind("dialog:", 0) == 0)
                return "a dialog showed: " + event;
        return std::string();
    };
    return c;
}

TEST_F(InfoSmallerTest, AddGraphicSaysWhenNoDefaultObjectOfTheTypeHasOne)
{
    makeDemo(12);
    const std::vector<Case> cases{addGraphicWithoutGraphics()};
    expectWalked(run(cases), cases);
}

// File > Reports lists the demo's template once; once a report was made
// from it, the menu of the next start lists it a second time below a
// separator, as the user's favourite.
TEST_F(InfoSmallerTest, AReportTemplateUsedOnceComesBackAsAFavouriteBelowASeparator)
{
    ASSERT_EQ(vskrinfo::provideDemoReportTemplate(), 1);
    // The template folders are read once per process: read anew here, and
    // again by the tests after this one.
    giu_ReportUtil::forgetTemplateFolders();
    struct Forget {
        ~Forget() { giu_ReportUtil::forgetTemplateFolders(); }
    } forget;
    makeDemo(12);
    const std::string entry = vskrinfo::kDemoReportTemplate;
    static const std::wstring entryKey(entry.begin(), entry.end());
    // The entries as shown, a separator as "--".
    const auto reportsMenu = [](const char* name, const std::string& shows, const std::string& layout) {
        Case c = menu(name, {L"MENU_FILE", L"MENU_REPORTS"}, [shows] { return "submenu:" + shows; });
        c.effect = [layout](World& world) -> std::string {
            QAction* reports = menuAction(world.frame(), {L"MENU_FILE", L"MENU_REPORTS"});
            if (reports == nullptr || reports->menu() == nullptr)
                return "no Reports menu";
            std::string shown;
            for (QAction* action : reports->menu()->actions())
                shown += action->isSeparator() ? std::string("--|") : utf8(plain(action->text())) + "|";
            return shown == layout ? std::string() : "the menu reads " + shown;
        };
        return c;
    };
    Case made = menu("File > Reports > Object sheet, confirmed", {L"MENU_FILE", L"MENU_REPORTS", entryKey.c_str()},
                     [] { return std::string("*"); });
    made.confirm = true;
    const std::vector<Case> first{reportsMenu("File > Reports, the template once", entry, entry + "|"), made};
    expectWalked(run(first), first);
    const std::vector<Case> restarted{reportsMenu("File > Reports after a restart: the template, then the favourite",
                                                  entry + "|" + entry, entry + "|--|" + entry + "|")};
    expectWalked(run(restarted), restarted);
}

TEST_F(InfoSmallerTest, NewDocumentGroupGetsItsFolderNameWithoutAWord)
{
    makeDemo(12);
    const std::vector<Case> cases{newDocumentGroup()};
    expectWalked(run(cases), cases);
}

// A file dragged from the desktop and dropped on the project's row of the
// tree window: the project gets a document for it, its file copied into the
// project's folder (the demo's generic document has no description value
// for the dropped name, which is then left out).
Case fileDroppedOnTheProject()
{
    static std::size_t before = 0;
    static std::string dropped;
    Case c;
    c.name = "tree: a file dropped on the project's row";
    c.via = Via::Run;
    c.expected = nullptr;
    c.before = [](World& world) {
        dropped = world.folder + "/pump_sheet.txt";
        std::ofstream(dropped) << "pump data";
        vc_Collection<zel_PropertyObject> documents;
        if (auto* project = world.tree() != nullptr ? dynamic_cast<zel_Project*>(world.tree()->rootObject()) : nullptr)
            project->getDocuments(documents);
        before = documents.count();
    };
    c.run = [](World& world) {
        QTreeView* tree = world.treeView();
        if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
            return;
        QWidget* target = tree->viewport();
        const QPoint at = tree->visualRect(tree->model()->index(0, 0)).center();
        auto* files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
        QDragEnterEvent enter(at, Qt::CopyAction, files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        delete files;
    };
    c.effect = [](World& world) -> std::string {
        auto* project = world.tree() != nullptr ? dynamic_cast<zel_Project*>(world.tree()->rootObject()) : nullptr;
        if (project == nullptr)
            return "no project in the tree window";
        vc_Collection<zel_PropertyObject> documents;
        project->getDocuments(documents);
        if (documents.count() != before + 1)
            return "documents " + std::to_string(before) + " -> " + std::to_string(documents.count());
        for (std::uint32_t i = 0; i < documents.count(); ++i) {
            const std::wstring file = documents.at(i)->getPropertyValue(L"P_filename").asWChar();
            if (file.size() < 15 || file.compare(file.size() - 15, 15, L"\\pump_sheet.txt") != 0)
                continue;
            std::error_code error;
            if (!std::filesystem::is_regular_file(win::ToOsPath(win::ToNativePath(file)), error))
                return "the document's file is not in the project's folder: " + utf8(QString::fromStdWString(file));
            return std::string();
        }
        return "no document of the project stands for the dropped file";
    };
    return c;
}

TEST_F(InfoSmallerTest, AFileDroppedOnTheProjectsRowBecomesAProjectDocument)
{
    makeDemo(12);
    const std::vector<Case> cases{fileDroppedOnTheProject()};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_smaller_test

namespace vskrinfo_user_smaller_test {

// The frame's status line, as the user meets it: a line along the bottom of
// the main window; the user clicks the first menu of the bar and goes down
// its entries with the arrow key: the line tells what the highlighted entry
// does (its help text), and is empty again once Escape closed the menu.
Case statusLineShowsMenuHelp()
{
    Case c;
    c.name = "the status line tells what the highlighted menu entry does";
    c.via = Via::Run;
    c.expected = [] { return std::string(); };
    // What the user's steps found wrong ("" when all held).
    static std::string found;
    found = "the steps did not run";
    c.run = [](World& world) {
        found.clear();
        auto fail = [](const std::string& why) { found = why; };
        QWidget* frame = world.frame();
        VStatusBar* status = world.view != nullptr ? world.view->statusBar() : nullptr;
        auto* line = status != nullptr ? qobject_cast<QLabel*>(vskrinfo_test::widgetOf(status)) : nullptr;
        if (frame == nullptr || line == nullptr)
            return fail("the main window has no status line");
        if (!line->isVisible() || line->geometry().bottom() != frame->height() - 1 || line->width() != frame->width())
            return fail("the status line is not shown along the window's bottom edge");
        // The demo's tree window, made after the line, does not cover it.
        const ui::WindowInfo* kitFrame = ui::Core::instance().info(world.view->handle());
        if (kitFrame == nullptr || kitFrame->stacking.empty() || kitFrame->stacking.back() != status->handle())
            return fail("a window of the frame lies above the status line");
        auto* bar = frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        VMenu* installed = world.view->installedMenu();
        if (bar == nullptr || bar->actions().isEmpty() || installed == nullptr || installed->count() == 0)
            return fail("no menu bar");
        QAction* first = bar->actions().front();
        const QPoint at = bar->actionGeometry(first).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &release);
        QMenu* menu = first->menu();
        VMenu* kitMenu = installed->itemAt(0)->submenu();
        if (menu == nullptr || !menu->isVisible() || kitMenu == nullptr)
            return fail("the click did not open the first menu");
        // Down the entries until one that has a help text is highlighted.
        std::wstring help;
        for (int step = 0; step < menu->actions().size() && help.empty(); ++step) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
            if (QAction* active = menu->activeAction())
                if (VMenuItem* item = kitMenu->itemLabelled(active->text().toStdWString()))
                    help = item->help();
            if (!help.empty() && status->text() != help)
                return fail("highlighted '" + utf8(menu->activeAction()->text()) + "': the line shows '" +
                            utf8(QString::fromStdWString(status->text())) + "', not its help text");
        }
        if (help.empty())
            return fail("no entry of the first menu has a help text");
        if (line->text().toStdWString() != help)
            return fail("the window's line shows '" + utf8(line->text()) + "'");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &escape);
        if (menu->isVisible())
            menu->close();
        if (!status->text().empty())
            return fail("the closed menu left '" + utf8(QString::fromStdWString(status->text())) + "' in the line");
    };
    c.effect = [](World&) { return found; };
    return c;
}

TEST_F(InfoSmallerTest, TheStatusLineTellsWhatTheHighlightedMenuEntryDoes)
{
    makeDemo(12);
    const std::vector<Case> cases{statusLineShowsMenuHelp()};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_smaller_test
