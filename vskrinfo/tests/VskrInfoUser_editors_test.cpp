// The cell editors of the running information program as the user meets
// them (started as its main starts it, on Qt's screenless platform, over
// the demo with its kinds of values): a link picked in a cell's list and
// left open when OK is pressed, typing at once into an editor that has just
// opened, and who changed an object last after each kind of edit. What was
// stored is read back by a session of its own once the program has ended.

#include "VskrInfoUser_walk.h"
#include "VskrInfo_cells.h"
#include "VskrInfo_road.h"

#include "PClass.h"
#include "VskrInfoDemo.h"
#include "vc_Environment.h"
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyEditLine.h"
#include "zel_QuickEditLine.h"
#include "zel_StepLine.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vskrinfo_user_editors_test {

using vskrinfo_test::cellText;
using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::openCell;
using vskrinfo_test::propertyRow;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::typingField;
using vskrinfo_test::widgetOf;

constexpr const wchar_t* kOtherUser = L"someone.else";
// Long before the test runs: a change in the program moves the time on.
constexpr int32_t kOldTime = 1000;

struct Stored {
    std::wstring value;
    std::wstring updateUser;
    int32_t updateTime = 0;
};

class InfoEditorsTest : public InfoProgramTest {
protected:
    // The demo with its kinds of values; every plant object last changed by
    // another user, long ago (again by stampEveryObjectAsAnotherUser).
    void makeDemoWithValues(int objects)
    {
        makeDemo(objects);
        openDemo();
        ASSERT_GT(vskrinfo::giveProjectDemoValueKinds(vc_String(L"demo.prj")), 0);
        closeDemo(true);
        stampEveryObjectAsAnotherUser();
    }
    void stampEveryObjectAsAnotherUser()
    {
        const vc_String own = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(kOtherUser));
        openDemo();
        PLinkVstr all = plantObjects();
        for (std::size_t i = 0; i < all.size(); ++i) {
            auto* object = static_cast<zel_WorldObject*>(all[i].get());
            object->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
            object->setUpdateDateTime(kOldTime);
        }
        db->commit();
        closeDemo(true);
        vc_Environment::setUserName(own);
    }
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
    // The property of each object as stored, with the object's stamp.
    std::map<odb::Loid, Stored> storedOf(const wchar_t* property)
    {
        std::map<odb::Loid, Stored> stored;
        openDemo();
        PLinkVstr all = plantObjects();
        for (std::size_t i = 0; i < all.size(); ++i) {
            auto* object = static_cast<zel_WorldObject*>(all[i].get());
            Stored& s = stored[object->getloid()];
            s.value = object->getPropertyValue(property).wstr();
            s.updateUser = object->getPropertyValue(L"P_updateuser").wstr();
            s.updateTime = object->updateDateTime();
        }
        closeDemo(false);
        return stored;
    }
};

using Step = vskrinfo_test::UserStep;

// The object dialog the program shows, once its table is drawn.
zel_WorldObjectInfo* shownDialog(zel_TableView** table)
{
    auto* info = dynamic_cast<zel_WorldObjectInfo*>(VNotifier::instance().modalTop());
    auto* view = info != nullptr ? kit_cast<zel_TableView>(info->findControl(L"maintableview")) : nullptr;
    if (view == nullptr || info->worldObject() == nullptr || widgetOf(view->table()) == nullptr ||
        !widgetOf(view->table())->isVisible())
        return nullptr;
    *table = view;
    return info;
}

// Tree > Edit object..., chosen as the user chooses it, after this turn
// (the dialog runs a loop of its own).
bool chooseEditObject(zel_VoskareView& main)
{
    QAction* edit = vskrinfo_test::menuEntry(widgetOf(&main), QStringLiteral("Tree"), QStringLiteral("Edit object..."));
    if (edit == nullptr || !edit->isEnabled())
        return false;
    QTimer::singleShot(0, qApp, [edit] { edit->trigger(); });
    return true;
}

// The user's click on a kit button, after this turn.
bool clickLater(VWindow* button)
{
    auto* shown = qobject_cast<QAbstractButton*>(widgetOf(button));
    if (shown == nullptr || !shown->isVisible() || !shown->isEnabled())
        return false;
    QPointer<QAbstractButton> target(shown);
    QTimer::singleShot(0, qApp, [target] {
        if (target != nullptr)
            QTest::mouseClick(target, Qt::LeftButton);
    });
    return true;
}

int columnOf(zel_TableView& table, const char* property)
{
    const zel_TokenString columns = table.columnProperties();
    for (int c = 0; c < columns.wordNumber(); ++c)
        if (columns.word(c) == zel_String(property))
            return c;
    return -1;
}

// The user types where the keyboard is, as typing goes: into the widget
// that has the focus, then Enter. Empty when it was the field over the
// cell; else what had the keys.
std::string typeWhereTheFocusIs(zel_TableView& table, const QString& text)
{
    QLineEdit* field = typingField(table);
    QWidget* focused = QApplication::focusWidget();
    if (field == nullptr)
        return "no editor opened";
    if (focused != field)
        return std::string("the keys went to ") + (focused != nullptr ? focused->metaObject()->className() : "nothing");
    field->selectAll();
    QTest::keyClicks(focused, text);
    QTest::keyClick(focused, Qt::Key_Return);
    QApplication::processEvents();
    return "";
}

// A link picked by Down in the list over its cell, which has the keys as
// soon as the double click opened it, with the list left open, is made by
// OK as Enter would have made it: the object is stored below the plant
// picked. Opening the list leaves the table where it was (the names whole
// in sight).
TEST_F(InfoEditorsTest, ALinkPickedInTheListAndLeftOpenIsStoredByOk)
{
    makeDemoWithValues(101);
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    zel_WorldObjectInfo* dialog = nullptr;
    zel_TableView* table = nullptr;
    odb::Loid loid = 0;
    std::wstring picked;
    std::vector<Step> steps = {
        {"Tree > Edit object...", [&] { return chooseEditObject(*main); }},
        {"the dialog with its table", [&] { return (dialog = shownDialog(&table)) != nullptr; }},
        {"the list of plants opened over the link's cell, the next entry picked by Down",
         [&] {
             loid = dialog->worldObject()->getloid();
             auto* grid = qobject_cast<QTableView*>(widgetOf(table->table()));
             const int across = grid != nullptr ? grid->horizontalScrollBar()->value() : -1;
             if (!openCell(*table, propertyRow(*table, L"DEMO_PLANT"), 1)) {
                 ADD_FAILURE() << "no editor over the link";
                 return true;
             }
             QApplication::processEvents();
             // The table stays where it was: the names' column whole in sight.
             const QRect name = grid->visualRect(grid->model()->index(propertyRow(*table, L"DEMO_PLANT"), 0));
             if (grid->horizontalScrollBar()->value() != across || name.x() < 0) {
                 ADD_FAILURE() << "the table scrolled sideways: the names begin at " << name.x();
                 return true;
             }
             zel_QuickEditLine* list = table->editLine()->quickLinkList();
             auto* box = list != nullptr ? qobject_cast<QComboBox*>(widgetOf(list)) : nullptr;
             if (box == nullptr || box->count() < 2) {
                 ADD_FAILURE() << "no list of plants to pick from";
                 return true;
             }
             // Its list opens below it, as high as its visible entries, not
             // over the screen's height.
             EXPECT_EQ(box->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, box), 0);
             // Down where the keyboard is, with no click before: the
             // list over the cell has the keys as soon as it opened.
             QWidget* focused = QApplication::focusWidget();
             if (focused == nullptr || (focused != box && !box->isAncestorOf(focused))) {
                 ADD_FAILURE() << "the keys go to "
                               << (focused != nullptr ? focused->metaObject()->className() : "nothing")
                               << ", not to the list over the link";
                 return true;
             }
             QTest::keyClick(focused, Qt::Key_Down);
             QApplication::processEvents();
             if (table->editLine() == nullptr || table->editLine()->quickLinkList() != list) {
                 ADD_FAILURE() << "Down closed the list over the link";
                 return true;
             }
             zel_PropertyObject* chosen = list->selectedObject();
             picked = chosen != nullptr ? chosen->name().asWChar() : L"";
             return true;
         }},
        {"OK, the list still open", [&] { return clickLater(dialog->okButton()); }},
        {"the dialog closed", [&] { return VNotifier::instance().modalTop() == nullptr; }},
    };
    const int result = walkUserSteps("editors_link", steps, &main, &window);
    EXPECT_EQ(result, 0);
    ASSERT_NE(loid, 0u);
    ASSERT_FALSE(picked.empty()) << "a plant was picked";
    EXPECT_EQ(storedOf(L"DEMO_PLANT")[loid].value, picked);
}

// The object's loid, 0 for none.
odb::Loid loidOf(zel_PropertyObject* object)
{
    return object != nullptr ? object->getloid() : 0;
}

// The first plant object the table shows; -1 when there is none.
int firstPlantRow(zel_TableView& table)
{
    for (int row = 0; row < table.rowCount(); ++row)
        if (dynamic_cast<zel_WorldObject*>(table.rowObject(row)) != nullptr)
            return row;
    return -1;
}

// The table below the tree once it shows objects; null before.
zel_TableView* tableBelowTheTree(zel_MdiTreeDialog& window)
{
    zel_TableView* below = window.tableView();
    return below != nullptr && below->rowCount() > 0 && widgetOf(below->table()) != nullptr &&
                   widgetOf(below->table())->isVisible()
               ? below
               : nullptr;
}

// Tree > Inspector, as the user chooses it.
bool chooseInspector(zel_VoskareView& main)
{
    QAction* entry = vskrinfo_user::menuAction(widgetOf(&main), {L"MENU_TREE", L"MENU_INSPECTOR"});
    if (entry == nullptr || !entry->isEnabled())
        return false;
    entry->trigger();
    return true;
}

// The inspector's table once it shows lines; null before.
zel_TableView* inspectorLines(zel_MdiTreeDialog& window)
{
    zel_InspectorInfo* inspector = window.inspector();
    zel_TableView* lines = inspector != nullptr ? inspector->table() : nullptr;
    return lines != nullptr && lines->rowCount() > 0 && widgetOf(lines->table()) != nullptr &&
                   widgetOf(lines->table())->isVisible()
               ? lines
               : nullptr;
}

// The user opens the cell's editor and types at once where the keyboard
// is; false while no editor opens there (a table just shown, say), so that
// the step is taken again. wrong: "" when the text went into the editor.
bool typeOnceOpen(zel_TableView& table, int row, int column, const QString& text, std::string& wrong)
{
    if (!openCell(table, row, column))
        return false;
    wrong = typeWhereTheFocusIs(table, text);
    return true;
}

// Where the user types into a cell at once, with no second click: the
// object dialog's property table, the table below the tree and the
// inspector. The keys reach the editor that has just opened, and the text
// typed is stored.
TEST_F(InfoEditorsTest, TypingRightAfterACellEditorOpensReachesIt)
{
    makeDemoWithValues(10);
    enum class Where { Dialog, BelowTheTree, Inspector };
    struct Place {
        const char* name;
        Where where;
        const wchar_t* property;
        QString typed;
        odb::Loid loid = 0;
        std::string keys = "not reached";  // "" when the keys reached the editor
    };
    // A line of text, a long text, a date and a number: the editor types
    // into the cell's line itself, into a text panel or into a step line
    // laid over it. The dialog and the inspector show the object picked in
    // the tree, the table below the tree another one.
    std::vector<Place> places = {
        {"a text in the object dialog", Where::Dialog, L"P_DESCRIPTION", QStringLiteral("typed in the dialog")},
        {"a long text in the object dialog", Where::Dialog, L"P_comment", QStringLiteral("comment in the dialog")},
        {"a date in the object dialog", Where::Dialog, L"DEMO_SERVICE", QStringLiteral("2026-03-14")},
        {"a long text below the tree", Where::BelowTheTree, L"P_comment", QStringLiteral("typed below the tree")},
        {"a text in the inspector", Where::Inspector, L"P_TAG", QStringLiteral("typed in the inspector")},
        {"a long text in the inspector", Where::Inspector, L"DEMO_NOTES", QStringLiteral("notes in the inspector")},
        {"a number in the inspector", Where::Inspector, L"DEMO_FLOW", QStringLiteral("12.5")},
    };
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    zel_WorldObjectInfo* dialog = nullptr;
    zel_TableView* table = nullptr;
    std::vector<Step> steps = {
        {"Tree > Edit object...", [&] { return chooseEditObject(*main); }},
        {"the dialog with its table", [&] { return (dialog = shownDialog(&table)) != nullptr; }},
    };
    // One step for each cell of a place.
    const auto typeAt = [&](Where where, std::function<zel_TableView*()> shown,
                            std::function<std::pair<zel_PropertyObject*, int>(zel_TableView&, const Place&)> cell) {
        for (Place& p : places)
            if (p.where == where)
                steps.push_back({std::string("typed: ") + p.name, [&p, shown, cell] {
                                     zel_TableView* at = shown();
                                     if (at == nullptr)
                                         return false;
                                     const auto [object, row] = cell(*at, p);
                                     p.loid = loidOf(object);
                                     const int column = p.where == Where::BelowTheTree
                                                            ? columnOf(*at, vc_String(p.property).asChar())
                                                            : 1;
                                     return typeOnceOpen(*at, row, column, p.typed, p.keys);
                                 }});
    };
    typeAt(
        Where::Dialog, [&] { return table; },
        [&](zel_TableView& at, const Place& p) {
            return std::make_pair<zel_PropertyObject*, int>(dialog->worldObject(), propertyRow(at, p.property));
        });
    steps.push_back({"OK", [&] { return clickLater(dialog->okButton()); }});
    steps.push_back({"the dialog closed", [&] { return VNotifier::instance().modalTop() == nullptr; }});
    // Below the tree: the first plant that is not the dialog's object.
    typeAt(
        Where::BelowTheTree, [&] { return tableBelowTheTree(*window); },
        [&](zel_TableView& at, const Place&) {
            int row = firstPlantRow(at);
            while (row >= 0 && row < at.rowCount() && loidOf(at.rowObject(row)) == places[0].loid)
                ++row;
            return std::make_pair(row < at.rowCount() ? at.rowObject(row) : nullptr, row);
        });
    steps.push_back({"Tree > Inspector", [&] { return chooseInspector(*main); }});
    typeAt(
        Where::Inspector, [&] { return inspectorLines(*window); },
        [&](zel_TableView& at, const Place& p) {
            return std::make_pair(window->inspector()->shownObject(), propertyRow(at, p.property));
        });
    const int result = walkUserSteps("editors_focus", steps, &main, &window);
    EXPECT_EQ(result, 0);
    std::map<std::wstring, std::map<odb::Loid, Stored>> stored;
    for (const Place& p : places)
        stored[p.property] = storedOf(p.property);
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.keys, "");
        ASSERT_NE(p.loid, 0u);
        const std::wstring value = stored[p.property][p.loid].value;
        // A number is stored as its number in the definition's unit.
        if (std::wstring(p.property) == L"DEMO_FLOW")
            EXPECT_DOUBLE_EQ(std::wcstod(value.c_str(), nullptr), 12.5) << vc_String(value.c_str()).asChar();
        else
            EXPECT_EQ(value, p.typed.toStdWString());
    }
    EXPECT_NE(places[0].loid, places[3].loid) << "the table below the tree edits another object";
}

// After each kind of edit the object names the user as the one who changed
// it last, and its time of the last change is now: a cell of the table
// below the tree, a value in the object dialog's property table, the
// comment in the object dialog, a value in the inspector. One run of the
// program for each, every object last changed long ago by another user
// before it.
TEST_F(InfoEditorsTest, EveryKindOfEditStampsWhoChangedTheObjectLastAndWhen)
{
    makeDemoWithValues(10);
    // What one run sees and does.
    struct Run {
        zel_VoskareView* main = nullptr;
        zel_MdiTreeDialog* window = nullptr;
        zel_WorldObjectInfo* dialog = nullptr;
        zel_TableView* table = nullptr;
        odb::Loid loid = 0;
        std::string wrong = "not reached";  // "" when the edit went in
        std::chrono::steady_clock::time_point edited;
    };
    struct Edit {
        const char* name;
        const wchar_t* property;
        QString typed;
        std::function<std::vector<Step>(Run&, const QString&)> steps;
    };
    // In the object dialog of the object picked in the tree: the edit, then OK.
    const auto inTheDialog = [](std::function<bool(Run&, const QString&)> edit) {
        return [edit](Run& run, const QString& text) {
            return std::vector<Step>{
                {"Tree > Edit object...", [&run] { return chooseEditObject(*run.main); }},
                {"the dialog with its table", [&run] { return (run.dialog = shownDialog(&run.table)) != nullptr; }},
                {"the edit",
                 [&run, edit, text] {
                     run.loid = loidOf(run.dialog->worldObject());
                     if (!edit(run, text))
                         return false;
                     run.edited = std::chrono::steady_clock::now();
                     return true;
                 }},
                // The user looks the edit over before OK: the change notices
                // the program hands on meanwhile leave what was typed.
                {"a second before OK",
                 [&run] { return std::chrono::steady_clock::now() - run.edited > std::chrono::seconds(1); }},
                {"OK", [&run] { return clickLater(run.dialog->okButton()); }},
                {"the dialog closed", [] { return VNotifier::instance().modalTop() == nullptr; }},
            };
        };
    };
    const std::vector<Edit> edits = {
        {"a cell of the table below the tree", L"P_comment", QStringLiteral("changed below the tree"),
         [](Run& run, const QString& text) {
             return std::vector<Step>{{"typed over a comment below the tree", [&run, text] {
                                           zel_TableView* below = tableBelowTheTree(*run.window);
                                           if (below == nullptr)
                                               return false;
                                           const int row = firstPlantRow(*below);
                                           run.loid = row >= 0 ? loidOf(below->rowObject(row)) : 0;
                                           return typeOnceOpen(*below, row, columnOf(*below, "P_comment"), text,
                                                               run.wrong);
                                       }}};
         }},
        {"a value in the object dialog's property table", L"P_DESCRIPTION", QStringLiteral("changed in the table"),
         inTheDialog([](Run& run, const QString& text) {
             return typeOnceOpen(*run.table, propertyRow(*run.table, L"P_DESCRIPTION"), 1, text, run.wrong);
         })},
        {"the comment in the object dialog", L"P_comment", QStringLiteral("changed in the dialog"),
         inTheDialog([](Run& run, const QString& text) {
             auto* field = qobject_cast<QPlainTextEdit*>(widgetOf(run.dialog->findControl(L"comment")));
             if (field == nullptr || !field->isVisible() || !field->isEnabled()) {
                 run.wrong = "no comment field to type into";
                 return true;
             }
             QTest::mouseClick(field->viewport(), Qt::LeftButton);
             if (QApplication::focusWidget() != field) {
                 run.wrong = "the click did not reach the comment field";
                 return true;
             }
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(field, text);
             QApplication::processEvents();
             run.wrong.clear();
             return true;
         })},
        {"a value in the inspector", L"P_TAG", QStringLiteral("changed in the inspector"),
         [](Run& run, const QString& text) {
             return std::vector<Step>{
                 {"Tree > Inspector", [&run] { return chooseInspector(*run.main); }},
                 {"typed over a line of the inspector",
                  [&run, text] {
                      zel_TableView* lines = inspectorLines(*run.window);
                      if (lines == nullptr)
                          return false;
                      run.loid = loidOf(run.window->inspector()->shownObject());
                      return typeOnceOpen(*lines, propertyRow(*lines, L"P_TAG"), 1, text, run.wrong);
                  }},
             };
         }},
    };
    const std::wstring user = vc_Environment::userName().wstr();
    ASSERT_NE(user, kOtherUser);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        stampEveryObjectAsAnotherUser();
        Run run;
        std::vector<Step> steps = edit.steps(run, edit.typed);
        const int result = walkUserSteps("editors_stamps", steps, &run.main, &run.window);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(run.wrong, "");
        ASSERT_NE(run.loid, 0u);
        const Stored stored = storedOf(edit.property)[run.loid];
        EXPECT_EQ(stored.value, edit.typed.toStdWString());
        EXPECT_EQ(stored.updateUser, user) << "who changed the object last";
        EXPECT_GT(stored.updateTime, kOldTime) << "when it was changed last";
    }
}

// A number's editor in the inspector is a step line: the user types a
// number, steps it with Up and Down and with a click on its arrows, and
// Enter stores what it shows.
TEST_F(InfoEditorsTest, UpDownAndTheArrowsStepANumberInItsEditor)
{
    makeDemoWithValues(10);
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    odb::Loid loid = 0;
    std::string wrong = "not reached";
    std::vector<std::string> shown;  // the field's text after each of the user's steps
    std::vector<Step> steps = {
        {"Tree > Inspector", [&] { return chooseInspector(*main); }},
        {"a number typed, stepped and entered",
         [&] {
             zel_TableView* lines = inspectorLines(*window);
             if (lines == nullptr || !openCell(*lines, propertyRow(*lines, L"DEMO_FLOW"), 1))
                 return false;
             loid = loidOf(window->inspector()->shownObject());
             zel_StepLine* step = lines->editLine()->stepLine();
             QLineEdit* field = typingField(*lines);
             auto* arrows = step != nullptr ? widgetOf(step)->findChild<QScrollBar*>() : nullptr;
             if (field == nullptr || arrows == nullptr || !arrows->isVisible()) {
                 wrong = "no step line with arrows over the number";
                 return true;
             }
             if (QApplication::focusWidget() != field) {
                 wrong = "the keys do not go to the number's field";
                 return true;
             }
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("12.5"));
             const auto note = [&] {
                 QApplication::processEvents();
                 shown.push_back(field->text().toStdString());
             };
             QTest::keyClick(field, Qt::Key_Up);
             note();
             QTest::keyClick(field, Qt::Key_Down);
             QTest::keyClick(field, Qt::Key_Down);
             note();
             QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier, QPoint(arrows->width() / 2, 2));
             note();
             QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier,
                               QPoint(arrows->width() / 2, arrows->height() - 3));
             note();
             // Enter where the keyboard is: the field kept it.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             QApplication::processEvents();
             wrong.clear();
             return true;
         }},
    };
    const int result = walkUserSteps("editors_step", steps, &main, &window);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(shown, (std::vector<std::string>{"12.6", "12.4", "12.5", "12.4"}));
    ASSERT_NE(loid, 0u);
    const std::wstring stored = storedOf(L"DEMO_FLOW")[loid].value;
    EXPECT_DOUBLE_EQ(std::wcstod(stored.c_str(), nullptr), 12.4) << vc_String(stored.c_str()).asChar();
}

}  // namespace vskrinfo_user_editors_test
