// What the user's data goes through in the information program, started as
// its main starts it over a small demo project: a link chosen in the object
// dialog's property table is undone by Cancel and is an unsaved change like
// any other (the question on exit, Quit discards it, Save stores it); the
// windows closed with a table edit pending ask first; opening the demo
// leaves nothing unsaved behind, so that the user who changed nothing is
// asked nothing on exit. A table of sessions holds what Exit and Close
// project database ask after edits in the object dialog (written back by
// OK, asked about, Quit discards them however often the dialog was opened
// again), in the table beside the tree, in the inspector and by the table's
// numbering tool (committed by the update manager moments after the change:
// nothing is asked), each
// checked by the next start of the program. Yes to closing the last tree
// window closes the project database and keeps what the dialog wrote.

#include "VskrInfoUser_run.h"
#include "VskrInfoUser_walk.h"
#include "VskrInfo_cells.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfoDemo.h"
#include "zel_CatalogueSelector.h"
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyObject.h"
#include "zel_QuickEditLine.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vskrinfo_user_data_test {

using vskrinfo_test::cellText;
using vskrinfo_test::openCell;
using vskrinfo_test::propertyRow;
using vskrinfo_test::typeIntoCell;

using namespace vskrinfo_user;
using vskrinfo_test::widgetOf;

// The demo's plant object of that name in the open project database.
zel_WorldObject* objectNamed(const wchar_t* name)
{
    ow_Database& db = theDatabase();
    const vc_String database = db.projectDbName();
    if (database.isEmpty())
        return nullptr;
    PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select(database.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto* object = static_cast<zel_WorldObject*>(objects[i].get());
        if (object != nullptr && std::wstring(object->name().asWChar()) == name)
            return object;
    }
    return nullptr;
}

// Whether the object named first is filed below the one named second.
bool filedBelow(const wchar_t* object, const wchar_t* major)
{
    zel_WorldObject* below = objectNamed(object);
    zel_WorldObject* above = objectNamed(major);
    if (below == nullptr || above == nullptr)
        return false;
    vc_Collection<zel_PropertyObject> majors;
    const zel_TokenString all("", ";");
    below->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE, all, all);
    return majors.indexOf(above) >= 0;
}

// The tree row that shows the object of that name; invalid when none does.
QModelIndex rowNamed(World& world, const QString& name)
{
    for (const QModelIndex& row : vskrinfo_test::rowsOf(world.treeView()))
        if (row.data().toString() == name)
            return row;
    return QModelIndex();
}

// In the object dialog: a double click on the value of DEMO_PLANT, the
// arrow keys down the list of plants to the one named, Enter. "" when the
// choice was made, else what went wrong.
std::string chooseThePlant(zel_InfoObject& dialog, const wchar_t* plant)
{
    auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
    if (table == nullptr)
        return "no property table";
    const int row = propertyRow(*table, L"DEMO_PLANT");
    if (row < 0)
        return "no row DEMO_PLANT";
    if (!openCell(*table, row, 1))
        return "no edit line over DEMO_PLANT";
    zel_PropertyEditLine* line = table->editLine();
    zel_QuickEditLine* list = line != nullptr ? line->quickLinkList() : nullptr;
    auto* box = list != nullptr ? qobject_cast<QComboBox*>(widgetOf(list)) : nullptr;
    if (box == nullptr || !box->isVisible())
        return "no list of plants over the value";
    const QString wanted = QString::fromWCharArray(plant);
    for (int i = 0; i < box->count() && box->currentText() != wanted; ++i) {
        QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
    }
    if (box->currentText() != wanted)
        return "the list does not offer " + utf8(wanted);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    return "";
}

class InfoDataTest : public vskrinfo_user::InfoUserRun {
protected:
    // The demo with two plants (D-0 and D-1, at the project's top) and the
    // demo's kinds of values, the link DEMO_PLANT among them.
    void makeDemoWithPlants()
    {
        makeDemo(101);
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_GT(vskrinfo::giveProjectDemoValueKinds(vc_String(L"demo.prj")), 0);
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }

    // With endedByExit the last case is File > Exit, which ends the
    // program's loop before the walk looks at its effect.
    static void expectWalked(const std::vector<Case>& cases, const Walked& walked, bool endedByExit = false)
    {
        EXPECT_EQ(walked.exitCode, 0);
        EXPECT_TRUE(walked.reachedMainView) << "the main view with its tree window never showed";
        EXPECT_FALSE(walked.late) << "the walk did not end in time";
        ASSERT_EQ(walked.results.size(), cases.size());
        for (std::size_t i = 0; i + (endedByExit ? 1 : 0) < cases.size(); ++i)
            EXPECT_TRUE(walked.results[i].passed)
                << cases[i].name << ": " << walked.results[i].why << " (saw: " << walked.results[i].seen << ")";
    }
};

Case menu(const char* name, std::vector<const wchar_t*> path, std::string expected)
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = std::move(path);
    c.expected = [expected] { return expected; };
    return c;
}

std::string box(const wchar_t* key)
{
    return "box:" + utf8(shown(key));
}

// The object dialog of D-0 (the first plant), its DEMO_PLANT set to D-1;
// confirmed with OK or left with Cancel.
Case linkD0BelowD1(const char* name, bool ok)
{
    Case c = menu(name, {L"MENU_TREE", L"MENU_OBJECTEDIT"}, "dialog:ZElHTObject");
    c.confirm = ok;
    c.before = [](World& world) {
        const QModelIndex row = rowNamed(world, QStringLiteral("D-0"));
        if (row.isValid())
            world.treeView()->setCurrentIndex(row);
    };
    c.inside = [](zel_InfoObject& dialog) { return chooseThePlant(dialog, L"D-1"); };
    return c;
}

// Notes the text of every question box the program shows from now on.
class QuestionRecorder : public QObject {
public:
    explicit QuestionRecorder(std::shared_ptr<std::vector<std::string>> texts)
        : QObject(qApp), m_texts(std::move(texts))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* question = qobject_cast<QMessageBox*>(watched))
                m_texts->push_back(utf8(question->text()));
        return false;
    }

private:
    std::shared_ptr<std::vector<std::string>> m_texts;
};

// File > Exit, the last action of a walk: the question about unsaved
// changes, when one comes, is answered as given (Cancel when none may
// come: the program then goes on). An exit that is not cancelled ends the
// program's loop at once: the questions shown are noted for the test.
struct ExitChosen {
    Case action;
    std::shared_ptr<std::vector<std::string>> questions = std::make_shared<std::vector<std::string>>();
};
ExitChosen exitAnswered(const char* name, const wchar_t* answer)
{
    ExitChosen exit;
    exit.action = menu(name, {L"MENU_FILE", L"MENU_EXIT"}, "");
    exit.action.answer = answer != nullptr ? answer : L"TEXT_CANCEL";
    exit.action.before = [questions = exit.questions](World&) { new QuestionRecorder(questions); };
    return exit;
}
// What the exit showed: "" when it was as expected.
std::string exitAsExpected(const ExitChosen& exit, bool questionExpected)
{
    const std::string question = utf8(shown(L"YESNO_SAVEDATA"));
    std::string all;
    bool asked = false;
    for (const std::string& text : *exit.questions) {
        all += "'" + text + "' ";
        asked = asked || text == question;
    }
    if (questionExpected && !asked)
        return "no question about unsaved changes came (shown: " + (all.empty() ? std::string("nothing") : all) + ")";
    if (!questionExpected && !exit.questions->empty())
        return "the user who changed nothing was asked: " + all;
    return "";
}

// What the next start of the program shows of D-0.
Case afterARestart(bool belowD1)
{
    Case c;
    c.name = belowD1 ? "after a restart: D-0 is stored below D-1" : "after a restart: D-0 is not below D-1";
    c.via = Via::Run;
    c.effect = [belowD1](World&) {
        return filedBelow(L"D-0", L"D-1") == belowD1 ? std::string()
               : belowD1                             ? "D-0 was not stored below D-1"
                                                     : "D-0 is stored below D-1";
    };
    return c;
}

// The user opens the demo and changes nothing: Exit asks nothing.
TEST_F(InfoDataTest, OpeningTheDemoLeavesNothingUnsaved)
{
    makeDemo(12);
    const ExitChosen exit = exitAnswered("File > Exit, nothing changed", nullptr);
    const std::vector<Case> cases = {exit.action};
    expectWalked(cases, run(cases), true);
    EXPECT_EQ(exitAsExpected(exit, false), "");
}

// A link chosen in the object dialog and left with Cancel: D-0 stays where
// it was, nothing is unsaved, and the next start shows it unlinked.
TEST_F(InfoDataTest, CancelUndoesALinkChosenInTheObjectDialog)
{
    makeDemoWithPlants();
    const ExitChosen exit = exitAnswered("File > Exit: nothing to save", nullptr);
    std::vector<Case> cases = {
        linkD0BelowD1("Tree > Edit object: DEMO_PLANT of D-0 set to D-1, Cancel", false),
        exit.action,
    };
    cases[0].effect = [](World& world) {
        if (!world.inside.empty())
            return world.inside;
        if (filedBelow(L"D-0", L"D-1"))
            return std::string("D-0 is linked below D-1 after Cancel");
        const QModelIndex row = rowNamed(world, QStringLiteral("D-0"));
        return row.isValid() && row.parent() == world.treeView()->model()->index(0, 0)
                   ? std::string()
                   : std::string("D-0 is not shown below the project any more");
    };
    expectWalked(cases, run(cases), true);
    EXPECT_EQ(exitAsExpected(exit, false), "");
    const std::vector<Case> again = {afterARestart(false)};
    expectWalked(again, run(again));
}

// A link chosen in the object dialog and confirmed with OK: the tree shows
// D-0 at its new place, below D-1, picked; Exit asks about the unsaved
// change; Quit discards it (the next start shows D-0 unlinked), Save
// stores it (the next start shows it linked).
class InfoDataExitTest : public InfoDataTest, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(InfoDataExitTest, ALinkChosenInTheObjectDialogIsAnUnsavedChange)
{
    const bool save = std::wstring(GetParam()) == L"TEXT_SAVE";
    makeDemoWithPlants();
    const ExitChosen exit = exitAnswered("File > Exit: the question about the unsaved change", GetParam());
    std::vector<Case> cases = {
        linkD0BelowD1("Tree > Edit object: DEMO_PLANT of D-0 set to D-1, OK", true),
        exit.action,
    };
    cases[0].effect = [](World& world) {
        if (!world.inside.empty())
            return world.inside;
        if (!filedBelow(L"D-0", L"D-1"))
            return std::string("D-0 is not linked below D-1 after OK");
        QTreeView* view = world.treeView();
        const QModelIndex current = view != nullptr ? view->currentIndex() : QModelIndex();
        if (!current.isValid() || current.data().toString() != QStringLiteral("D-0"))
            return "the tree's current row is '" + utf8(current.data().toString()) + "', not D-0";
        if (current.parent().data().toString() != QStringLiteral("D-1"))
            return "the tree shows D-0 below '" + utf8(current.parent().data().toString()) + "', not below D-1";
        return std::string();
    };
    expectWalked(cases, run(cases), true);
    EXPECT_EQ(exitAsExpected(exit, true), "");
    const std::vector<Case> again = {afterARestart(save)};
    expectWalked(again, run(again));
}

INSTANTIATE_TEST_SUITE_P(QuitOrSave, InfoDataExitTest, testing::Values(L"TEXT_QUIT", L"TEXT_SAVE"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             return std::wstring(info.param) == L"TEXT_SAVE" ? std::string("Save")
                                                                             : std::string("Quit");
                         });

// ===== what the user changed, Exit or Close, and what the next start shows =====

// A value of the demo's object of that name as the open database holds it;
// "?" when there is no such object.
std::wstring storedValue(const wchar_t* object, const wchar_t* property)
{
    zel_WorldObject* found = objectNamed(object);
    return found != nullptr ? found->getPropertyValue(property).wstr() : L"?";
}

// The first result, kept over the later sights of the same dialog.
using Kept = std::shared_ptr<std::optional<std::string>>;

// Tree > Edit object on the object named: the value typed over the
// property's cell in the dialog's table, Enter; then OK or Cancel. Without a
// value the dialog is only looked at and closed.
Case editInTheDialog(const char* name, const wchar_t* object, const wchar_t* property, const wchar_t* value, bool ok)
{
    Case c = menu(name, {L"MENU_TREE", L"MENU_OBJECTEDIT"}, "dialog:ZElHTObject");
    c.confirm = ok;
    c.before = [object](World& world) {
        const QModelIndex row = rowNamed(world, QString::fromWCharArray(object));
        if (row.isValid())
            world.treeView()->setCurrentIndex(row);
    };
    c.inside = [kept = Kept(std::make_shared<std::optional<std::string>>()), property,
                value](zel_InfoObject& dialog) -> std::string {
        if (kept->has_value())
            return **kept;
        std::string wrong;
        auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
        const int row = table != nullptr && property != nullptr ? propertyRow(*table, property) : -1;
        if (value == nullptr)
            // The user reads the dialog for a while: longer than the update
            // manager waits before it commits what is pending.
            QTest::qWait(700);
        else if (table == nullptr)
            wrong = "no property table";
        else if (row < 0)
            wrong = "no row " + vc_String(property).copyAsUTF8();
        else if (!typeIntoCell(*table, row, 1, QString::fromWCharArray(value)))
            wrong = "no field over " + vc_String(property).copyAsUTF8() + " took the keys";
        *kept = wrong;
        return wrong;
    };
    c.effect = [](World& world) { return world.inside; };
    return c;
}

// The table beside the tree: the value typed over the cell of the
// object's row in the property's column, Enter. The case ends once the
// update manager committed it, as it does moments after the change.
Case editInTheTable(const char* name, const wchar_t* object, const wchar_t* property, const wchar_t* value)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.run = [object, property, value](World& world) {
        zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
        std::string rows;
        for (int row = 0; table != nullptr && row < table->rowCount(); ++row)
            if (zel_PropertyObject* shown = table->rowObject(row))
                rows += " '" + vc_String(shown->name().asWChar()).copyAsUTF8() + "'";
        world.inside = "no row of the table shows the object (rows:" + rows + ")";
        if (table == nullptr)
            return;
        int column = -1;
        const zel_TokenString& columns = table->columnProperties();
        for (int i = 0; i < int(columns.wordNumber()); ++i)
            if (std::wstring(zel_UcString(columns.word(i).asChar()).asWChar()) == property)
                column = i;
        for (int row = 0; row < table->rowCount(); ++row) {
            zel_PropertyObject* shown = table->rowObject(row);
            if (shown == nullptr || std::wstring(shown->name().asWChar()) != object)
                continue;
            world.inside = column < 0 ? "the table has no column " + vc_String(property).copyAsUTF8()
                           : typeIntoCell(*table, row, column, QString::fromWCharArray(value))
                               ? ""
                               : "no field over the cell took the keys";
            return;
        }
    };
    c.effect = [](World& world) {
        if (!world.inside.empty())
            return world.inside;
        return zel_UpdateManagerInfo::instance()->isPending() ? std::string("the change waits to be committed")
                                                              : std::string();
    };
    return c;
}

// The inspector beside the tree, shown for the object named (Tree >
// Inspector): the value typed over the property's cell, Enter. The case
// ends once the update manager committed it.
Case editInTheInspector(const char* name, const wchar_t* object, const wchar_t* property, const wchar_t* value)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.run = [object, property, value](World& world) {
        const QModelIndex picked = rowNamed(world, QString::fromWCharArray(object));
        if (!picked.isValid()) {
            world.inside = "the tree shows no such object";
            return;
        }
        world.treeView()->setCurrentIndex(picked);
        QApplication::processEvents();
        zel_MdiTreeDialog* tree = world.tree();
        if (tree->inspector() == nullptr || tree->inspector()->isHidden())
            if (QAction* entry = menuAction(world.frame(), {L"MENU_TREE", L"MENU_INSPECTOR"}))
                entry->trigger();
        zel_TableView* table = nullptr;
        QTableView* grid = nullptr;
        // The inspector is drawn a moment after it was shown.
        const bool drawn = QTest::qWaitFor([tree, &table, &grid] {
            zel_InspectorInfo* inspector = tree->inspector();
            table = inspector != nullptr && !inspector->isHidden() ? inspector->table() : nullptr;
            grid = table != nullptr ? qobject_cast<QTableView*>(widgetOf(table->table())) : nullptr;
            return grid != nullptr && grid->isVisible() && grid->model() != nullptr &&
                   grid->model()->rowCount() >= table->rowCount() && table->rowCount() > 0;
        });
        if (grid == nullptr) {
            world.inside = "no inspector is shown";
            return;
        }
        const auto gridRows = [grid] {
            return std::to_string(grid->model() != nullptr ? grid->model()->rowCount() : -1);
        };
        if (!drawn) {
            world.inside = "the inspector never showed its " + std::to_string(table->rowCount()) + " rows (grid rows " +
                           gridRows() + ")";
            return;
        }
        const int row = propertyRow(*table, property);
        world.inside = row < 0 ? "the inspector has no row " + vc_String(property).copyAsUTF8()
                       : typeIntoCell(*table, row, 1, QString::fromWCharArray(value))
                           ? ""
                           : "no field over the inspector's cell took the keys (grid rows " + gridRows() + ", row " +
                                 std::to_string(row) + ")";
    };
    c.effect = [](World& world) {
        if (!world.inside.empty())
            return world.inside;
        return zel_UpdateManagerInfo::instance()->isPending() ? std::string("the change waits to be committed")
                                                              : std::string();
    };
    return c;
}

// The objects the numbering tool numbered, in the table's order, and the
// text it gave the first (the others count on from it).
std::vector<std::wstring>& numberedObjects()
{
    static std::vector<std::wstring> names;
    return names;
}
constexpr const wchar_t* kNumberingText = L"N-";

// The table beside the tree: a right click on the title of the property's
// column, Numbering...; in the numbering tool the text typed and added to
// the fill list, a number added from the numbers' sheet, OK. The tool gives
// each row its text and number; the case ends once the update manager
// committed what it wrote.
Case numberInTheTable(const char* name, const wchar_t* property)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.popupPath = {L"MENU_NUMBERING"};
    c.expected = [] { return std::string("dialog:Numandfilltool"); };
    c.confirm = true;
    c.run = [property](World& world) {
        numberedObjects().clear();
        zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
        auto* grid = table != nullptr ? qobject_cast<QTableView*>(widgetOf(table->table())) : nullptr;
        if (grid == nullptr)
            return;
        int column = -1;
        const zel_TokenString& columns = table->columnProperties();
        for (int i = 0; i < int(columns.wordNumber()); ++i)
            if (std::wstring(zel_UcString(columns.word(i).asChar()).asWChar()) == property)
                column = i;
        if (column < 0)
            return;
        for (int row = 0; row < table->rowCount(); ++row)
            if (zel_PropertyObject* shown = table->rowObject(row))
                numberedObjects().push_back(shown->name().asWChar());
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        // After the step: the popup runs a loop of its own.
        QTimer::singleShot(0, header->viewport(), [viewport = header->viewport(), at] {
            QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
            QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
        });
    };
    c.inside = [kept = Kept(std::make_shared<std::optional<std::string>>())](zel_InfoObject& dialog) -> std::string {
        if (kept->has_value())
            return **kept;
        const auto click = [&dialog](const wchar_t* control) {
            // A push button, or a sheet's tab (a control that draws itself).
            QWidget* button = widgetOf(dialog.findControl(vc_String(control)));
            if (button == nullptr || !button->isVisible() || !button->isEnabled())
                return false;
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            QApplication::processEvents();
            return true;
        };
        auto* line = qobject_cast<QLineEdit*>(widgetOf(dialog.findControl(vc_String(L"fillingintextline"))));
        std::string wrong;
        if (line == nullptr || !line->isVisible()) {
            wrong = "no text line in the tool";
        } else {
            QTest::mouseClick(line, Qt::LeftButton);
            QTest::keyClicks(line, QString::fromWCharArray(kNumberingText));
            if (!click(L"itemtolistbutton"))
                wrong = "no button adds the text";
            else if (!click(L"sheetbutton2"))
                wrong = "no sheet of numbers";
            else if (!click(L"itemtolistbutton"))
                wrong = "no button adds the number";
            else if (const std::wstring first = dialog.findControl(vc_String(L"firstentrypreview"))->text();
                     first != std::wstring(kNumberingText) + L"1")
                wrong = "the tool's first text is '" + vc_String(first.c_str()).copyAsUTF8() + "'";
        }
        *kept = wrong;
        return wrong;
    };
    c.effect = [property](World& world) {
        if (!world.inside.empty())
            return world.inside;
        if (numberedObjects().size() < 2)
            return std::string("the table shows fewer than two rows");
        if (zel_UpdateManagerInfo::instance()->isPending())
            return std::string("the numbers wait to be committed");
        for (std::size_t i = 0; i < numberedObjects().size(); ++i) {
            const std::wstring wanted = kNumberingText + std::to_wstring(i + 1);
            if (const std::wstring now = storedValue(numberedObjects()[i].c_str(), property); now != wanted)
                return vc_String(numberedObjects()[i].c_str()).copyAsUTF8() + " holds '" +
                       vc_String(now.c_str()).copyAsUTF8() + "'";
        }
        return std::string();
    };
    return c;
}

// After a restart: each numbered object holds its number.
std::string theNumbersAreStored()
{
    if (numberedObjects().empty())
        return "nothing was numbered";
    std::string wrong;
    for (std::size_t i = 0; i < numberedObjects().size(); ++i) {
        const std::wstring wanted = kNumberingText + std::to_wstring(i + 1);
        if (const std::wstring now = storedValue(numberedObjects()[i].c_str(), L"P_comment"); now != wanted)
            wrong += (wrong.empty() ? "" : "; ") + vc_String(numberedObjects()[i].c_str()).copyAsUTF8() + " holds '" +
                     vc_String(now.c_str()).copyAsUTF8() + "'";
    }
    return wrong;
}

// The number of valves the open project database holds below the object
// of that name.
int valvesBelow(const wchar_t* major)
{
    ow_Database& db = theDatabase();
    zel_WorldObject* above = objectNamed(major);
    if (db.projectDbName().isEmpty() || above == nullptr)
        return -1;
    PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select(db.projectDbName().asChar(), 1, PPredicate());
    int valves = 0;
    const zel_TokenString all("", ";");
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            object != nullptr && std::string(object->type().asChar()) == "ZEL-VALV") {
            vc_Collection<zel_PropertyObject> majors;
            object->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, all, all);
            if (majors.indexOf(above) >= 0)
                ++valves;
        }
    return valves;
}

// Tree > Selector: the catalogue's gate valve clicked, OK; then a click on
// the row of the object named places it there, and Esc ends the insert
// mode. The case ends once the update manager committed the insert.
std::vector<Case> insertAValveFromTheCatalogue(const wchar_t* below)
{
    Case choose =
        menu("Tree > Selector: the gate valve, OK", {L"MENU_TREE", L"MENU_SELECTORSINGLE"}, "dialog:CatalogueSelector");
    choose.confirm = true;
    choose.inside = clickTheCatalogueValve;
    choose.effect = [](World& world) {
        if (!world.inside.empty())
            return world.inside;
        return zel_TreeView::dragState() == zel_TreeView::Insert ? std::string()
                                                                 : std::string("insert mode did not start");
    };
    Case place;
    place.name = "tree: a click places the valve, Esc";
    place.via = Via::Run;
    place.before = [below](World& world) { world.numberBefore = valvesBelow(below); };
    place.run = [below](World& world) {
        world.inside = "";
        const QModelIndex target = rowNamed(world, QString::fromWCharArray(below));
        QTreeView* view = world.treeView();
        if (!target.isValid() || view == nullptr) {
            world.inside = "the tree shows no such object";
            return;
        }
        const QPoint at = view->visualRect(target).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        QTest::keyClick(view, Qt::Key_Escape);
        QApplication::processEvents();
    };
    place.effect = [below](World& world) {
        if (!world.inside.empty())
            return world.inside;
        if (valvesBelow(below) != world.numberBefore + 1)
            return "no valve was placed (" + std::to_string(valvesBelow(below)) + " below, " +
                   std::to_string(world.numberBefore) + " before)";
        return zel_UpdateManagerInfo::instance()->isPending() ? std::string("the insert waits to be committed")
                                                              : std::string();
    };
    return {choose, place};
}

// The tree: the first row below the project that has rows of its own not
// shown yet is picked and opened with the Right key; the user then looks at
// it for a while (the update manager's timers run meanwhile).
Case openARowOfTheTree(const char* name)
{
    Case c;
    c.name = name;
    c.via = Via::Key;
    c.key = Qt::Key_Right;
    auto since = std::make_shared<Clock::time_point>();
    c.before = [since](World& world) {
        *since = Clock::now();
        world.numberBefore = 0;
        QTreeView* view = world.treeView();
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return;
        const QModelIndex project = view->model()->index(0, 0);
        for (int row = 0; row < view->model()->rowCount(project); ++row) {
            const QModelIndex at = view->model()->index(row, 0, project);
            if (view->model()->hasChildren(at) && !view->isExpanded(at)) {
                view->setCurrentIndex(at);
                world.numberBefore = 1;
                return;
            }
        }
    };
    c.effect = [since](World& world) {
        if (world.numberBefore != 1)
            return std::string("no row below the project has rows of its own to open");
        QTreeView* view = world.treeView();
        if (view == nullptr || !view->isExpanded(view->currentIndex()))
            return std::string("the picked row did not open");
        // Longer than the update manager waits before it commits what is
        // pending.
        return Clock::now() - *since > std::chrono::milliseconds(900) ? std::string() : std::string("looking");
    };
    return c;
}

// File > Close project database: the question about unsaved changes
// answered as given; null: none may come.
Case closeTheProjectDatabase(const char* name, const wchar_t* answer)
{
    Case c = menu(name, {L"MENU_FILE", L"MENU_CLOSEPROJECTDATABASE"}, answer != nullptr ? box(L"YESNO_SAVEDATA") : "");
    c.answer = answer;
    c.effect = [](World& world) {
        return world.treeWindows() == 0 ? std::string() : std::string("the project database is still open");
    };
    return c;
}

// What the next start shows: each object's value as expected.
struct Stored {
    const wchar_t* object;
    const wchar_t* property;
    const wchar_t* value;
};
Case storedAfterARestart(std::vector<Stored> values)
{
    Case c;
    c.name = "after a restart: the values as stored";
    c.via = Via::Run;
    c.effect = [values](World&) {
        std::string wrong;
        for (const Stored& v : values)
            if (const std::wstring now = storedValue(v.object, v.property); now != v.value)
                wrong += (wrong.empty() ? "" : "; ") + vc_String(v.property).copyAsUTF8() + " of " +
                         vc_String(v.object).copyAsUTF8() + " is '" + vc_String(now.c_str()).copyAsUTF8() + "', not '" +
                         vc_String(v.value).copyAsUTF8() + "'";
        return wrong;
    };
    return c;
}

// One user's session: the edits, then File > Exit with the question
// answered (or none expected), then the next start's values.
struct SaveQuestionCase {
    const char* name;
    std::function<std::vector<Case>()> edits;
    // The answer to the question about unsaved changes; null: none may come.
    const wchar_t* answer;
    std::vector<Stored> afterwards;
    // What else the next start must show: "" when it does.
    std::string (*alsoAfterwards)() = nullptr;
};

class InfoSaveQuestionTest : public InfoDataTest, public testing::WithParamInterface<SaveQuestionCase> {};

TEST_P(InfoSaveQuestionTest, ExitAsksAboutWhatIsUnsavedAndKeepsWhatWasStored)
{
    const SaveQuestionCase& param = GetParam();
    makeDemoWithPlants();
    std::vector<Case> cases = param.edits();
    const ExitChosen exit = exitAnswered("File > Exit", param.answer);
    cases.push_back(exit.action);
    expectWalked(cases, run(cases), true);
    EXPECT_EQ(exitAsExpected(exit, param.answer != nullptr), "");
    std::vector<Case> again = {storedAfterARestart(param.afterwards)};
    if (param.alsoAfterwards != nullptr) {
        Case also;
        also.name = "after a restart: what else was stored";
        also.via = Via::Run;
        also.effect = [check = param.alsoAfterwards](World&) { return check(); };
        again.push_back(also);
    }
    expectWalked(again, run(again));
}

const SaveQuestionCase kSaveQuestionCases[] = {
    {"OneEditWithOkQuit",
     [] { return std::vector<Case>{editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"first", true)}; },
     L"TEXT_QUIT",
     {{L"D-0", L"P_comment", L""}}},
    {"OneEditWithOkSave",
     [] { return std::vector<Case>{editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"first", true)}; },
     L"TEXT_SAVE",
     {{L"D-0", L"P_comment", L"first"}}},
    {"EditThenTheDialogAgainWithCancel",
     [] {
         return std::vector<Case>{editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"first", true),
                                  editInTheDialog("dialog again: Cancel", L"D-0", nullptr, nullptr, false)};
     },
     L"TEXT_QUIT",
     {{L"D-0", L"P_comment", L""}}},
    {"EditThenTheDialogAgainWithOk",
     [] {
         return std::vector<Case>{editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"first", true),
                                  editInTheDialog("dialog again: OK", L"D-0", nullptr, nullptr, true)};
     },
     L"TEXT_QUIT",
     {{L"D-0", L"P_comment", L""}}},
    {"TwoEditsOfOneObjectQuit",
     [] {
         return std::vector<Case>{editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"first", true),
                                  editInTheDialog("dialog: a number, OK", L"D-0", L"DEMO_FLOW", L"12.5", true)};
     },
     L"TEXT_QUIT",
     {{L"D-0", L"P_comment", L""}, {L"D-0", L"DEMO_FLOW", L"0"}}},
    {"ANumberThenALinkQuit",
     [] {
         return std::vector<Case>{editInTheDialog("dialog: a number, OK", L"D-0", L"DEMO_FLOW", L"12.5", true),
                                  linkD0BelowD1("dialog: DEMO_PLANT of D-0 set to D-1, OK", true)};
     },
     L"TEXT_QUIT",
     {{L"D-0", L"DEMO_FLOW", L"0"}}},
    {"EditsOfTwoObjectsQuit",
     [] {
         return std::vector<Case>{
             editInTheDialog("dialog of D-0: a comment, OK", L"D-0", L"P_comment", L"first", true),
             editInTheDialog("dialog of D-1: a comment, OK", L"D-1", L"P_comment", L"second", true)};
     },
     L"TEXT_QUIT",
     {{L"D-0", L"P_comment", L""}, {L"D-1", L"P_comment", L""}}},
    {"ACommentInTheTable",
     [] { return std::vector<Case>{editInTheTable("table: a comment, Enter", L"D-2", L"P_comment", L"tabled")}; },
     nullptr,
     {{L"D-2", L"P_comment", L"tabled"}}},
    {"ATableEditThenCloseProjectDatabase",
     [] {
         return std::vector<Case>{editInTheTable("table: a comment, Enter", L"D-2", L"P_comment", L"tabled"),
                                  closeTheProjectDatabase("File > Close project database: nothing asked", nullptr)};
     },
     nullptr,
     {{L"D-2", L"P_comment", L"tabled"}}},
    {"ATableAndAnInspectorEditThenCloseProjectDatabase",
     [] {
         return std::vector<Case>{editInTheTable("table: a comment, Enter", L"D-2", L"P_comment", L"tabled"),
                                  editInTheInspector("inspector: a comment, Enter", L"D-1", L"P_comment", L"inspected"),
                                  closeTheProjectDatabase("File > Close project database: nothing asked", nullptr)};
     },
     nullptr,
     {{L"D-2", L"P_comment", L"tabled"}, {L"D-1", L"P_comment", L"inspected"}}},
    {"ACatalogueInsertATableAndAnInspectorEditThenCloseProjectDatabase",
     [] {
         std::vector<Case> cases = insertAValveFromTheCatalogue(L"D-0");
         cases.push_back(editInTheTable("table: a comment, Enter", L"D-2", L"P_comment", L"tabled"));
         cases.push_back(editInTheInspector("inspector: a comment, Enter", L"D-1", L"P_comment", L"inspected"));
         cases.push_back(closeTheProjectDatabase("File > Close project database: nothing asked", nullptr));
         return cases;
     },
     nullptr,
     {{L"D-2", L"P_comment", L"tabled"}, {L"D-1", L"P_comment", L"inspected"}},
     [] { return valvesBelow(L"D-0") == 1 ? std::string() : std::string("the valve below D-0 was not stored"); }},
    {"ADialogEditThenCloseProjectDatabaseQuit",
     [] {
         return std::vector<Case>{editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"first", true),
                                  closeTheProjectDatabase("File > Close project database: asked, Quit", L"TEXT_QUIT")};
     },
     nullptr,
     {{L"D-0", L"P_comment", L""}}},
    {"AValueInTheInspector",
     [] {
         return std::vector<Case>{
             editInTheInspector("inspector: a comment, Enter", L"D-1", L"P_comment", L"inspected")};
     },
     nullptr,
     {{L"D-1", L"P_comment", L"inspected"}}},
    // A cell's commit takes the session's earlier edits with it: the
    // dialog's comment after its OK, and a link changed in a dialog, are
    // stored with the table's edit, and Exit asks nothing.
    {"ADialogEditThenATableEdit",
     [] {
         return std::vector<Case>{editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"first", true),
                                  editInTheTable("table: a comment, Enter", L"D-2", L"P_comment", L"tabled")};
     },
     nullptr,
     {{L"D-0", L"P_comment", L"first"}, {L"D-2", L"P_comment", L"tabled"}}},
    {"ALinkInADialogThenATableEdit",
     [] {
         // D-1 is the first row below the project now: its table shows D-4.
         return std::vector<Case>{linkD0BelowD1("dialog: DEMO_PLANT of D-0 set to D-1, OK", true),
                                  editInTheTable("table: a comment, Enter", L"D-4", L"P_comment", L"tabled")};
     },
     nullptr,
     {{L"D-4", L"P_comment", L"tabled"}},
     [] { return filedBelow(L"D-0", L"D-1") ? std::string() : std::string("D-0 is not filed below D-1"); }},
    // The numbering tool writes its numbers through the update manager,
    // which commits them at once: Exit asks nothing.
    {"NumbersFromTheNumberingTool",
     [] { return std::vector<Case>{numberInTheTable("table title: Numbering..., N- and a number, OK", L"P_comment")}; },
     nullptr,
     {},
     theNumbersAreStored},
    {"AnEditWithOkThenARowOfTheTreeOpened",
     [] {
         return std::vector<Case>{editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"first", true),
                                  openARowOfTheTree("tree: a row opened, its rows shown for the first time")};
     },
     L"TEXT_QUIT",
     {{L"D-0", L"P_comment", L""}}},
};

INSTANTIATE_TEST_SUITE_P(Edits, InfoSaveQuestionTest, testing::ValuesIn(kSaveQuestionCases),
                         [](const testing::TestParamInfo<SaveQuestionCase>& info) { return info.param.name; });

// The table beside the tree: the user double-clicks the comment of its
// first row and types over it, without Enter.
void typeACommentWithoutEnter(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    zel_TableView* table = tree != nullptr ? tree->tableView() : nullptr;
    const bool typed = table != nullptr && table->rowCount() > 0 &&
                       typeIntoCell(*table, 0, 1, QStringLiteral("typed, not entered"), false);
    world.numberBefore = typed ? 1 : 0;
}

// Whether an object of the demo has the comment typed above.
bool theTypedCommentIsThere()
{
    ow_Database& db = theDatabase();
    if (db.projectDbName().isEmpty())
        return false;
    PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select(db.projectDbName().asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            object != nullptr && object->getPropertyValue(L"P_comment").wstr() == L"typed, not entered")
            return true;
    return false;
}

// Window > Close all with an edit open in the table beside the tree: the
// main tree window asks first, as its own close does. No keeps the windows,
// the database and the edit as they are; Yes closes them all.
TEST_F(InfoDataTest, CloseAllWithATableEditPendingAsksFirst)
{
    makeDemo(12);
    Case no = menu("Window > Close all, a comment typed in the table, answered No", {L"MENU_WINDOW", L"MENU_CLOSEALL"},
                   box(L"Q1004_CLOSELASTTREE"));
    no.answer = L"TEXT_NO";
    no.before = typeACommentWithoutEnter;
    no.effect = [](World& world) {
        if (world.numberBefore != 1)
            return std::string("no comment could be typed in the table beside the tree");
        if (world.treeWindows() != world.treeWindowsBefore)
            return std::string("the tree windows closed although the user answered No");
        if (theTypedCommentIsThere())
            return std::string("the edit was committed although the user answered No");
        return std::string();
    };
    Case yes =
        menu("Window > Close all, answered Yes", {L"MENU_WINDOW", L"MENU_CLOSEALL"}, box(L"Q1004_CLOSELASTTREE"));
    yes.answer = L"TEXT_YES";
    yes.effect = [](World& world) {
        return world.treeWindows() == 0 ? std::string()
                                        : std::to_string(world.treeWindows()) + " tree windows are still open";
    };
    const std::vector<Case> cases = {no, yes};
    expectWalked(cases, run(cases));
}

// Window > Close on the main tree window, after an edit in the object
// dialog: the question whether to close the last tree window, Yes. The
// window goes, and the project database with it, which stores what the
// dialog wrote back without the question about unsaved changes; the
// program goes on with its main view, and Exit then asks nothing.
TEST_F(InfoDataTest, YesToClosingTheLastTreeClosesTheProjectDatabaseAndKeepsTheEdit)
{
    makeDemoWithPlants();
    Case close = menu("Window > Close on the main tree window, answered Yes", {L"MENU_WINDOW", L"MENU_CLOSE"},
                      box(L"Q1004_CLOSELASTTREE"));
    close.answer = L"TEXT_YES";
    close.effect = [](World& world) {
        if (world.treeWindows() != 0)
            return std::to_string(world.treeWindows()) + " tree windows are still open";
        if (world.view->storeObject() != nullptr || !theDatabase().projectDbName().isEmpty())
            return std::string("the project database is still open");
        if (world.view->isQuitting())
            return std::string("the program ends");
        return std::string();
    };
    Case mainMenu;
    mainMenu.name = "the main view's own menu bar shows";
    mainMenu.via = Via::Run;
    mainMenu.effect = [](World& world) {
        return menuAction(world.frame(), {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"}) != nullptr
                   ? std::string()
                   : std::string("no File > Open project database in the frame's menu bar");
    };
    const ExitChosen exit = exitAnswered("File > Exit: nothing to save", nullptr);
    const std::vector<Case> cases = {editInTheDialog("dialog: a comment, OK", L"D-0", L"P_comment", L"kept", true),
                                     close, mainMenu, exit.action};
    expectWalked(cases, run(cases), true);
    EXPECT_EQ(exitAsExpected(exit, false), "");
    const std::vector<Case> again = {storedAfterARestart({{L"D-0", L"P_comment", L"kept"}})};
    expectWalked(again, run(again));
}

// The user numbers the comments of the table beside the tree, then takes it
// back with Undo in the popup below the tree's rows: the program's undo
// manager listens from the start, so the project opened at start-up is one
// it records for, and every numbered row holds its comment of before again;
// Redo numbers them once more.
TEST_F(InfoDataTest, UndoBelowTheTreeTakesBackTheNumbersOfTheNumberingTool)
{
    makeDemo(12);
    static std::vector<std::wstring> before;
    Case numbered = numberInTheTable("table title: Numbering..., N- and a number, OK", L"P_comment");
    numbered.run = [run = numbered.run](World& world) {
        before.clear();
        zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
        for (int row = 0; table != nullptr && row < table->rowCount(); ++row)
            if (zel_PropertyObject* shown = table->rowObject(row))
                before.push_back(storedValue(shown->name().asWChar(), L"P_comment"));
        run(world);
    };
    Case undo;
    undo.name = "below the tree's rows: Undo";
    undo.via = Via::Run;
    // The entry names the step it takes back.
    undo.popupPath = {
        shown(L"MENU_UNDO_INFO").replace(QStringLiteral("%s"), shown(L"UCMD_FILL_AND_NUMBER")).toStdWString()};
    undo.expected = [] { return std::string(); };
    undo.run = [](World& world) {
        QTreeView* view = world.treeView();
        if (view == nullptr)
            return;
        view->collapseAll();
        rightClickAt(view->viewport(), QPoint(40, view->viewport()->height() - 6));
    };
    undo.effect = [](World&) {
        if (numberedObjects().size() < 2 || numberedObjects().size() != before.size())
            return std::string("the rows numbered were not noted");
        std::string wrong;
        for (std::size_t i = 0; i < numberedObjects().size(); ++i)
            if (const std::wstring now = storedValue(numberedObjects()[i].c_str(), L"P_comment"); now != before[i])
                wrong += (wrong.empty() ? "" : "; ") + vc_String(numberedObjects()[i].c_str()).copyAsUTF8() +
                         " holds '" + vc_String(now.c_str()).copyAsUTF8() + "', before '" +
                         vc_String(before[i].c_str()).copyAsUTF8() + "'";
        return wrong;
    };
    // Redo, in the same popup, does the numbering again.
    Case redo = undo;
    redo.name = "below the tree's rows: Redo";
    redo.popupPath = {
        shown(L"MENU_REDO_INFO").replace(QStringLiteral("%s"), shown(L"UCMD_FILL_AND_NUMBER")).toStdWString()};
    redo.effect = [](World&) {
        std::string wrong;
        for (std::size_t i = 0; i < numberedObjects().size(); ++i)
            if (const std::wstring now = storedValue(numberedObjects()[i].c_str(), L"P_comment");
                now != kNumberingText + std::to_wstring(i + 1))
                wrong += (wrong.empty() ? "" : "; ") + vc_String(numberedObjects()[i].c_str()).copyAsUTF8() +
                         " holds '" + vc_String(now.c_str()).copyAsUTF8() + "'";
        return numberedObjects().empty() ? std::string("nothing was numbered") : wrong;
    };
    const std::vector<Case> cases = {numbered, undo, redo};
    expectWalked(cases, run(cases));
}

}  // namespace vskrinfo_user_data_test
