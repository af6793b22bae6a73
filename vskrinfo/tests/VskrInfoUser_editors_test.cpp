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
#include "zel_TableView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <functional>
#include <map>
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
    // another user, long ago.
    void makeDemoWithValues(int objects)
    {
        makeDemo(objects);
        const vc_String own = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(kOtherUser));
        openDemo();
        ASSERT_GT(vskrinfo::giveProjectDemoValueKinds(vc_String(L"demo.prj")), 0);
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

// A user's steps in the running program, one after the other: each is
// called on every turn of the walk until it answers true.
struct Step {
    std::string name;
    std::function<bool()> act;
};

// Walks the steps once the road has picked an object in the tree window,
// then ends the program, saving. A step that never ends fails the test.
int walkSteps(const char* pictures, std::vector<Step>& steps, zel_VoskareView** mainView,
              zel_MdiTreeDialog** treeWindow)
{
    RoadWalker walker(pictures);
    std::size_t index = 0;
    const auto begun = std::chrono::steady_clock::now();
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        *mainView = &main;
        *treeWindow = &window;
        if (index >= steps.size())
            return false;
        if (vskrinfo_test::waitedTooLong(begun)) {
            ADD_FAILURE() << "the walk stopped at: " << steps[index].name;
            if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                modal->close();
            return false;
        }
        if (steps[index].act())
            ++index;
        return index < steps.size();
    };
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    const int result = vskrinfo::runProgram(argc, argv, walker.observer());
    ui::Core::instance().reset();
    std::string trace;
    for (const std::string& line : walker.report.trace)
        trace += line + "; ";
    EXPECT_FALSE(walker.report.late) << trace;
    EXPECT_EQ(index, steps.size()) << trace;
    return result;
}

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

// The user picks the k-th object below the project in the tree window.
bool pickTreeRow(zel_MdiTreeDialog& window, int k)
{
    QTreeView* view = vskrinfo_test::treeViewOf(window.treeView());
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
        return false;
    const QModelIndex project = view->model()->index(0, 0);
    if (view->model()->rowCount(project) <= k)
        return false;
    const QModelIndex row = view->model()->index(k, 0, project);
    view->scrollTo(row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(row).center());
    QApplication::processEvents();
    return window.currentObject() != nullptr;
}

// The row of an object in a table view of objects; -1 when it shows none.
int rowOf(zel_TableView& table, zel_PropertyObject* object)
{
    for (int row = 0; row < table.rowCount(); ++row)
        if (object != nullptr && table.rowObject(row) == object)
            return row;
    return -1;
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

// A link picked in the list over its cell, with the list left open, is
// made by OK as Enter would have made it: the object is stored below the
// plant picked.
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
             if (!openCell(*table, propertyRow(*table, L"DEMO_PLANT"), 1)) {
                 ADD_FAILURE() << "no editor over the link";
                 return true;
             }
             zel_QuickEditLine* list = table->editLine()->quickLinkList();
             auto* box = list != nullptr ? qobject_cast<QComboBox*>(widgetOf(list)) : nullptr;
             if (box == nullptr || box->count() < 2) {
                 ADD_FAILURE() << "no list of plants to pick from";
                 return true;
             }
             QTest::keyClick(box, Qt::Key_Down);
             QApplication::processEvents();
             zel_PropertyObject* chosen = list->selectedObject();
             picked = chosen != nullptr ? chosen->name().asWChar() : L"";
             return true;
         }},
        {"OK, the list still open", [&] { return clickLater(dialog->okButton()); }},
        {"the dialog closed", [&] { return VNotifier::instance().modalTop() == nullptr; }},
    };
    const int result = walkSteps("editors_link", steps, &main, &window);
    EXPECT_EQ(result, 0);
    ASSERT_NE(loid, 0u);
    ASSERT_FALSE(picked.empty()) << "a plant was picked";
    EXPECT_EQ(storedOf(L"DEMO_PLANT")[loid].value, picked);
}

}  // namespace vskrinfo_user_editors_test
