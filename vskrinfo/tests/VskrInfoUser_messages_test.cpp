// What the information program says to its user, and how often, and what
// it shows after a user's step: the quick insert's notice that no default
// object has the name typed, once for each request; what Split objects did;
// a catalogue insert shown below its owner, and Esc after it. Started as its main starts it, on Qt's screenless platform, over
// the demo; the user's keys and clicks are real input events.

#include "VskrInfoUser_run.h"
#include "VskrInfo_road.h"

#include "zel_CatalogueSelector.h"
#include "zel_InfoLine.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_QuickInsertDialog.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vskrinfo_user_messages_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;

class InfoMessagesTest : public vskrinfo_user::InfoUserRun {};

using Step = vskrinfo_test::UserStep;

// A key or a click after this turn: what it opens runs a loop of its own.
void later(std::function<void()> input)
{
    QTimer::singleShot(0, qApp, std::move(input));
}

// The field the user types into: the widget, or the line inside it.
QLineEdit* lineEditOf(QWidget* shown)
{
    if (shown == nullptr)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(shown))
        return line;
    return shown->findChild<QLineEdit*>();
}

// Tree > Quick object insert, a name that no default object has and five of
// them asked for, by Enter in the name's field and by a click on Insert: the
// notice comes once for each request, and OK on it ends it.
TEST_F(InfoMessagesTest, QuickInsertSaysOnceThatNoDefaultObjectHasTheName)
{
    makeDemo(12);
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    QPointer<QLineEdit> field;
    QPointer<QAbstractButton> insert;
    std::vector<std::string> boxes;
    auto quiet = std::chrono::steady_clock::now();
    const QString missing = QString::fromStdWString(zel_LangInterface::langStr(L"I1000_CANNOTFINDDEFOBJ").wstr());
    // Every box is answered as the user answers it: a click on its button.
    const auto answerBoxes = [&](std::chrono::milliseconds calm) {
        if (QMessageBox* box = vskrinfo_test::openQuestion()) {
            boxes.push_back(box->text().toStdString());
            QAbstractButton* ok = box->buttons().isEmpty() ? nullptr : box->buttons().front();
            if (ok != nullptr) {
                QPointer<QAbstractButton> target(ok);
                later([target] {
                    if (target != nullptr)
                        QTest::mouseClick(target, Qt::LeftButton);
                });
            }
            quiet = std::chrono::steady_clock::now();
            return false;
        }
        return std::chrono::steady_clock::now() - quiet > calm;
    };
    std::vector<Step> steps = {
        {"Tree > Quick object insert",
         [&] {
             QAction* entry = vskrinfo_user::menuAction(widgetOf(main), {L"MENU_TREE", L"MENU_QUICKOBJECTINSERT"});
             if (entry == nullptr || !entry->isEnabled())
                 return false;
             entry->trigger();
             return true;
         }},
        {"the dialog shown",
         [&] {
             zel_QuickInsertDialog* dialog = main->quickInsertDialog();
             if (dialog == nullptr || !main->isQuickInsertShown())
                 return false;
             field = qobject_cast<QLineEdit*>(widgetOf(dialog->findControl(vc_String(L"objectid"))));
             insert = qobject_cast<QAbstractButton*>(widgetOf(dialog->findControl(vc_String(L"insertbutton"))));
             return field != nullptr && field->isVisible() && insert != nullptr;
         }},
        {"a name no default object has, typed and Enter",
         [&] {
             QTest::mouseClick(field, Qt::LeftButton);
             QTest::keyClicks(field, QStringLiteral("NOSUCHOBJECT"));
             // Five of them.
             zel_QuickInsertDialog* dialog = main->quickInsertDialog();
             QLineEdit* countField = lineEditOf(widgetOf(dialog->findControl(vc_String(L"numbertoquickinsert"))));
             if (countField == nullptr) {
                 ADD_FAILURE() << "no count field";
                 return true;
             }
             QTest::mouseClick(countField, Qt::LeftButton);
             countField->selectAll();
             QTest::keyClicks(countField, QStringLiteral("5"));
             QTest::mouseClick(field, Qt::LeftButton);
             QPointer<QLineEdit> target(field);
             later([target] {
                 if (target != nullptr)
                     QTest::keyClick(target, Qt::Key_Return);
             });
             quiet = std::chrono::steady_clock::now();
             return true;
         }},
        {"the boxes after Enter answered", [&] { return answerBoxes(std::chrono::milliseconds(1500)); }},
        {"Insert clicked",
         [&] {
             boxes.push_back("--");
             QPointer<QAbstractButton> target(insert);
             later([target] {
                 if (target != nullptr)
                     QTest::mouseClick(target, Qt::LeftButton);
             });
             quiet = std::chrono::steady_clock::now();
             return true;
         }},
        {"the boxes after the click answered", [&] { return answerBoxes(std::chrono::milliseconds(1500)); }},
    };
    const int result = walkUserSteps("messages_quickinsert", steps, &main, &window);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{missing.toStdString(), "--", missing.toStdString()}));
}

// ===== the user's steps as cases of the walk =====

using vskrinfo_user::Case;
using vskrinfo_user::UserWalk;
using vskrinfo_user::Via;
using vskrinfo_user::World;

std::function<std::string()> boxOf(const wchar_t* key)
{
    return [key] { return "box:" + vskrinfo_user::utf8(vskrinfo_user::shown(key)); };
}

// The drag's info line beside the cursor, shown on screen; null when none is.
zel_InfoLine* shownInfoLine()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (auto* line = dynamic_cast<zel_InfoLine*>(VWindow::fromHandle(top->property("kitHandle").toUInt())))
                return line;
    return nullptr;
}

// The tree's row of the object below the project with that name.
QModelIndex rowNamed(World& world, const QString& name)
{
    QTreeView* tree = world.treeView();
    if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
        return QModelIndex();
    const QModelIndex project = tree->model()->index(0, 0);
    for (int row = 0; row < tree->model()->rowCount(project); ++row)
        if (tree->model()->index(row, 0, project).data().toString() == name)
            return tree->model()->index(row, 0, project);
    return QModelIndex();
}

// Extra > Split objects on a plant object that counts no pieces, answered
// No: the user is told that nothing was split.
TEST_F(InfoMessagesTest, SplitObjectsSaysWhatCameOfIt)
{
    makeDemo(12);
    Case split;
    split.name = "Extra > Split objects, No: nothing to split is said";
    split.via = Via::Menu;
    split.path = {L"MENU_EXTRA", L"MENU_SPLITOBJECTS"};
    split.answer = L"TEXT_NO";
    split.otherAnswer = L"BUTTON_NO";
    split.expected = boxOf(L"INFO_SPLIT_NONE");
    const std::vector<Case> cases = {split};
    expectWalked(run(cases), cases);
}

// Tree > Selector, the gate valve chosen, then a click on the plant it goes
// below: the valve is inserted there and the plant opens to show it; Esc
// ends insert mode, and the name beside the cursor goes with it.
TEST_F(InfoMessagesTest, ACatalogueInsertShowsTheObjectAndEscTakesTheNameAway)
{
    makeDemo(12);
    Case valve;
    valve.name = "Tree > Selector: the gate valve chosen";
    valve.via = Via::Menu;
    valve.path = {L"MENU_TREE", L"MENU_SELECTORSINGLE"};
    valve.expected = [] { return std::string("dialog:CatalogueSelector"); };
    valve.confirm = true;
    valve.inside = vskrinfo_user::clickTheCatalogueValve;
    valve.effect = [](World& world) {
        if (!world.inside.empty())
            return world.inside;
        return zel_TreeView::dragState() == zel_TreeView::Insert ? std::string() : std::string("no insert mode");
    };

    // The plant's row clicked: the valve goes below it.
    static QString plantName;
    Case place;
    place.name = "Tree: a click on the plant inserts the valve below it, shown";
    place.via = Via::Run;
    place.before = [](World& world) {
        QTreeView* tree = world.treeView();
        plantName = tree != nullptr ? tree->currentIndex().data().toString() : QString();
        const QModelIndex plant = rowNamed(world, plantName);
        if (plant.isValid())
            tree->collapse(plant);
    };
    place.run = [](World& world) {
        QTreeView* tree = world.treeView();
        const QModelIndex plant = rowNamed(world, plantName);
        if (tree == nullptr || !plant.isValid())
            return;
        // The pointer comes over the plant (the name to insert follows it),
        // then the click.
        const QPoint at = tree->visualRect(plant).center();
        QWindow* window = tree->window()->windowHandle();
        for (const QPoint& step : {at - QPoint(0, 8), at})
            QTest::mouseMove(window, window->mapFromGlobal(tree->viewport()->mapToGlobal(step)));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    place.expected = [] { return std::string(); };
    place.effect = [](World& world) {
        QTreeView* tree = world.treeView();
        const QModelIndex plant = rowNamed(world, plantName);
        if (tree == nullptr || !plant.isValid())
            return std::string("no plant row");
        if (!tree->isExpanded(plant))
            return std::string("the plant stays closed");
        bool valveShown = false;
        for (int row = 0; row < tree->model()->rowCount(plant); ++row)
            valveShown =
                valveShown || tree->model()->index(row, 0, plant).data().toString().contains(QStringLiteral("alve"));
        if (!valveShown)
            return std::string("the plant shows no valve below it");
        // Still inserting: the name of what a click inserts is beside the cursor.
        return shownInfoLine() != nullptr ? std::string() : std::string("no name beside the cursor");
    };

    Case escape;
    escape.name = "Tree: Esc ends insert mode and takes the name beside the cursor away";
    escape.via = Via::Key;
    escape.key = Qt::Key_Escape;
    escape.expected = [] { return std::string(); };
    escape.effect = [](World&) {
        if (zel_TreeView::dragState() != zel_TreeView::Idle)
            return std::string("insert mode goes on");
        return shownInfoLine() == nullptr ? std::string() : std::string("the name stays beside the cursor");
    };
    const std::vector<Case> cases = {valve, place, escape};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_messages_test
