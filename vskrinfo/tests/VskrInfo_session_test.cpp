// The information program's session on Qt's screenless platform: what the
// answer to the unsaved-changes question on exit leaves in the project
// database, seen by a session opened afresh after the program has ended;
// an object picked in the object manager and placed with a click, saved;
// the questions of the main view asked in real boxes; a project database
// closed and opened again.

#include "VskrInfo_road.h"

#include "ErpInterface.h"
#include "ErpPair.h"
#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "SapMaterialExchange.h"
#include "SqliteCatalog.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Property.h"
#include "owu_CvcUtil.h"
#include "zel_Article.h"
#include "zel_CatalogSelector.h"
#include "zel_LangInterface.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace vskrinfo_session_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::menuEntry;
using vskrinfo_test::openQuestion;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::rowsOf;
using vskrinfo_test::treeViewOf;
using vskrinfo_test::widgetOf;

// Picks the demo project in the open start dialog and presses OK; false
// while the dialog is not there or has not listed the project yet.
bool pickDemoInStartDialog()
{
    auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
    QTreeView* view = dialog != nullptr ? treeViewOf(dialog->tree()) : nullptr;
    if (view == nullptr || !view->isVisible())
        return false;
    const std::vector<QModelIndex> rows = rowsOf(view);
    for (const QModelIndex& index : rows) {
        if (index.data().toString() != QStringLiteral("Demo"))
            continue;
        view->setCurrentIndex(index);
        QApplication::processEvents();
        QWidget* ok = widgetOf(dialog->okButton());
        if (ok == nullptr || !ok->isEnabled())
            return false;
        // After this step: the dialog's OK runs on the program's loop.
        QTimer::singleShot(0, qApp, [ok] {
            if (auto* button = qobject_cast<QAbstractButton*>(ok))
                button->click();
        });
        return true;
    }
    for (const QModelIndex& index : rows)
        if (!view->isExpanded(index) && view->model()->hasChildren(index))
            view->expand(index);
    return false;
}

// The main view's text of the first row of its first tree window; empty
// while there is none.
std::wstring firstTreeRow(zel_VoskareView* main)
{
    if (main == nullptr || main->treeWindows().empty())
        return L"";
    QTreeView* view = treeViewOf(main->treeWindows().front()->treeView());
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
        return L"";
    return view->model()->index(0, 0).data().toString().toStdWString();
}

// Walks a list of steps on the running program's loop, one try every 30 ms:
// each step answers true once done. The walk ends the program when the
// steps are done or after 30 s (then late). A question with Save that comes
// on the way is answered Save; once the steps are done, a box is answered
// with Quit or closed.
class StepWalker {
public:
    explicit StepWalker(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) {}

    vskrinfo::Observer observer()
    {
        vskrinfo::Observer watch;
        watch.started = [this] { start(); };
        watch.mainViewShown = [this](zel_VoskareView& view) { main = &view; };
        return watch;
    }
    zel_VoskareView* main = nullptr;
    std::size_t done = 0;
    bool late = false;
    std::vector<std::wstring> questions;  // answered with Save on the way

private:
    void start()
    {
        m_started = std::chrono::steady_clock::now();
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this] {
            if (!late && vskrinfo_test::waitedTooLong(m_started))
                late = true;
            if (done < m_steps.size() && !late) {
                // The unsaved-changes question on the way: Save.
                if (QMessageBox* box = openQuestion()) {
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == QStringLiteral("Save")) {
                            questions.push_back(box->text().toStdWString());
                            button->click();
                            return;
                        }
                }
                if (m_steps[done]())
                    ++done;
                return;
            }
            if (auto* box = openQuestion()) {
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QStringLiteral("Quit")) {
                        button->click();
                        return;
                    }
                box->reject();
                return;
            }
            if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                modal->close();
            else
                vskrinfo::requestQuit();
        });
        timer->start(30);
    }

    std::vector<std::function<bool()>> m_steps;
    std::chrono::steady_clock::time_point m_started;
};

class InfoSessionTest : public InfoProgramTest {
protected:
    // Opens the demo project database in a session of the test's own.
    void openDemo()
    {
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        db->setProjectDbName(vc_String(L"demo.prj"));
    }
    void closeDemo(bool commit)
    {
        db->setProjectDbName(vc_String());
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(commit);
    }
    static PLinkVstr plantObjects()
    {
        return PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
    }
    static std::size_t storedValues()
    {
        return PClassObject<ow_Property>::Pointer()->select("demo.prj", 1, PPredicate()).size();
    }

    // Every plant object of the demo gets the comment "old comment"; answers
    // the number of stored values then.
    std::size_t commentEveryObject()
    {
        openDemo();
        PLinkVstr objects = plantObjects();
        EXPECT_GT(objects.size(), 0u);
        for (std::size_t i = 0; i < objects.size(); ++i)
            static_cast<zel_WorldObject*>(objects[i].get())
                ->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
        db->commit();
        const std::size_t values = storedValues();
        closeDemo(true);
        return values;
    }

    struct Stored {
        std::wstring comment;
        int commentValues = 0;            // stored values of the object named P_comment
        std::size_t values = 0;           // stored values of the whole database
        std::size_t valuesUnchanged = 0;  // those after a session that changed nothing
    };
    Stored storedOf(odb::Loid loid)
    {
        Stored stored;
        openDemo();
        PLinkVstr objects = plantObjects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            if (object->getloid() != loid)
                continue;
            stored.comment = object->getPropertyValue(L"P_comment").wstr();
            vc_Collection<zel_Property> values;
            object->getStoredProperties(values);
            for (uint32_t v = 0; v < values.count(); ++v)
                if (values.at(v) != nullptr && std::string(values.at(v)->name().asChar()) == "P_comment")
                    ++stored.commentValues;
            object->deletePropertyList(values);
        }
        stored.values = storedValues();
        closeDemo(false);
        return stored;
    }

    // The user changes the comment in the object dialog, presses OK, ends the
    // program through File > Exit and answers the unsaved-changes question;
    // then a session of its own reads the object again.
    Stored exitAnswering(const char* answer)
    {
        makeDemo(10);
        commentEveryObject();
        // The values stored after a session of the program in which the
        // user changed nothing (and saved what its start stores).
        RoadWalker unchanged("exit_unchanged");
        const int walked = runOn("offscreen", unchanged);
        expectRoadWalked(unchanged.report, walked);
        odb::Loid any = 0;
        const std::size_t valuesUnchanged = storedOf(any).values;

        RoadWalker walker(std::string("exit_") + answer);
        walker.exitAnswer = QString::fromUtf8(answer);
        odb::Loid loid = 0;
        walker.inObjectDialog = [&](zel_InfoObject& dialog) {
            auto* info = dynamic_cast<zel_WorldObjectInfo*>(&dialog);
            VWindow* field = info != nullptr ? info->findControl(L"comment") : nullptr;
            if (field == nullptr || info->worldObject() == nullptr) {
                ADD_FAILURE() << "no plant object dialog with its comment";
                dialog.close();
                return;
            }
            loid = info->worldObject()->getloid();
            EXPECT_EQ(field->text(), L"old comment");
            field->setText(L"new comment");
            ui::Core::instance().click(info->okButton()->handle());
        };
        const int result = runOn("offscreen", walker);
        expectRoadWalked(walker.report, result);
        EXPECT_EQ(walker.report.question, L"There are unsaved changes. Save them before you go on?");
        EXPECT_NE(loid, 0u);
        Stored stored = storedOf(loid);
        stored.valuesUnchanged = valuesUnchanged;
        return stored;
    }
};

// Quit leaves the database as it was saved: the old comment in its one value.
TEST_F(InfoSessionTest, QuitOnExitDiscardsTheChangesSinceTheLastSave)
{
    const Stored stored = exitAnswering("Quit");
    EXPECT_EQ(stored.comment, L"old comment");
    EXPECT_EQ(stored.commentValues, 1);
    EXPECT_EQ(stored.values, stored.valuesUnchanged) << "nothing of the discarded changes left behind";
}

// Save keeps the new comment, in the one value the object had.
TEST_F(InfoSessionTest, SaveOnExitKeepsTheChanges)
{
    const Stored stored = exitAnswering("Save");
    EXPECT_EQ(stored.comment, L"new comment");
    EXPECT_EQ(stored.commentValues, 1);
}

// In the object dialog the user renames the object and changes a value in
// its property table through the table's edit field, presses OK and saves
// on exit; a session of its own finds the new name and value stored.
TEST_F(InfoSessionTest, ANameAndATableValueEditedInTheObjectDialogAreStored)
{
    makeDemo(10);
    RoadWalker walker("exit_table_edit");
    walker.exitAnswer = QStringLiteral("Save");
    odb::Loid loid = 0;
    std::string edited;
    walker.inObjectDialog = [&](zel_InfoObject& dialog) {
        auto* info = dynamic_cast<zel_WorldObjectInfo*>(&dialog);
        VWindow* name = info != nullptr ? info->findControl(L"name") : nullptr;
        auto* table = info != nullptr ? kit_cast<zel_TableView>(info->findControl(L"maintableview")) : nullptr;
        if (name == nullptr || table == nullptr || info->worldObject() == nullptr) {
            ADD_FAILURE() << "no object dialog with its name and property table";
            dialog.close();
            return;
        }
        loid = info->worldObject()->getloid();
        EXPECT_EQ(name->text(), std::wstring(info->worldObject()->name().asWChar()));
        name->setText(L"Renamed object");
        // The first row with a free text value the dialog shows nowhere else.
        const std::vector<std::string> elsewhere = {"P_comment",   "P_revisioncomment", "P_shortname",
                                                    "P_nographic", "P_canarticle",      "P_canlink"};
        for (int row = 0; row < table->rowCount() && edited.empty(); ++row) {
            zel_PropertyObject* line = table->rowObject(row);
            zel_Property* help = line != nullptr ? line->getProperty(zel_UcString("P_helpname")) : nullptr;
            zel_Property* value = line != nullptr ? line->getProperty(zel_UcString("P_value")) : nullptr;
            const std::string property = help != nullptr ? vc_String(help->value().asWChar()).copyAsUTF8() : "";
            const bool free = value != nullptr && !value->isReadOnly() && !property.empty() &&
                              std::find(elsewhere.begin(), elsewhere.end(), property) == elsewhere.end();
            if (help != nullptr)
                line->deleteProperty(help);
            if (value != nullptr)
                line->deleteProperty(value);
            if (!free)
                continue;
            table->setCurrentCell(row, 1, false);
            if (table->beginCellEdit() != 1 || table->editLine() == nullptr)
                continue;
            table->editLine()->setText(L"edited value");
            table->endCellEdit(true);
            edited = property;
        }
        EXPECT_FALSE(edited.empty()) << "no value could be edited in the table";
        ui::Core::instance().click(info->okButton()->handle());
    };
    const int result = runOn("offscreen", walker);
    expectRoadWalked(walker.report, result);
    ASSERT_NE(loid, 0u);
    ASSERT_FALSE(edited.empty());

    openDemo();
    PLinkVstr objects = plantObjects();
    std::wstring name;
    std::wstring value;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto* object = static_cast<zel_WorldObject*>(objects[i].get());
        if (object->getloid() != loid)
            continue;
        name = object->name().asWChar();
        value = object->getPropertyValue(vc_String(edited.c_str()).wstr().c_str()).wstr();
    }
    closeDemo(false);
    EXPECT_EQ(name, L"Renamed object");
    EXPECT_EQ(value, L"edited value") << "the value of " << edited;
}

// After the start dialog the main view's questions and notices are asked in
// real boxes, for the whole session: a question of a window of the main view
// is answered as the user answers it.
// Tree > Object manager (single): the user takes the demo catalogue's
// default object (Insert), clicks the project's row, ends insert mode with
// Esc and saves (File > Save); a session of its own finds the new object
// below the project, made from the default object.
TEST_F(InfoSessionTest, AnObjectPickedInTheObjectManagerAndPlacedWithAClickIsStored)
{
    makeDemo(10);
    StepWalker* self = nullptr;
    QTreeView* tree = nullptr;
    std::string window;
    int listed = -1;
    bool insertMode = false;
    std::string prompt;
    // A menu bar entry of the main view by the language keys of its menu and
    // entry, once it is enabled; it runs after the step.
    const auto choose = [&self](const wchar_t* menu, const wchar_t* entry) {
        const auto plain = [](const wchar_t* key) {
            return QString::fromStdWString(zel_LangInterface::langStr(vc_String(key)).wstr()).remove(QLatin1Char('&'));
        };
        QWidget* frame = widgetOf(self->main);
        QMenuBar* bar = frame != nullptr ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (bar == nullptr)
            return false;
        for (QAction* title : bar->actions()) {
            if (QString(title->text()).remove(QLatin1Char('&')) != plain(menu) || title->menu() == nullptr)
                continue;
            emit title->menu()->aboutToShow();
            for (QAction* action : title->menu()->actions())
                if (QString(action->text()).remove(QLatin1Char('&')) == plain(entry) && action->isEnabled()) {
                    QTimer::singleShot(0, qApp, [action] { action->trigger(); });
                    return true;
                }
        }
        return false;
    };
    StepWalker walker({
        [] { return pickDemoInStartDialog(); },
        [&] {
            if (firstTreeRow(self->main).empty())
                return false;
            tree = treeViewOf(self->main->treeWindows().front()->treeView());
            return tree != nullptr;
        },
        [&] { return choose(L"MENU_TREE", L"MENU_OBJECTMANAGERSINGLE"); },
        [&] {
            auto* manager = dynamic_cast<zel_NewObjectManagerInfo*>(VNotifier::instance().modalTop());
            QWidget* shown = manager != nullptr ? widgetOf(manager->loadedDialog()) : nullptr;
            VWindow* insert = manager != nullptr ? manager->findControl(vc_String(L"insertonlysymbol")) : nullptr;
            if (shown == nullptr || !shown->isVisible() || insert == nullptr)
                return false;
            const std::wstring tag = vc_String(manager->loadedDialog()->name()).wstr();
            window = vc_String(tag.substr(0, tag.find(L';')).c_str()).copyAsUTF8();
            listed = static_cast<int>(manager->rows().count());
            ui::Core::instance().click(insert->handle());
            return true;
        },
        [&] {
            // The prompt to click the owner, read and closed.
            QMessageBox* box = openQuestion();
            if (box == nullptr)
                return false;
            prompt = box->text().toStdString();
            box->accept();
            return true;
        },
        [&] {
            if (VNotifier::instance().modalTop() != nullptr || openQuestion() != nullptr)
                return false;
            insertMode = zel_TreeView::dragState() == zel_TreeView::Insert;
            // The user's click on the project's row, as Qt delivers it, then Esc.
            const QModelIndex project = tree->model()->index(0, 0);
            const QPointF at(tree->visualRect(project).center());
            QWidget* viewport = tree->viewport();
            const QPointF global(viewport->mapToGlobal(at));
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &release);
            QCoreApplication::postEvent(tree, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            return true;
        },
        [&] { return VNotifier::instance().modalTop() == nullptr && choose(L"MENU_FILE", L"MENU_SAVE"); },
        [] { return VNotifier::instance().modalTop() == nullptr && openQuestion() == nullptr; },
    });
    self = &walker;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(vskrinfo::runProgram(argc, argv, walker.observer()), 0);
    ui::Core::instance().reset();
    EXPECT_FALSE(walker.late) << "steps done: " << walker.done;
    EXPECT_EQ(window, "Object-Manager");
    EXPECT_EQ(listed, 1) << "the demo catalogue's default object is listed";
    EXPECT_TRUE(insertMode) << "Insert started insert mode";
    EXPECT_EQ(prompt, zel_LangInterface::langStr(vc_String(L"INFO_INSERT_PICK")).copyAsUTF8())
        << "the user is told to click the owner";

    openDemo();
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
    zel_Project* demo = nullptr;
    for (std::size_t i = 0; i < projects.size(); ++i)
        if (auto* project = static_cast<zel_Project*>(projects[i].get());
            project != nullptr && std::wstring(project->name().asWChar()) == L"Demo")
            demo = project;
    ASSERT_NE(demo, nullptr);
    vc_Collection<zel_PropertyObject> subs;
    demo->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    int made = 0;
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (std::wstring(subs.at(i)->name().asWChar()) == vskrinfo::kDemoDefaultObject &&
            std::string(subs.at(i)->type().asChar()) == vskrinfo::kDemoDefaultType)
            ++made;
    closeDemo(false);
    EXPECT_EQ(made, 1) << "one object made from the default object, stored below the project";
}

TEST_F(InfoProgramTest, TheMainViewsQuestionsAreAskedInRealBoxes)
{
    makeDemo(10);
    bool asked = false;
    bool answer = false;
    std::wstring shown;
    StepWalker* self = nullptr;
    StepWalker walker({
        [] { return pickDemoInStartDialog(); },
        [&] { return !firstTreeRow(self->main).empty(); },
        [&] {
            // The box gets its answer on the loop the question runs.
            QTimer::singleShot(100, qApp, [&] {
                if (QMessageBox* box = openQuestion()) {
                    shown = box->text().toStdWString();
                    for (QAbstractButton* button : box->buttons())
                        if (box->buttonRole(button) == QMessageBox::YesRole)
                            button->click();
                }
            });
            zel_InfoManager* view = giu_GuiContext::instance().mainView();
            answer = view != nullptr && view->askYesNo(false, nullptr, L"Delete %s?", L"P-101");
            asked = true;
            return true;
        },
    });
    self = &walker;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(vskrinfo::runProgram(argc, argv, walker.observer()), 0);
    ui::Core::instance().reset();
    EXPECT_FALSE(walker.late);
    EXPECT_TRUE(asked);
    EXPECT_EQ(shown, L"Delete P-101?");
    EXPECT_TRUE(answer) << "Yes in the box answers yes";
}

// File > Close project database or Window > Close all, then File > Open
// project database... or Ctrl+N: the start dialog's choice comes again and
// the tree window shows the project chosen.
TEST_F(InfoProgramTest, AClosedProjectDatabaseOpensAgain)
{
    makeDemo(10);
    const struct {
        const char* what;
        const char* closeMenu;
        const char* closeEntry;
        bool byKey;
    } cases[] = {
        {"close the project database, open it by the menu", "File", "Close project database", false},
        {"close all windows, open by Ctrl+N", "Window", "Close all", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring before;
        std::wstring afterClose = L"unseen";
        std::wstring reopened;
        StepWalker* self = nullptr;
        StepWalker walker({
            [] { return pickDemoInStartDialog(); },
            [&] { return !(before = firstTreeRow(self->main)).empty(); },
            [&] {
                QAction* close =
                    menuEntry(widgetOf(self->main), QString::fromUtf8(c.closeMenu), QString::fromUtf8(c.closeEntry));
                if (close == nullptr || !close->isEnabled())
                    return false;
                // After this step: Close all asks the main tree window's
                // question first, on a loop of its own.
                QTimer::singleShot(0, qApp, [close] { close->trigger(); });
                return true;
            },
            [&] {
                // Close all's question: Yes.
                if (QMessageBox* box = openQuestion()) {
                    for (QAbstractButton* button : box->buttons())
                        if (box->buttonRole(button) == QMessageBox::YesRole) {
                            button->click();
                            break;
                        }
                    return false;
                }
                if (!self->main->treeWindows().empty())
                    return false;
                afterClose = firstTreeRow(self->main);
                return true;
            },
            [&] {
                if (c.byKey) {
                    // Ctrl+N on the frame, the window with the focus once
                    // every tree window is closed; after this step: the
                    // choice runs a loop of its own.
                    QWidget* frame = widgetOf(self->main);
                    if (frame == nullptr)
                        return false;
                    frame->activateWindow();
                    frame->setFocus();
                    QTimer::singleShot(0, qApp, [frame] {
                        QWidget* focused = QApplication::focusWidget();
                        QTest::keyClick(focused != nullptr ? focused : frame, Qt::Key_N, Qt::ControlModifier);
                    });
                    return true;
                }
                QAction* open =
                    menuEntry(widgetOf(self->main), QStringLiteral("File"), QStringLiteral("Open project database..."));
                if (open == nullptr || !open->isEnabled())
                    return false;
                QTimer::singleShot(0, qApp, [open] { open->trigger(); });
                return true;
            },
            [] { return pickDemoInStartDialog(); },
            [&] { return !(reopened = firstTreeRow(self->main)).empty(); },
        });
        self = &walker;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(vskrinfo::runProgram(argc, argv, walker.observer()), 0);
        ui::Core::instance().reset();
        EXPECT_FALSE(walker.late) << "steps done: " << walker.done;
        EXPECT_EQ(before, L"Demo");
        EXPECT_EQ(afterClose, L"") << "closed: no tree window";
        EXPECT_EQ(reopened, L"Demo") << "the tree window shows the project again";
    }
}

// A menu bar entry of the main view by the language keys of its menu and
// entry, once it is enabled; it runs after the step. False while it is not
// there or disabled.
bool chooseMenuEntry(zel_VoskareView* main, const wchar_t* menu, const wchar_t* entry)
{
    const auto plain = [](const wchar_t* key) {
        return QString::fromStdWString(zel_LangInterface::langStr(vc_String(key)).wstr()).remove(QLatin1Char('&'));
    };
    QWidget* frame = widgetOf(main);
    QMenuBar* bar = frame != nullptr ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (bar == nullptr)
        return false;
    for (QAction* title : bar->actions()) {
        if (QString(title->text()).remove(QLatin1Char('&')) != plain(menu) || title->menu() == nullptr)
            continue;
        emit title->menu()->aboutToShow();
        for (QAction* action : title->menu()->actions())
            if (QString(action->text()).remove(QLatin1Char('&')) == plain(entry) && action->isEnabled()) {
                QTimer::singleShot(0, qApp, [action] { action->trigger(); });
                return true;
            }
    }
    return false;
}

// Tree > Edit object... on the project's row: the project's dialog is the
// full object dialog (name, type, sheets and property table) with the
// project's comment beside them, as stored. The user renames the project, changes its
// comment and a value of its table, presses OK and saves (File > Save); a
// session of its own finds the edits stored.
TEST_F(InfoSessionTest, TheProjectsDialogIsTheFullObjectDialogAndItsEditsAreStored)
{
    makeDemo(10);
    commentEveryObject();
    std::wstring shownComment;
    StepWalker* self = nullptr;
    QTreeView* tree = nullptr;
    std::wstring dialogClass;
    std::wstring shownName;
    std::wstring shownType;
    int tableRows = -1;
    bool sheets = false;
    std::string edited;
    StepWalker walker({
        [] { return pickDemoInStartDialog(); },
        [&] {
            if (firstTreeRow(self->main) != L"Demo")
                return false;
            tree = treeViewOf(self->main->treeWindows().front()->treeView());
            if (tree == nullptr)
                return false;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            QApplication::processEvents();
            return self->main->treeWindows().front()->currentObject() != nullptr;
        },
        [&] { return chooseMenuEntry(self->main, L"MENU_TREE", L"MENU_OBJECTEDIT"); },
        [&] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            QWidget* shown = dialog != nullptr ? widgetOf(dialog->loadedDialog()) : nullptr;
            if (shown == nullptr || !shown->isVisible())
                return false;
            dialogClass = QString::fromUtf8(typeid(*dialog).name()).toStdWString();
            VWindow* name = dialog->findControl(L"name");
            VWindow* comment = dialog->findControl(L"comment");
            VWindow* type = dialog->findControl(L"objectlabel");
            auto* table = kit_cast<zel_TableView>(dialog->findControl(L"maintableview"));
            sheets = dialog->findControl(L"sheetline") != nullptr;
            if (name == nullptr || comment == nullptr || table == nullptr || type == nullptr) {
                ADD_FAILURE() << "no name, comment, type or property table in the project's dialog";
                dialog->close();
                return true;
            }
            shownName = name->text();
            shownComment = comment->text();
            shownType = type->text();
            tableRows = table->rowCount();
            name->setText(L"Renamed project");
            comment->setText(L"project comment");
            // The first free text value the dialog shows nowhere else.
            const std::vector<std::string> elsewhere = {
                "P_comment", "P_revisioncomment", "P_shortname", "P_nographic", "P_canarticle", "P_canlink", "P_name"};
            for (int row = 0; row < table->rowCount() && edited.empty(); ++row) {
                zel_PropertyObject* line = table->rowObject(row);
                zel_Property* help = line != nullptr ? line->getProperty(zel_UcString("P_helpname")) : nullptr;
                zel_Property* value = line != nullptr ? line->getProperty(zel_UcString("P_value")) : nullptr;
                const std::string property = help != nullptr ? vc_String(help->value().asWChar()).copyAsUTF8() : "";
                const bool free = value != nullptr && !value->isReadOnly() && !property.empty() &&
                                  std::find(elsewhere.begin(), elsewhere.end(), property) == elsewhere.end();
                if (help != nullptr)
                    line->deleteProperty(help);
                if (value != nullptr)
                    line->deleteProperty(value);
                if (!free)
                    continue;
                table->setCurrentCell(row, 1, false);
                if (table->beginCellEdit() != 1 || table->editLine() == nullptr)
                    continue;
                table->editLine()->setText(L"project value");
                table->endCellEdit(true);
                edited = property;
            }
            ui::Core::instance().click(dialog->okButton()->handle());
            return true;
        },
        [&] {
            return VNotifier::instance().modalTop() == nullptr &&
                   chooseMenuEntry(self->main, L"MENU_FILE", L"MENU_SAVE");
        },
        [] { return VNotifier::instance().modalTop() == nullptr && openQuestion() == nullptr; },
    });
    self = &walker;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(vskrinfo::runProgram(argc, argv, walker.observer()), 0);
    ui::Core::instance().reset();
    EXPECT_FALSE(walker.late) << "steps done: " << walker.done;
    EXPECT_NE(dialogClass.find(L"ProjectInfo"), std::wstring::npos) << "the project's own information object";
    EXPECT_EQ(shownName, L"Demo");
    EXPECT_EQ(shownComment, L"old comment") << "the project's comment is shown";
    EXPECT_FALSE(shownType.empty()) << "the project's type beside the tree";
    EXPECT_TRUE(sheets);
    EXPECT_GT(tableRows, 0) << "the project's properties in the table";
    EXPECT_FALSE(edited.empty()) << "no value of the project could be edited in the table";

    openDemo();
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
    std::vector<std::wstring> names;
    std::wstring comment;
    std::wstring value;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto* project = static_cast<zel_Project*>(projects[i].get());
        names.emplace_back(project->name().asWChar());
        if (names.back() != L"Renamed project")
            continue;
        comment = project->getPropertyValue(L"P_comment").wstr();
        if (!edited.empty())
            value = project->getPropertyValue(vc_String(edited.c_str()).wstr().c_str()).wstr();
    }
    closeDemo(false);
    EXPECT_NE(std::find(names.begin(), names.end(), L"Renamed project"), names.end()) << "the new name is stored";
    EXPECT_EQ(std::find(names.begin(), names.end(), L"Demo"), names.end()) << "no project keeps the old name";
    EXPECT_EQ(comment, L"project comment");
    EXPECT_EQ(value, L"project value") << "the value of " << edited;
}

// The installation's catalogue, as the program's start-up installs it over
// the file of the setting CATALOG_FILE: the catalogue version check of the
// demo's valves answers from the demo catalogue (up to date, outdated, no
// entry), and the catalogue update after an ERP exchange writes the value the
// ERP system returned into that file. With the setting naming no file, the
// program starts all the same, the check answers "not available" and the
// error file says which file could not be opened.
TEST_F(InfoProgramTest, TheVersionCheckAndTheErpUpdateGoToTheInstallationsCatalogue)
{
    const std::string file = dir.file("catalogue/parts.sqlite");
    const struct {
        const char* what;
        bool present;
        std::vector<std::string> statuses;
        int result;
    } cases[] = {
        {"the catalogue is there", true, {"ACTUAL", "NOT_ACTUAL", "NOT_AVAILABLE"}, 0},
        {"no catalogue file", false, {"NOT_AVAILABLE", "NOT_AVAILABLE", "NOT_AVAILABLE"}, 1},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wintest::ScopedEnv setting("CATALOG_FILE", c.present ? file : dir.file("nothing-here.sqlite"));
        if (first)
            makeDemo(10);
        first = false;
        std::vector<std::string> statuses;
        int result = -1;
        std::string updatedDn;
        StepWalker* self = nullptr;
        StepWalker walker({
            [] { return pickDemoInStartDialog(); },
            [&] { return !firstTreeRow(self->main).empty(); },
            [&] {
                auto valve = [](const wchar_t* guid, const wchar_t* stamp) {
                    auto* article = new (PClassObject<ow_Article>::Pointer())
                        ow_Article(zel_UcString(guid), zel_String("ZEL-VALV"));
                    for (const auto& [name, value] :
                         std::vector<std::pair<const wchar_t*, const wchar_t*>>{{L"CATALOG_ID", L"DEMO"},
                                                                                {L"CATALOG_GUID", guid},
                                                                                {L"CATALOG_TIMESTAMP", stamp},
                                                                                {L"DN", L"DN50"}})
                        article->setPropertyText(vc_String(name), vc_String(value), false);
                    auto* object =
                        new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-VALV"), 2);
                    object->setPropertyText(vc_String(L"CATALOG_ID"), vc_String(L"DEMO"), false);
                    object->setPropertyText(vc_String(L"CATALOG_GUID"), vc_String(guid), false);
                    object->setPropertyText(vc_String(L"CATALOG_TIMESTAMP"), vc_String(stamp), false);
                    if (ow_ArticleManager* manager = object->getArticleManager()) {
                        manager->insertArticle(article);
                        object->setArticle(zel_Article(article, manager), false);
                    }
                    return object;
                };
                vc_Collection<zel_PropertyObject> valves;
                valves.append(valve(L"DEMO-VALV-50", vskrinfo::kDemoCatalogueStamp));
                valves.append(valve(L"DEMO-VALV-80", L"19990101000000.000"));
                valves.append(valve(L"DEMO-VALV-00", vskrinfo::kDemoCatalogueStamp));
                owu_CvcUtil cvc;
                vc_Collection<CatalogObjects> groups;
                cvc.groupByCatalog(valves, groups);
                if (groups.count() == 1) {
                    vc_ObjectCollection<vc_String> stamps;
                    result = cvc.catalogTimeStamps(*groups.at(0), stamps);
                    for (uint32_t i = 0; i < valves.count(); ++i)
                        statuses.push_back(
                            cvc.catalogStatus(valves.at(i), i < stamps.count() ? stamps.at(i) : nullptr, result)
                                .copyAsUTF8());
                }
                groups.clearAndDestroy();
                // The ERP system returns DN65 for the up-to-date valve; the catalogue takes it.
                if (c.present) {
                    ErpInterface erp;
                    ErpOwnedRecords results;
                    auto* record = new ErpRecord;
                    record->append(
                        new ErpPair(vc_String(theDatabase().loidText(valves.at(0)).asChar()), vc_String(L"LOID")));
                    record->append(new ErpPair(vc_String(L"DN65"), vc_String(L"DN")));
                    results.append(record);
                    erp.updateCatalogObjects(vc_TokenString(vc_String(L"DN")), nullptr, results);
                    SqliteCatalog catalog(file);
                    std::wstring dn;
                    const long long entry =
                        catalog.findEntryByValue(L"DEMO", L"ZEL-VALV", L"CATALOG_GUID", L"DEMO-VALV-50");
                    if (entry != 0 && catalog.findValue(entry, L"DN", dn))
                        updatedDn = vc_String(dn).copyAsUTF8();
                }
                return true;
            },
        });
        self = &walker;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(vskrinfo::runProgram(argc, argv, walker.observer()), 0);
        ui::Core::instance().reset();
        EXPECT_FALSE(walker.late) << "steps done: " << walker.done;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(statuses, c.statuses);
        if (c.present)
            EXPECT_EQ(updatedDn, "DN65") << "the ERP system's value reached the installation's catalogue";
        else
            EXPECT_NE(errorFile().find("nothing-here.sqlite"), std::string::npos)
                << "the error file names the catalogue that could not be opened";
    }
}

// The SAP material export in the running program: the catalogue library
// and the choice dialog that the start-up installs let the user choose in
// the installation's catalogue; the two articles added there, in their
// order, are the lines of the request file the bridge is started for.
class SapExportProgramTest : public InfoProgramTest {
protected:
    std::string extraIni() const override
    {
        return "SAP_BRIDGE_PROGRAM=" + dir.file("fake-bridge.sh") +
               "\n[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + dir.file("sap") +
               "/\nSAPINI_CAESAP=caesap.ini\nSAPINI_SAPCAE=caesap.ini\n";
    }
    static void write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Clicks the row of the list (and a second time for a double click).
    static bool clickRow(QTreeWidget* view, int row, bool twice)
    {
        QTreeWidgetItem* item = view != nullptr ? view->topLevelItem(row) : nullptr;
        if (item == nullptr)
            return false;
        const QPoint at = view->visualItemRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (twice)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    // A SAP run started in the program on its loop, as a menu entry's would,
    // over the demo's catalogue and a bridge that records its arguments;
    // the user adds two articles in the program's choice dialog.
    struct SapRunSeen {
        bool acted = false;
        bool ran = false;
        bool result = true;
        std::vector<std::wstring> chosen;
        bool late = false;
        std::string done;
    };
    SapRunSeen runInProgram(const std::function<bool()>& run)
    {
        const wintest::ScopedEnv catalogue("CATALOG_FILE", dir.file("catalogue/parts.sqlite"));
        makeDemo(10);
        std::filesystem::create_directories(dir.file("sap"));
        write(dir.file("fake-bridge.sh"),
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + dir.file("bridge.log") + "'\n");
        ::chmod(dir.file("fake-bridge.sh").c_str(), 0700);
        write(dir.file("sap/caesap.ini"),
              "FIELDS=GUID;TEXT\nCAEFILE=" + dir.file("sap/req.txt") + "\nSAPFILE=" + dir.file("sap/res.txt") +
                  "\nASSIGNFILE=assign.txt\nKONFIGFILE=config.txt\nDEFAULTFILE=default.txt\n");
        write(dir.file("sap/assign.txt"), "CATALOG_GUID;GUID\nDESCRIPTION;TEXT\n");

        SapRunSeen seen;
        bool& exported = seen.ran;
        bool& exportResult = seen.result;
        bool& acted = seen.acted;
        std::vector<std::wstring>& chosen = seen.chosen;
        StepWalker* self = nullptr;
        StepWalker walker({
            [] { return pickDemoInStartDialog(); },
            [&] { return !firstTreeRow(self->main).empty(); },
            // The run goes on the program's loop, as a menu entry's would.
            [&] {
                QTimer::singleShot(0, qApp, [&] {
                    exportResult = run();
                    exported = true;
                });
                return true;
            },
            [&] {
                auto* dialog = dynamic_cast<zel_CatalogueChoiceDialog*>(VNotifier::instance().modalTop());
                if (dialog == nullptr || dialog->okButton() == nullptr)
                    return false;
                auto* search = qobject_cast<QLineEdit*>(widgetOf(dialog->findControl(vc_String(L"search"))));
                auto* articles = qobject_cast<QTreeWidget*>(widgetOf(dialog->findControl(vc_String(L"articles"))));
                auto* chosenList = qobject_cast<QTreeWidget*>(widgetOf(dialog->findControl(vc_String(L"chosen"))));
                auto* add = qobject_cast<QPushButton*>(widgetOf(dialog->findControl(vc_String(L"addbutton"))));
                auto* ok = qobject_cast<QPushButton*>(widgetOf(dialog->okButton()));
                if (search == nullptr || articles == nullptr || chosenList == nullptr || add == nullptr ||
                    ok == nullptr || !ok->isVisible())
                    return false;
                acted = true;
                QTest::keyClicks(search, "valve");
                QApplication::processEvents();
                clickRow(articles, 1, false);  // the ball valve
                QTest::mouseClick(add, Qt::LeftButton);
                search->clear();
                QTest::keyClicks(search, "pump");
                QApplication::processEvents();
                clickRow(articles, 0, true);  // the smaller pump, by a double click
                QApplication::processEvents();
                for (int r = 0; r < chosenList->topLevelItemCount(); ++r)
                    chosen.push_back(chosenList->topLevelItem(r)->text(2).toStdWString());
                // After this step: OK runs on the dialog's loop.
                QTimer::singleShot(0, qApp, [ok] { ok->click(); });
                return true;
            },
            [&] { return exported; },
        });
        self = &walker;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(vskrinfo::runProgram(argc, argv, walker.observer()), 0);
        ui::Core::instance().reset();
        seen.late = walker.late;
        seen.done = std::to_string(walker.done);
        return seen;
    }
};

TEST_F(SapExportProgramTest, TheArticlesChosenInTheProgramGoToSap)
{
    const SapRunSeen seen = runInProgram([] { return SapMaterialExchange().exportMaterialsToSap(); });
    EXPECT_FALSE(seen.late) << "steps done: " << seen.done;
    EXPECT_TRUE(seen.acted) << "the program's choice dialog was shown";
    EXPECT_EQ(seen.chosen, (std::vector<std::wstring>{L"Ball valve DN80 PN40", L"Centrifugal pump 50 m3/h"}));
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(read(dir.file("sap/req.txt")),
              "GUID;TEXT\r\nDEMO-VALV-80;Ball valve DN80 PN40\r\nDEMO-PUMP-50;Centrifugal pump 50 m3/h\r\n");
    EXPECT_NE(read(dir.file("bridge.log")).find("RUNNINGMODE=MAT"), std::string::npos) << "the bridge was started";
    EXPECT_FALSE(seen.result) << "the bridge left no result: the catalogue is not updated";
}

// The main view's import asks the program's error manager, which hands the
// choice to the same dialog.
TEST_F(SapExportProgramTest, TheMainViewsImportChoosesInTheProgramsDialog)
{
    const SapRunSeen seen = runInProgram([] { return SapMaterialExchange().importMaterialsFromSapViaErrorManager(); });
    EXPECT_FALSE(seen.late) << "steps done: " << seen.done;
    EXPECT_TRUE(seen.acted) << "the program's choice dialog was shown";
    EXPECT_EQ(seen.chosen, (std::vector<std::wstring>{L"Ball valve DN80 PN40", L"Centrifugal pump 50 m3/h"}));
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(read(dir.file("sap/req.txt")),
              "GUID;TEXT\r\nDEMO-VALV-80;Ball valve DN80 PN40\r\nDEMO-PUMP-50;Centrifugal pump 50 m3/h\r\n");
    EXPECT_NE(read(dir.file("bridge.log")).find("RUNNINGMODE=ABG"), std::string::npos) << "the bridge was started";
}

}  // namespace vskrinfo_session_test
