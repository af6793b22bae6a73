// What a user's clicks on table rows act on in the running information
// program (its own start-up, real clicks and keys on the Qt widgets): a
// click shows which row is current, and a command of a row's popup acts on
// that row; a cut moves the object with what hangs below it, or asks
// before it leaves sub-objects without their owner.

#include "VskrInfoUser_walk.h"

#include "PClass.h"
#include "PQuery.h"
#include "VskrInfoDemo.h"
#include "cm_CopyDialog.h"
#include "kit.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vskrinfo_user_rows_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::openQuestion;
using vskrinfo_test::UserStep;
using vskrinfo_test::widgetOf;
using vskrinfo_user::shown;

// The rows the grid shows highlighted, as the user sees them.
std::set<int> highlighted(QTableView& grid)
{
    std::set<int> rows;
    QItemSelectionModel* selection = grid.selectionModel();
    for (int row = 0; selection != nullptr && row < grid.model()->rowCount(); ++row)
        for (int column = 0; column < grid.model()->columnCount(); ++column)
            if (selection->isSelected(grid.model()->index(row, column)))
                rows.insert(row);
    return rows;
}

std::string textOf(const std::set<int>& rows)
{
    std::string text;
    for (int row : rows)
        text += (text.empty() ? "" : ",") + std::to_string(row);
    return "{" + text + "}";
}

// Turns the mouse wheel over the grid until the row lies whole in its view,
// as a user scrolls to a row before clicking it (a grid too short for all
// its rows shows them from the current one's neighbours on).
void wheelToRow(QTableView& grid, int row)
{
    for (int turn = 0; turn < 50; ++turn) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 0));
        const QRect view = grid.viewport()->rect();
        if (cell.top() >= view.top() && cell.bottom() <= view.bottom())
            return;
        const QPoint at = view.center();
        QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(),
                          QPoint(0, cell.top() < view.top() ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
    }
}

// The middle of a row's first cell the grid shows (a column may be hidden),
// the row scrolled into view first.
QPoint rowPoint(QTableView& grid, int row)
{
    wheelToRow(grid, row);
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        if (!grid.isColumnHidden(column) && grid.columnWidth(column) > 0)
            return grid.visualRect(grid.model()->index(row, column)).center();
    return QPoint(-1, -1);
}

// A left click on a row, as the window system gives it.
void clickRow(QTableView& grid, int row)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(grid, row));
}

// A right click on a row, as the window system gives it (nothing set on
// the grid beforehand).
void rightClickRow(QTableView& grid, int row)
{
    vskrinfo_user::rightClickAt(grid.viewport(), rowPoint(grid, row));
}

QTableView* gridOf(zel_TableView* table)
{
    return table != nullptr ? qobject_cast<QTableView*>(widgetOf(table->table())) : nullptr;
}

std::wstring nameOf(zel_PropertyObject* object)
{
    return object != nullptr ? std::wstring(object->name().asWChar()) : L"(none)";
}

class InfoRowsTest : public InfoProgramTest {};

// Two left clicks on rows 3 and 5 of the table beside the tree: each shows
// its row as the current one, and Up goes on from there; a right click
// highlights the row its popup acts on; the Menu key then opens the popup of
// that row; Ctrl+click adds a row against the current one, Shift+Down and a
// Shift+click extend the rows from the row clicked, in the table left of it
// too, once the user dragged the sash to open it. The property table of the
// object dialog the same.
TEST_F(InfoRowsTest, AClickedRowIsShownAsTheCurrentOne)
{
    makeDemo(40);
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    QTableView* grid = nullptr;
    zel_TableView* table = nullptr;
    std::vector<std::string> seen;
    QTableView* dialogGrid = nullptr;
    std::vector<bool> popupRows;
    int tries = 0;
    const auto note = [&](const std::string& what) { seen.push_back(what + " " + textOf(highlighted(*grid))); };
    std::vector<UserStep> steps{
        {"the plant picked in the tree",
         [&] {
             vskrinfo_user::World world;
             world.view = main;
             return vskrinfo_user::pickTreeRowOfType(world, "ZEL-PLNT");
         }},
        {"the plant's table shows its rows",
         [&] {
             table = window->tableView();
             grid = gridOf(table);
             return grid != nullptr && grid->isVisible() && grid->model()->rowCount() >= 8;
         }},
        {"click row 3",
         [&] {
             clickRow(*grid, 3);
             return true;
         }},
        {"row 3 shown",
         [&] {
             note("after the click on row 3:");
             clickRow(*grid, 5);
             return true;
         }},
        {"row 5 shown",
         [&] {
             note("after the click on row 5:");
             QTest::keyClick(grid, Qt::Key_Up);
             return true;
         }},
        {"Up",
         [&] {
             note("after Up:");
             rightClickRow(*grid, 2);
             return true;
         }},
        {"the popup of row 2",
         [&] {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             if (menu == nullptr)
                 return false;
             note("with the popup of row 2:");
             popupRows.push_back(table->currentObject() == table->rowObject(2));
             menu->close();
             return true;
         }},
        {"the popup closed, row 6 clicked, the Menu key",
         [&] {
             if (QApplication::activePopupWidget() != nullptr)
                 return false;
             clickRow(*grid, 6);
             QCoreApplication::postEvent(grid, new QContextMenuEvent(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                                                     grid->mapToGlobal(QPoint(1, 1))));
             return true;
         }},
        {"the Menu key's popup",
         [&] {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             if (menu == nullptr)
                 return false;
             note("with the Menu key's popup after the click on row 6:");
             popupRows.push_back(table->currentObject() == table->rowObject(6));
             menu->close();
             return true;
         }},
        {"the popup closed, Ctrl+click on row 1",
         [&] {
             if (QApplication::activePopupWidget() != nullptr)
                 return false;
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(*grid, 1));
             return true;
         }},
        {"rows 6 and 1 selected",
         [&] {
             if (textOf(highlighted(*grid)) != "{1,6}" && ++tries < 20)
                 return false;
             note("after Ctrl+click on row 1:");
             clickRow(*grid, 2);
             QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
             return true;
         }},
        {"rows 2 to 4 selected, Shift+click on row 5",
         [&] {
             note("after a click on row 2 and Shift+Down twice:");
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(*grid, 5));
             return true;
         }},
        {"rows 2 to 5 selected, the sash dragged to open the left table",
         [&] {
             note("after Shift+click on row 5:");
             QWidget* sash = widgetOf(window->verticalSash());
             if (sash == nullptr || !sash->isVisible())
                 return false;
             const QPoint grab(2, sash->height() / 2);
             QTest::mousePress(sash, Qt::LeftButton, Qt::NoModifier, grab);
             QTest::mouseMove(sash, grab + QPoint(150, 0));
             QTest::mouseRelease(sash, Qt::LeftButton, Qt::NoModifier, grab + QPoint(300, 0));
             return true;
         }},
        {"the left table open: a click on its row 2, Shift+Down twice there",
         [&] {
             QTableView* left = gridOf(window->secondTableView());
             if (left == nullptr || !left->isVisible() || left->width() < 200)
                 return false;
             clickRow(*left, 2);
             QTest::keyClick(left, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(left, Qt::Key_Down, Qt::ShiftModifier);
             return true;
         }},
        {"rows 2 to 4 selected, Shift+click on row 6 of the right table",
         [&] {
             note("after the left table's click on row 2 and Shift+Down twice there:");
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(*grid, 6));
             return true;
         }},
        {"rows 2 to 6 selected",
         [&] {
             note("after Shift+click on row 6 of the right table:");
             return true;
         }},
        {"the object dialog",
         [&] {
             QAction* edit =
                 vskrinfo_test::menuEntry(widgetOf(main), QStringLiteral("Tree"), QStringLiteral("Edit object..."));
             if (edit == nullptr || !edit->isEnabled())
                 return false;
             QTimer::singleShot(0, qApp, [edit] { edit->trigger(); });
             return true;
         }},
        {"its property row 3 clicked",
         [&] {
             auto* info = dynamic_cast<zel_WorldObjectInfo*>(VNotifier::instance().modalTop());
             auto* properties =
                 info != nullptr ? kit_cast<zel_TableView>(info->findControl(L"maintableview")) : nullptr;
             dialogGrid = gridOf(properties);
             if (dialogGrid == nullptr || !dialogGrid->isVisible() || dialogGrid->model()->rowCount() < 6)
                 return false;
             clickRow(*dialogGrid, 3);
             return true;
         }},
        {"the dialog's row 3 shown, cancelled",
         [&] {
             auto* info = dynamic_cast<zel_WorldObjectInfo*>(VNotifier::instance().modalTop());
             if (info == nullptr)
                 return false;
             seen.push_back("the object dialog after the click on row 3: " + textOf(highlighted(*dialogGrid)));
             ui::Core::instance().click(info->cancelButton()->handle());
             return true;
         }},
        {"the dialog closed", [&] { return VNotifier::instance().modalTop() == nullptr; }},
    };
    const int result = walkUserSteps("rows_current", steps, &main, &window);
    EXPECT_EQ(result, 0);
    const std::vector<std::string> expected{
        "after the click on row 3: {3}",
        "after the click on row 5: {5}",
        "after Up: {4}",
        "with the popup of row 2: {2}",
        "with the Menu key's popup after the click on row 6: {6}",
        "after Ctrl+click on row 1: {1,6}",
        "after a click on row 2 and Shift+Down twice: {2,3,4}",
        "after Shift+click on row 5: {2,3,4,5}",
        "after the left table's click on row 2 and Shift+Down twice there: {2,3,4}",
        "after Shift+click on row 6 of the right table: {2,3,4,5,6}",
        "the object dialog after the click on row 3: {3}",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(popupRows, (std::vector<bool>{true, true})) << "each popup is the highlighted row's";
}

// A range of cells of one column, as the user selects it: a click on the
// first cell, Shift+Ctrl and a click on the last. Ctrl+V then pastes the
// clipboard's lines over it (they repeat: a, b, a) and Ctrl+C copies its
// values back, one line each, to the clipboard that other programs share;
// after a plain click the range is gone and Ctrl+V pastes nothing.
TEST_F(InfoRowsTest, ARangeOfCellsOfOneColumnIsPastedAndCopiedThroughTheClipboard)
{
    makeDemo(40);
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    QTableView* grid = nullptr;
    zel_TableView* table = nullptr;
    int column = -1;
    std::vector<zel_PropertyObject*> rows;
    std::wstring fifthBefore;
    std::wstring fifthAfter;
    std::vector<std::string> comments;
    std::string copied;
    const auto comment = [](zel_PropertyObject* object) {
        return object != nullptr ? object->getPropertyValue(L"P_comment").copyAsUTF8() : std::string("(none)");
    };
    const auto cell = [&](int row) { return grid->visualRect(grid->model()->index(row, column)).center(); };
    std::vector<UserStep> steps{
        {"the plant picked in the tree",
         [&] {
             vskrinfo_user::World world;
             world.view = main;
             return vskrinfo_user::pickTreeRowOfType(world, "ZEL-PLNT");
         }},
        {"the plant's table shows its rows and the comment column",
         [&] {
             table = window->tableView();
             grid = gridOf(table);
             if (grid == nullptr || !grid->isVisible() || grid->model()->rowCount() < 6)
                 return false;
             column = table->tableModel()->columnProperties().findWord(zel_String("P_comment"));
             if (column < 0 || grid->isColumnHidden(column))
                 return false;
             for (int row = 0; row < 6; ++row)
                 rows.push_back(table->rowObject(row));
             fifthBefore = rows[5]->getPropertyValue(L"P_comment").wstr();
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell(1));
             return true;
         }},
        {"Shift+Ctrl and a click on row 3 of the column",
         [&] {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, cell(3));
             return true;
         }},
        {"rows 1 to 3 selected, Ctrl+V",
         [&] {
             if (textOf(highlighted(*grid)) != "{1,2,3}")
                 return false;
             QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\r\n"));
             QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
             return true;
         }},
        {"the range pasted, Ctrl+C",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("(nothing copied)"));
             QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
             return true;
         }},
        {"the range copied; a plain click on row 5, Ctrl+V",
         [&] {
             copied = vskrinfo_user::utf8(QGuiApplication::clipboard()->text());
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell(5));
             QGuiApplication::clipboard()->setText(QStringLiteral("z\r\n"));
             QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
             return true;
         }},
        {"the rows' values read",
         [&] {
             for (zel_PropertyObject* object : rows)
                 comments.push_back(comment(object));
             fifthAfter = rows[5]->getPropertyValue(L"P_comment").wstr();
             return true;
         }},
    };
    const int result = walkUserSteps("rows_column_clipboard", steps, &main, &window);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(comments.size(), 6u);
    EXPECT_EQ((std::vector<std::string>{comments[1], comments[2], comments[3]}),
              (std::vector<std::string>{"a", "b", "a"}))
        << "the clipboard's lines repeat over the range";
    EXPECT_NE(comments[4], "a") << "the row below the range keeps its value";
    EXPECT_EQ(copied, "a\r\nb\r\na\r\n") << "one line for each cell of the range";
    EXPECT_EQ(fifthAfter, fifthBefore) << "after a plain click no range is selected";
}

// The sub-objects of an object (its structure and its parts), by name.
std::vector<std::wstring> structureBelow(zel_PropertyObject* object)
{
    std::vector<std::wstring> names;
    vc_Collection<zel_PropertyObject> subs;
    if (object != nullptr)
        object->collectSubObjects(subs, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                  zel_TypeNumberList());
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        names.push_back(nameOf(subs.at(i)));
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t pumpsIn(const std::vector<std::wstring>& names)
{
    return std::size_t(std::count(names.begin(), names.end(), std::wstring(vskrinfo::kDemoDefaultObject)));
}

// The plant picked in the tree, a right click on a row of the table beside
// it, Add sub-objects..., the demo pump taken in the object manager by its
// insert button or by a double click on its slide: the pump goes below the
// row's object, not below the plant.
class InfoRowsInsertTest : public InfoProgramTest, public testing::WithParamInterface<bool> {};

TEST_P(InfoRowsInsertTest, AddSubObjectsFromARowAddsBelowTheRowsObject)
{
    const bool bySlide = GetParam();
    makeDemo(40);
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    QTableView* grid = nullptr;
    zel_TableView* table = nullptr;
    zel_PropertyObject* plant = nullptr;
    zel_PropertyObject* row = nullptr;
    std::vector<std::wstring> plantBefore;
    std::vector<std::wstring> rowBefore;
    std::vector<std::wstring> plantAfter;
    std::vector<std::wstring> rowAfter;
    std::string said;
    constexpr int kRow = 4;
    std::vector<UserStep> steps{
        {"the plant picked in the tree",
         [&] {
             vskrinfo_user::World world;
             world.view = main;
             return vskrinfo_user::pickTreeRowOfType(world, "ZEL-PLNT");
         }},
        {"the plant's table shows its rows; a right click on a row",
         [&] {
             table = window->tableView();
             grid = gridOf(table);
             if (grid == nullptr || !grid->isVisible() || grid->model()->rowCount() <= kRow)
                 return false;
             plant = window->currentObject();
             row = table->rowObject(kRow);
             if (row == nullptr || row == plant)
                 return false;
             plantBefore = structureBelow(plant);
             rowBefore = structureBelow(row);
             rightClickRow(*grid, kRow);
             return true;
         }},
        {"Add sub-objects...",
         [&] {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             if (menu == nullptr)
                 return false;
             for (QAction* action : menu->actions())
                 if (vskrinfo_user::isEntry(action, L"MENU_ADDSUBOBJS") && action->isEnabled()) {
                     menu->setActiveAction(action);
                     QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                     return true;
                 }
             said = "the row's popup offers no Add sub-objects...";
             menu->close();
             return true;
         }},
        {"the demo pump inserted in the object manager",
         [&] {
             if (!said.empty())
                 return true;
             auto* manager = dynamic_cast<zel_NewObjectManagerInfo*>(VNotifier::instance().modalTop());
             QWidget* shownManager = manager != nullptr ? widgetOf(manager->loadedDialog()) : nullptr;
             VWindow* insert = manager != nullptr ? manager->findControl(vc_String(L"insertonlysymbol")) : nullptr;
             VWindow* slide = manager != nullptr ? manager->findControl(vc_String(L"sldView1")) : nullptr;
             QWidget* shownSlide = slide != nullptr ? widgetOf(slide) : nullptr;
             if (shownManager == nullptr || !shownManager->isVisible() || insert == nullptr ||
                 manager->rows().count() == 0)
                 return false;
             if (!bySlide) {
                 ui::Core::instance().click(insert->handle());
                 return true;
             }
             if (shownSlide == nullptr || !shownSlide->isVisible())
                 return false;
             vskrinfo_test::doubleClickAsTheUser(shownSlide, shownSlide->rect().center());
             return true;
         }},
        {"what follows answered",
         [&] {
             if (QMessageBox* box = openQuestion()) {
                 said += box->text().toStdString() + "; ";
                 box->accept();
                 return false;
             }
             if (VNotifier::instance().modalTop() != nullptr)
                 return false;
             plantAfter = structureBelow(plant);
             rowAfter = structureBelow(row);
             return true;
         }},
    };
    const int result = walkUserSteps(bySlide ? "rows_addsubs_slide" : "rows_addsubs", steps, &main, &window);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(said, "");
    EXPECT_EQ(pumpsIn(rowAfter), pumpsIn(rowBefore) + 1) << "a pump below the row's object";
    EXPECT_EQ(pumpsIn(plantAfter), pumpsIn(plantBefore)) << "none below the tree's object";
}

INSTANTIATE_TEST_SUITE_P(ByButtonOrSlide, InfoRowsInsertTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "DoubleClickOnTheSlide" : "InsertButton");
                         });

// The graphic entries an object holds; -1 for an object without graphics.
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

// Rows 1 and 2 of the plant's table selected (a click, a Ctrl+click), a
// right click on row 2, Add graphic: the graphic entry dialog opens; Cancel
// adds nothing, OK gives each selected row's object the new entry and
// leaves row 3's alone.
TEST_F(InfoRowsTest, AGraphicAddedToSelectedRowsGoesToEachOfThemOnOk)
{
    makeDemo(60);
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    QTableView* grid = nullptr;
    zel_TableView* table = nullptr;
    zel_PropertyObject* rows[3] = {nullptr, nullptr, nullptr};
    std::vector<int> before;
    std::vector<std::vector<int>> after;
    std::vector<std::string> dialogs;
    std::string said;
    const auto counts = [&] {
        std::vector<int> n;
        for (zel_PropertyObject* row : rows)
            n.push_back(graphicEntriesOf(row));
        return n;
    };
    std::vector<UserStep> steps{
        {"the plant picked in the tree",
         [&] {
             vskrinfo_user::World world;
             world.view = main;
             return vskrinfo_user::pickTreeRowOfType(world, "ZEL-PLNT");
         }},
        {"the plant's table shows rows with graphics",
         [&] {
             table = window->tableView();
             grid = gridOf(table);
             if (grid == nullptr || !grid->isVisible() || grid->model()->rowCount() < 4)
                 return false;
             for (int i = 0; i < 3; ++i)
                 rows[i] = table->rowObject(i + 1);
             before = counts();
             return true;
         }},
    };
    // Twice: the first dialog cancelled, the second accepted.
    for (const bool accept : {false, true}) {
        steps.push_back({"row 1 clicked, row 2 Ctrl+clicked", [&] {
                             if (VNotifier::instance().modalTop() != nullptr)
                                 return false;
                             clickRow(*grid, 1);
                             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                               rowPoint(*grid, 2));
                             return true;
                         }});
        steps.push_back({"rows 1 and 2 highlighted, a right click on row 2", [&] {
                             if (textOf(highlighted(*grid)) != "{1,2}")
                                 return false;
                             rightClickRow(*grid, 2);
                             return true;
                         }});
        steps.push_back({"Add graphic", [&] {
                             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                             if (menu == nullptr)
                                 return false;
                             for (QAction* action : menu->actions())
                                 if (vskrinfo_user::isEntry(action, L"MENU_ADDGRAPHIC") && action->isEnabled()) {
                                     menu->setActiveAction(action);
                                     QCoreApplication::postEvent(
                                         menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                                     return true;
                                 }
                             said += "the popup of the two rows offers no Add graphic; ";
                             menu->close();
                             return true;
                         }});
        steps.push_back({accept ? "the graphic entry dialog, OK" : "the graphic entry dialog, Cancel", [&, accept] {
                             if (!said.empty())
                                 return true;
                             auto* dialog = dynamic_cast<zel_GraphicEntryInfo*>(VNotifier::instance().modalTop());
                             QWidget* shownDialog = dialog != nullptr ? widgetOf(dialog->loadedDialog()) : nullptr;
                             if (shownDialog == nullptr || !shownDialog->isVisible())
                                 return false;
                             const std::wstring tag = dialog->loadedDialog()->name();
                             dialogs.push_back(vc_String(tag.substr(0, tag.find(L';')).c_str()).copyAsUTF8());
                             VWindow* button = accept ? dialog->okButton() : dialog->cancelButton();
                             ui::Core::instance().click(button->handle());
                             return true;
                         }});
        steps.push_back({"the dialog closed", [&] {
                             if (QMessageBox* box = openQuestion()) {
                                 said += box->text().toStdString() + "; ";
                                 box->accept();
                                 return false;
                             }
                             if (VNotifier::instance().modalTop() != nullptr)
                                 return false;
                             after.push_back(counts());
                             return true;
                         }});
    }
    const int result = walkUserSteps("rows_addgraphic", steps, &main, &window);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(said, "");
    EXPECT_EQ(dialogs, (std::vector<std::string>{"SymbolConfig", "SymbolConfig"}));
    ASSERT_EQ(before.size(), 3u);
    ASSERT_GE(before[0], 0) << "the rows' objects have graphics";
    ASSERT_GE(before[1], 0);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before) << "Cancel adds nothing";
    EXPECT_EQ(after[1], (std::vector<int>{before[0] + 1, before[1] + 1, before[2]}))
        << "OK adds the entry to the two selected rows' objects, not to row 3's";
}

// ===== a cut and its sub-objects =====

bool hasStructureSubs(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> subs;
    object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    return subs.count() > 0;
}

bool isPlantObject(zel_PropertyObject* object)
{
    return dynamic_cast<zel_WorldObject*>(object) != nullptr && dynamic_cast<zel_Project*>(object) == nullptr;
}

// Whether the object hangs below a plant object (not at the project's top level).
bool hasPlantOwner(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> owners;
    object->collectMajorObjects(owners, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                zel_TypeNumberList());
    for (std::uint32_t i = 0; i < owners.count(); ++i)
        if (isPlantObject(owners.at(i)))
            return true;
    return false;
}

// A plant object below another plant object, with structure sub-objects.
bool isInnerOwner(zel_PropertyObject* object)
{
    return isPlantObject(object) && vskrinfo_user::typeOf(object) != "ZEL-PLNT" && hasStructureSubs(object) &&
           hasPlantOwner(object);
}

std::string textOf(const std::vector<std::wstring>& names)
{
    std::string text;
    for (const std::wstring& name : names)
        text += (text.empty() ? "" : " ") + vc_String(name.c_str()).copyAsUTF8();
    return "[" + text + "]";
}

// What the user saw of a cut: the copy dialog's box for the sub-objects, the
// question the cut asked, and the objects where they are afterwards.
struct CutSeen {
    bool subsProposed = false;
    std::string question;
    std::wstring cut;                        // the object cut
    std::vector<std::wstring> below;         // its structure sub-objects before
    std::vector<std::wstring> withoutOwner;  // its sub-objects left without an owner afterwards
    std::vector<std::wstring> belowCopy;     // what the pasted copy holds, or the object kept
    bool stayed = false;                     // the object is still where it was
};

class InfoCutTest : public InfoProgramTest {
protected:
    // Ctrl+X on a plant object with sub-objects below another plant object;
    // in the copy dialog the user leaves the sub-objects (untick) or takes
    // them, OK; a question the cut asks is answered; with the object cut,
    // Ctrl+V on the plant.
    CutSeen walkTheCut(const char* name, bool untick, QMessageBox::StandardButton answer)
    {
        CutSeen seen;
        zel_VoskareView* main = nullptr;
        zel_MdiTreeDialog* window = nullptr;
        zel_PropertyObject* object = nullptr;
        zel_PropertyObject* plant = nullptr;
        vc_Collection<zel_PropertyObject> subs;
        const auto tree = [&] {
            vskrinfo_user::World world;
            world.view = main;
            return world.treeView();
        };
        std::vector<UserStep> steps{
            {"the object with sub-objects picked",
             [&] {
                 vskrinfo_user::World world;
                 world.view = main;
                 if (!vskrinfo_user::pickTreeRow(world, isInnerOwner))
                     return false;
                 object = window->currentObject();
                 seen.cut = nameOf(object);
                 seen.below = structureBelow(object);
                 object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
                 return true;
             }},
            {"the object is the tree's selected one",
             [&] {
                 // The tree fills the rows it opens as it shows them: the
                 // row is picked again until the tree's selection holds it.
                 QTreeView* view = tree();
                 if (window->treeView()->selectedObject() == object && view->hasFocus())
                     return true;
                 vskrinfo_user::World world;
                 world.view = main;
                 vskrinfo_user::pickTreeRow(world, [&](zel_PropertyObject* o) { return o == object; });
                 // The user clicks the row: the keys go to the tree.
                 view->scrollTo(view->currentIndex());
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   view->visualRect(view->currentIndex()).center());
                 return false;
             }},
            {"Ctrl+X",
             [&] {
                 QTreeView* view = tree();
                 QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier));
                 QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::ControlModifier));
                 return true;
             }},
            {"the copy dialog, OK",
             [&] {
                 auto* dialog = dynamic_cast<cm_CopyDialog*>(VNotifier::instance().modalTop());
                 VCheckBox* subs = dialog != nullptr ? dialog->box(L"takesubs") : nullptr;
                 auto* shownBox = subs != nullptr ? qobject_cast<QAbstractButton*>(widgetOf(subs)) : nullptr;
                 if (shownBox == nullptr || !shownBox->isVisible())
                     return false;
                 seen.subsProposed = shownBox->isChecked();
                 // The box as the user clicks it: on its square, at its left.
                 if (untick && shownBox->isChecked())
                     QTest::mouseClick(shownBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, shownBox->height() / 2));
                 ui::Core::instance().click(dialog->okButton()->handle());
                 return true;
             }},
            {"the cut's question answered",
             [&] {
                 if (QMessageBox* box = openQuestion()) {
                     seen.question = box->text().toStdString();
                     if (QAbstractButton* button = box->button(answer))
                         button->click();
                     else
                         box->reject();
                     return false;
                 }
                 if (VNotifier::instance().modalTop() != nullptr)
                     return false;
                 return true;
             }},
            {"the plant picked, Ctrl+V",
             [&] {
                 vskrinfo_user::World world;
                 world.view = main;
                 vc_Collection<zel_PropertyObject> left;
                 seen.stayed = false;
                 if (!vskrinfo_user::pickTreeRowOfType(world, "ZEL-PLNT"))
                     return false;
                 plant = window->currentObject();
                 // A cut object lies in the waste basket, marked deleted.
                 seen.stayed = !object->isDeleted();
                 if (seen.stayed) {
                     seen.belowCopy = structureBelow(object);
                     return true;
                 }
                 QTreeView* view = tree();
                 QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier));
                 QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier));
                 return true;
             }},
            {"the paste done",
             [&] {
                 if (QMessageBox* box = openQuestion()) {
                     seen.question += " / " + box->text().toStdString();
                     box->reject();
                     return false;
                 }
                 if (VNotifier::instance().modalTop() != nullptr)
                     return false;
                 if (!seen.stayed) {
                     // The copy below the plant, under the object's name.
                     vc_Collection<zel_PropertyObject> subs;
                     plant->collectSubObjects(subs, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                              zel_TypeNumberList(), zel_TypeNumberList());
                     for (std::uint32_t i = 0; i < subs.count(); ++i)
                         if (nameOf(subs.at(i)) == seen.cut)
                             seen.belowCopy = structureBelow(subs.at(i));
                 }
                 // A sub-object cut with the object lies in the waste basket;
                 // one that stayed needs an owner of its own.
                 for (std::uint32_t i = 0; i < subs.count(); ++i)
                     if (!subs.at(i)->isDeleted() && !hasPlantOwner(subs.at(i)))
                         seen.withoutOwner.push_back(nameOf(subs.at(i)));
                 return true;
             }},
        };
        const int result = walkUserSteps(name, steps, &main, &window);
        EXPECT_EQ(result, 0);
        return seen;
    }
};

// The copy dialog of a cut proposes the sub-objects; OK: the object goes
// with everything below it, the paste brings it back whole, and nothing is
// left at the project's top level.
TEST_F(InfoCutTest, ACutMovesTheObjectWithItsSubObjects)
{
    makeDemo(60);
    const CutSeen seen = walkTheCut("cut_with_subs", false, QMessageBox::No);
    SCOPED_TRACE(vc_String(seen.cut.c_str()).copyAsUTF8() + " with " + textOf(seen.below));
    ASSERT_FALSE(seen.below.empty());
    EXPECT_TRUE(seen.subsProposed) << "the cut's copy dialog takes the sub-objects along";
    EXPECT_EQ(seen.question, "");
    EXPECT_FALSE(seen.stayed);
    EXPECT_EQ(textOf(seen.belowCopy), textOf(seen.below)) << "the pasted object holds what it held";
    EXPECT_EQ(textOf(seen.withoutOwner), "[]") << "nothing left at the project's top level";
}

// The user leaves the sub-objects in the copy dialog: the cut asks before it
// leaves them without their owner; No keeps the object with its
// sub-objects where it was.
TEST_F(InfoCutTest, ACutThatWouldLeaveSubObjectsBehindAsksFirst)
{
    makeDemo(60);
    const CutSeen seen = walkTheCut("cut_asks", true, QMessageBox::No);
    SCOPED_TRACE(vc_String(seen.cut.c_str()).copyAsUTF8() + " with " + textOf(seen.below));
    ASSERT_FALSE(seen.below.empty());
    std::string question = shown(L"Q_CUT_SUBOBJECTSSTAY").toStdString();
    question = question.substr(0, question.find("%s"));
    EXPECT_EQ(seen.question.rfind(question, 0), 0u) << seen.question;
    EXPECT_NE(seen.question.find(vc_String(seen.below.front().c_str()).copyAsUTF8()), std::string::npos)
        << "the question names the sub-objects";
    EXPECT_TRUE(seen.stayed) << "No keeps the object";
    EXPECT_EQ(textOf(seen.belowCopy), textOf(seen.below));
    EXPECT_EQ(textOf(seen.withoutOwner), "[]");
}

}  // namespace vskrinfo_user_rows_test
