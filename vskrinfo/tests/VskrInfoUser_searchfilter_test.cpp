// The table beside the tree searched and filtered in the running
// information program (started as its main starts it, on Qt's screenless
// platform, over the demo): Search... of a column head's menu finds the
// values the column shows and says so when a text is nowhere; the filter
// list of a column keeps the user's sort and sums, closes on Esc, and the
// user-defined condition keeps the text as typed.

#include "VskrInfoUser_steps.h"

#include "ITABVIEW_replace_dialog.h"
#include "kit.h"
#include "zel_AutoFilterDialog.h"
#include "zel_LangInterface.h"
#include "zel_SelectListButton.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace vskrinfo_user_tablesearch_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;
using namespace vskrinfo_user_steps;

// The texts the grid shows in a column, row by row.
std::vector<QString> columnTexts(zel_TableView& table, int column)
{
    std::vector<QString> texts;
    QTableView* grid = gridOf(table);
    for (int row = 0; grid != nullptr && row < grid->model()->rowCount(); ++row)
        texts.push_back(grid->model()->index(row, column).data().toString());
    return texts;
}

// The column whose cells show the objects' names ("D-..."), as the last
// row shows it; -1 when none.
int nameColumn(zel_TableView& table)
{
    QTableView* grid = gridOf(table);
    const int last = grid != nullptr ? grid->model()->rowCount() - 1 : -1;
    for (int column = 0; last >= 0 && column < grid->model()->columnCount(); ++column)
        if (grid->model()->index(last, column).data().toString().startsWith(QStringLiteral("D-")))
            return column;
    return -1;
}

// The search window's find line and its button, once it is shown.
struct SearchWindow {
    QLineEdit* find = nullptr;
    QAbstractButton* button = nullptr;
    QAbstractButton* close = nullptr;
};

SearchWindow searchWindow()
{
    SearchWindow window;
    auto* dialog = dynamic_cast<giu_SearchReplaceDialog*>(VNotifier::instance().modalTop());
    if (dialog == nullptr)
        return window;
    QWidget* find = widgetOf(dialog->findControl(vc_String(L"findtext")));
    if (find == nullptr || !find->isVisible())
        return window;
    window.find = qobject_cast<QLineEdit*>(find);
    if (window.find == nullptr)
        window.find = find->findChild<QLineEdit*>();
    window.button = qobject_cast<QAbstractButton*>(widgetOf(dialog->findControl(vc_String(L"findbutton"))));
    window.close = qobject_cast<QAbstractButton*>(widgetOf(dialog->findControl(vc_String(L"cancelbutton"))));
    return window;
}

// The user types the text into the find line and presses Enter there, or
// clicks the search button (after this step: what it opens runs a loop of
// its own).
void searchFor(const SearchWindow& window, const QString& text, bool byEnter)
{
    window.find->setFocus();
    window.find->selectAll();
    QTest::keyClick(window.find, Qt::Key_Delete);
    QTest::keyClicks(window.find, text);
    if (byEnter) {
        QLineEdit* line = window.find;
        QTimer::singleShot(0, line, [line] { QTest::keyClick(line, Qt::Key_Return); });
        return;
    }
    QAbstractButton* button = window.button;
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// The main view's tool button whose tip is the key's text.
QAbstractButton* toolButtonOf(zel_VoskareView& main, const wchar_t* key)
{
    QWidget* bar = widgetOf(main.installedToolBar());
    if (bar == nullptr)
        return nullptr;
    for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && button->toolTip() == shown(key))
            return button;
    return nullptr;
}

// Whether the grid shows the table's current cell whole.
bool currentCellShown(zel_TableView& table)
{
    QTableView* grid = gridOf(table);
    const int row = table.table()->currentRow();
    const int column = table.table()->currentColumn();
    if (grid == nullptr || row < 0 || column < 0)
        return false;
    QApplication::processEvents();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return !cell.isEmpty() && grid->viewport()->rect().contains(cell);
}

class InfoTableSearchTest : public InfoProgramTest {};

// Search... of the name column's head menu, on the table of all depths
// below the project: a
// name further down the table than it shows, typed and Enter pressed,
// becomes the current cell and the table scrolls to it; so does one typed in
// small letters and the search button clicked; a text the column nowhere
// shows is said in a box, the current cell stays where it was, and the
// search window stays open for the next text.
TEST_F(InfoTableSearchTest, SearchFindsTheColumnsValuesAndSaysWhenATextIsNowhere)
{
    makeDemo(101);
    RoadWalker walker("table_search");
    int state = 0;
    int column = -1;
    QString wanted;
    QString partly;
    bool entryFound = false;
    bool windowShown = false;
    std::vector<std::string> boxes;
    QString foundText;
    bool foundShown = false;
    bool wantedShownBefore = true;
    QString partlyFoundText;
    int rowBeforeMiss = -1;
    int rowAfterMiss = -2;
    auto stepBegun = std::chrono::steady_clock::now();
    const auto walkStarted = std::chrono::steady_clock::now();
    auto currentText = [&](zel_TableView& table) {
        const int row = table.table()->currentRow();
        const std::vector<QString> texts = columnTexts(table, column);
        return row >= 0 && row < int(texts.size()) ? texts[std::size_t(row)] : QString();
    };
    bool projectPicked = false;
    bool allDepthsPressed = false;
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        if (vskrinfo_test::waitedTooLong(walkStarted, std::chrono::seconds(60))) {
            ADD_FAILURE() << "the walk stopped in state " << state;
            if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                menu->close();
            if (QMessageBox* box = openBox())
                box->reject();
            if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                modal->close();
            return false;
        }
        zel_TableView* table = window.tableView();
        QTableView* grid = table != nullptr ? gridOf(*table) : nullptr;
        if (grid == nullptr || !grid->isVisible() || (!projectPicked && table->rowCount() < 5))
            return true;
        const bool waited = vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(15));
        switch (state) {
        case 0: {
            // The project picked in the tree, and all depths: the table
            // shows more rows than it has room for.
            if (!projectPicked) {
                QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
                if (tree == nullptr || tree->model()->rowCount() == 0)
                    return !waited;
                const QRect project = tree->visualRect(tree->model()->index(0, 0));
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, project.center());
                projectPicked = true;
                return true;
            }
            if (!allDepthsPressed) {
                QAbstractButton* allDepths = toolButtonOf(main, L"MDI_TOOLTIP_SUBN");
                if (allDepths == nullptr)
                    return !waited;
                QTest::mouseClick(allDepths, Qt::LeftButton);
                allDepthsPressed = true;
                return true;
            }
            if (table->rowCount() < 50)
                return !waited;
            QApplication::processEvents();
            column = nameColumn(*table);
            if (column < 0)
                return false;
            const std::vector<QString> names = columnTexts(*table, column);
            wanted = names.back();
            partly = names[names.size() / 2].toLower();
            if (!partly.startsWith(QStringLiteral("d-")))
                return false;
            {
                QApplication::processEvents();
                const QRect last = grid->visualRect(grid->model()->index(int(names.size()) - 1, column));
                wantedShownBefore = !last.isEmpty() && grid->viewport()->rect().intersects(last);
            }
            rightClickHead(*grid, column);
            state = 1;
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        case 1:
            if (!pickPopupEntry(shown(L"MENU_SEARCH"), entryFound))
                return !waited;
            state = entryFound ? 2 : 9;
            stepBegun = std::chrono::steady_clock::now();
            return entryFound;
        case 2: {
            const SearchWindow search = searchWindow();
            if (search.find == nullptr || search.button == nullptr)
                return !waited;
            windowShown = true;
            searchFor(search, wanted, true);
            state = 3;
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        case 3:
        case 5:
        case 7: {
            // What the search shows: the current cell on the text, or a box.
            bool boxSeen = false;
            if (QMessageBox* box = openBox()) {
                boxes.push_back(box->text().toStdString());
                box->accept();
                boxSeen = true;
            }
            const bool cellThere =
                state != 7 && currentText(*table).toLower().contains(state == 3 ? wanted.toLower() : partly);
            if (!boxSeen && !cellThere && !waited)
                return true;
            const SearchWindow search = searchWindow();
            if (search.find == nullptr)
                return !waited;
            if (state == 3) {
                foundText = currentText(*table);
                foundShown = currentCellShown(*table);
                searchFor(search, partly, false);
                state = 5;
            } else if (state == 5) {
                partlyFoundText = currentText(*table);
                rowBeforeMiss = table->table()->currentRow();
                searchFor(search, QStringLiteral("no such name anywhere"), true);
                state = 7;
            } else {
                rowAfterMiss = table->table()->currentRow();
                QAbstractButton* close = search.close;
                QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
                state = 9;
            }
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        default:
            if (VNotifier::instance().modalTop() != nullptr || openBox() != nullptr)
                return !waited;
            return false;
        }
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_TRUE(entryFound) << "the column head's menu offers Search...";
    ASSERT_TRUE(windowShown) << "Search... shows the search window";
    EXPECT_EQ(foundText, wanted) << "the name typed is found in the name column";
    EXPECT_FALSE(wantedShownBefore) << "the name searched for is below the rows shown at first";
    EXPECT_TRUE(foundShown) << "the table scrolls to the cell it found";
    EXPECT_TRUE(partlyFoundText.toLower().contains(partly))
        << "a name typed in small letters is found, not '" << partlyFoundText.toStdString() << "'";
    EXPECT_EQ(rowAfterMiss, rowBeforeMiss) << "a text found nowhere leaves the current cell";
    ASSERT_FALSE(boxes.empty()) << "a text found nowhere is said";
    EXPECT_EQ(boxes.back(), shown(L"INFO_PATTERNNOTFOUND").toStdString());
    EXPECT_EQ(boxes.size(), 1u) << "only the text found nowhere is said";
}

}  // namespace vskrinfo_user_tablesearch_test

namespace vskrinfo_user_tablefilter_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;
using namespace vskrinfo_user_tablesearch_test;

// A press on the filter line of a column's head (its lower half), as the
// window system gives it.
void pressFilterLine(QTableView& grid, int column)
{
    QWidget* head = grid.horizontalHeader()->viewport();
    const int x =
        grid.horizontalHeader()->sectionViewportPosition(column) + grid.horizontalHeader()->sectionSize(column) / 2;
    const QPoint at(x, grid.horizontalHeader()->height() * 3 / 4);
    QTest::mouseClick(head, Qt::LeftButton, Qt::NoModifier, at);
}

// The filter button standing for a column of the table as shown now.
zel_SelectListButton* buttonOf(zel_TableView& table, int column)
{
    zel_TableModel* model = table.tableModel();
    if (model == nullptr)
        return nullptr;
    std::vector<zel_SelectListButton*>& buttons = table.filterButtons();
    std::size_t at = static_cast<std::size_t>(column);
    if (!buttons.empty() && buttons.front() != nullptr && buttons.front()->typeFilterMode() != 0)
        ++at;
    if (model->isSumMode() && buttons.size() < static_cast<std::size_t>(model->columnCount()) + (at - column))
        --at;
    return at < buttons.size() ? buttons[at] : nullptr;
}

// The list of the filter that is open, shown on screen; null when none is.
QTreeWidget* openFilterList(zel_TableView& table)
{
    for (zel_SelectListButton* button : table.filterButtons())
        if (button != nullptr && button->isListVisible())
            if (auto* list = qobject_cast<QTreeWidget*>(widgetOf(button->listBox()));
                list != nullptr && list->isVisible())
                return list;
    return nullptr;
}

// The user clicks the entry with that text in the open list; false when
// the list has none.
bool clickEntry(QTreeWidget& list, const QString& text)
{
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list.topLevelItem(row);
        if (item->text(0) != text)
            continue;
        list.scrollToItem(item);
        const QPoint at = list.visualItemRect(item).center();
        QPointer<QWidget> viewport(list.viewport());
        QTimer::singleShot(0, viewport, [viewport, at] {
            if (viewport != nullptr)
                QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        });
        return true;
    }
    return false;
}

// The order of the demo's names ("D-" and a number): by their numbers.
bool namedBefore(const QString& a, const QString& b)
{
    return a.mid(2).toInt() < b.mid(2).toInt();
}

// In the user-defined filter's dialog, once it shows: the text typed over
// the first comparison's text (its field has the keyboard, as the user's
// click gives it), then a click on OK after this step; false while the
// dialog is not there. shownInField gets what the field then shows.
bool typeTheConditionAndOk(const QString& text, QString* shownInField = nullptr)
{
    auto* dialog = dynamic_cast<zel_AutoFilterDialog*>(VNotifier::instance().modalTop());
    if (dialog == nullptr || dialog->firstText() == nullptr || dialog->okButton() == nullptr)
        return false;
    auto* box = qobject_cast<QComboBox*>(widgetOf(dialog->firstText()));
    auto* ok = qobject_cast<QAbstractButton*>(widgetOf(dialog->okButton()));
    if (box == nullptr || !box->isVisible() || box->lineEdit() == nullptr || ok == nullptr)
        return false;
    box->window()->activateWindow();
    box->lineEdit()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    if (shownInField != nullptr)
        *shownInField = box->lineEdit()->text();
    QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    return true;
}

class InfoTableFilterTest : public InfoProgramTest {};

// The name column sorted down; a name chosen in its filter list shows that
// row alone, "(All)" then all rows again, still sorted as the user sorted
// them. Esc closes an open filter list and changes nothing.
TEST_F(InfoTableFilterTest, AllKeepsTheUsersSortAndEscClosesTheList)
{
    makeDemo(101);
    RoadWalker walker("table_filter_sort");
    int column = -1;
    int rows = 0;
    bool entryFound = false;
    std::vector<QString> sorted;
    QString chosen;
    int rowsFiltered = -1;
    std::vector<QString> afterAll;
    std::vector<std::pair<int, bool>> keysAfterAll;
    bool listOpenedForEsc = false;
    bool openAfterEsc = true;
    std::vector<QString> afterEsc;
    auto noPopup = [] { return QApplication::activePopupWidget() == nullptr; };
    StepWalk steps({
        {"the name column's head menu",
         [&](zel_TableView& table, QTableView& grid) {
             QApplication::processEvents();
             column = nameColumn(table);
             rows = table.rowCount();
             if (column < 0)
                 return false;
             rightClickHead(grid, column);
             return true;
         }},
        {"Sort descending",
         [&](zel_TableView&, QTableView&) { return pickPopupEntry(shown(L"MENU_SORTDN"), entryFound); }},
        {"the filter line of the name column",
         [&](zel_TableView& table, QTableView& grid) {
             if (!noPopup() || table.sortKeys().empty())
                 return false;
             sorted = columnTexts(table, column);
             chosen = sorted[1];
             pressFilterLine(grid, column);
             return true;
         }},
        {"a name chosen in the list",
         [&](zel_TableView& table, QTableView&) {
             QTreeWidget* list = openFilterList(table);
             return list != nullptr && clickEntry(*list, chosen);
         }},
        {"the row of that name alone, then the list again",
         [&](zel_TableView& table, QTableView& grid) {
             if (openFilterList(table) != nullptr || table.rowCount() == rows)
                 return false;
             rowsFiltered = table.rowCount();
             pressFilterLine(grid, column);
             return true;
         }},
        {"(All) chosen",
         [&](zel_TableView& table, QTableView&) {
             QTreeWidget* list = openFilterList(table);
             return list != nullptr && clickEntry(*list, shown(L"TEXT_ALL"));
         }},
        {"all rows again, then the list once more",
         [&](zel_TableView& table, QTableView& grid) {
             if (openFilterList(table) != nullptr || table.rowCount() != rows)
                 return false;
             afterAll = columnTexts(table, column);
             keysAfterAll = table.sortKeys();
             pressFilterLine(grid, column);
             return true;
         }},
        {"Esc in the open list",
         [&](zel_TableView& table, QTableView&) {
             QTreeWidget* list = openFilterList(table);
             if (list == nullptr)
                 return false;
             listOpenedForEsc = true;
             QTest::keyClick(list, Qt::Key_Escape);
             return true;
         }},
        {"the list closed",
         [&](zel_TableView& table, QTableView&) {
             QApplication::processEvents();
             openAfterEsc = openFilterList(table) != nullptr;
             afterEsc = columnTexts(table, column);
             return true;
         }},
    });
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) { return steps.walk(window); };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(steps.stoppedAt, "");
    ASSERT_TRUE(entryFound) << "the head's menu offers Sort descending";
    ASSERT_FALSE(sorted.empty());
    EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend(), namedBefore)) << "sorted down by name";
    EXPECT_EQ(rowsFiltered, 1) << "the chosen name's row alone";
    EXPECT_EQ(afterAll, sorted) << "(All) shows every row again in the user's order";
    EXPECT_EQ(keysAfterAll, (std::vector<std::pair<int, bool>>{{column, false}})) << "the sort stays as set";
    EXPECT_TRUE(listOpenedForEsc);
    EXPECT_FALSE(openAfterEsc) << "Esc closes the filter list";
    EXPECT_EQ(afterEsc, sorted) << "Esc changes no rows";
}

// Sums shown over the last column; a name chosen in the name column's
// filter list narrows the rows, and the table still shows its sums.
TEST_F(InfoTableFilterTest, AChoiceInAFilterKeepsTheSums)
{
    makeDemo(101);
    RoadWalker walker("table_filter_sums");
    int rows = 0;
    bool entryFound = false;
    bool sumsBefore = false;
    QString chosen;
    int rowsAfter = -1;
    bool sumsAfter = false;
    bool sumCheckedAfter = false;
    std::vector<std::string> boxes;
    StepWalk steps({
        {"the last column's head menu",
         [&](zel_TableView& table, QTableView& grid) {
             QApplication::processEvents();
             rows = table.rowCount();
             rightClickHead(grid, grid.model()->columnCount() - 1);
             return true;
         }},
        {"Sum", [&](zel_TableView&, QTableView&) { return pickPopupEntry(shown(L"MENU_SUM"), entryFound); }},
        {"the filter line of the name column",
         [&](zel_TableView& table, QTableView& grid) {
             if (QApplication::activePopupWidget() != nullptr || !table.tableModel()->isSumMode())
                 return false;
             sumsBefore = true;
             const int column = nameColumn(table);
             if (column < 0)
                 return false;
             chosen = columnTexts(table, column)[1];
             pressFilterLine(grid, column);
             return true;
         }},
        {"a name chosen in the list",
         [&](zel_TableView& table, QTableView&) {
             QTreeWidget* list = openFilterList(table);
             return list != nullptr && clickEntry(*list, chosen);
         }},
        {"the rows narrowed",
         [&](zel_TableView& table, QTableView&) {
             if (QMessageBox* box = openBox()) {
                 boxes.push_back(box->text().toStdString());
                 box->accept();
             }
             if (openFilterList(table) != nullptr || table.rowCount() == rows)
                 return false;
             rowsAfter = table.rowCount();
             sumsAfter = table.tableModel()->isSumMode();
             sumCheckedAfter = table.isMenuItemChecked(table.contextMenu(), shown(L"MENU_SUM").toStdWString());
             return true;
         }},
    });
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) { return steps.walk(window); };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(steps.stoppedAt, "");
    ASSERT_TRUE(entryFound) << "the head's menu offers Sum";
    EXPECT_TRUE(sumsBefore);
    EXPECT_EQ(rowsAfter, 1) << "the chosen name's row alone";
    EXPECT_TRUE(sumsAfter) << "the sums are still shown";
    EXPECT_TRUE(sumCheckedAfter) << "and Sum is still ticked in the head's menu";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// "(User-defined)" of the name column's list: the text the user types for
// the comparison stays as typed ("D-6" is not completed to a longer name
// the list offers), and the rows are filtered by it.
TEST_F(InfoTableFilterTest, TheUserDefinedConditionKeepsTheTextAsTyped)
{
    makeDemo(101);
    RoadWalker walker("table_filter_userdefined");
    int column = -1;
    QString typed;
    QString shownInField;
    bool dialogShown = false;
    std::string condition;
    int rowsAfter = -1;
    int rows = 0;
    StepWalk steps({
        {"the filter line of the name column",
         [&](zel_TableView& table, QTableView& grid) {
             QApplication::processEvents();
             column = nameColumn(table);
             if (column < 0)
                 return false;
             rows = table.rowCount();
             // A name whose beginning no row has as its whole name.
             const std::vector<QString> names = columnTexts(table, column);
             for (const QString& name : names)
                 if (name.size() > typed.size() + 1 &&
                     std::find(names.begin(), names.end(), name.left(name.size() - 1)) == names.end())
                     typed = name.left(name.size() - 1);
             if (typed.isEmpty())
                 return false;
             pressFilterLine(grid, column);
             return true;
         }},
        {"(User-defined) chosen",
         [&](zel_TableView& table, QTableView&) {
             QTreeWidget* list = openFilterList(table);
             return list != nullptr && clickEntry(*list, shown(L"TEXT_USERDEFINED"));
         }},
        {"the text typed, OK",
         [&](zel_TableView&, QTableView&) {
             dialogShown = typeTheConditionAndOk(typed, &shownInField);
             return dialogShown;
         }},
        {"the condition in force",
         [&](zel_TableView& table, QTableView&) {
             if (VNotifier::instance().modalTop() != nullptr)
                 return false;
             zel_SelectListButton* button = buttonOf(table, column);
             if (button == nullptr || button->userDialog() == nullptr)
                 return false;
             condition = button->userDialog()->filterText().copyAsUTF8();
             rowsAfter = table.rowCount();
             return true;
         }},
    });
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) { return steps.walk(window); };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(steps.stoppedAt, "");
    ASSERT_TRUE(dialogShown) << "(User-defined) shows its dialog";
    EXPECT_EQ(shownInField.toStdString(), typed.toStdString()) << "the field shows what was typed";
    EXPECT_EQ(condition, "('='" + typed.toStdString() + ")") << "the condition holds the text as typed";
    EXPECT_EQ(rowsAfter, 0) << "no row's name is " << typed.toStdString() << " (of " << rows << ")";
}

}  // namespace vskrinfo_user_tablefilter_test

namespace vskrinfo_user_tablefilter_alldepths_test {

using namespace vskrinfo_user_tablefilter_test;
using namespace vskrinfo_user_tablesearch_test;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;

class InfoAllDepthsFilterTest : public vskrinfo_test::InfoProgramTest {};

// The table of all depths below the project lists every object of the
// demo; "(User-defined)" of its name column with "= D-15" leaves D-15's row,
// and then "= D-87" and "= D-269" leave theirs: a new condition of the
// column replaces the one before, rather than searching the one row that
// one left. The demo is small here (the fault does not depend on its size);
// VSKR_ALLDEPTHS_OBJECTS runs it on a larger one (100000, as the fault was
// first seen: about a minute under the sanitizers).
TEST_F(InfoAllDepthsFilterTest, EachNameAskedForLeavesItsRow)
{
    const char* size = std::getenv("VSKR_ALLDEPTHS_OBJECTS");
    const int kObjects = std::max(301, size != nullptr ? std::atoi(size) : 0);
    makeDemo(kObjects);
    RoadWalker walker("alldepths_filter");
    const std::vector<QString> wanted = {QStringLiteral("D-15"), QStringLiteral("D-87"), QStringLiteral("D-269")};
    std::vector<std::vector<QString>> left;  // the names each condition leaves
    int allRows = -1;
    int column = -1;
    std::size_t next = 0;
    bool projectPicked = false;
    bool allDepthsPressed = false;
    StepWalk* steps = nullptr;
    std::vector<Step> each;
    each.push_back({"the project picked and all depths", [&](zel_TableView&, QTableView&) { return true; }});
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        each.push_back({"the filter line of the name column", [&](zel_TableView& table, QTableView& grid) {
                            QApplication::processEvents();
                            column = nameColumn(table);
                            if (column < 0)
                                return false;
                            pressFilterLine(grid, column);
                            return true;
                        }});
        each.push_back({"(User-defined) chosen", [&](zel_TableView& table, QTableView&) {
                            QTreeWidget* list = openFilterList(table);
                            return list != nullptr && clickEntry(*list, shown(L"TEXT_USERDEFINED"));
                        }});
        each.push_back(
            {"the name typed, OK", [&](zel_TableView&, QTableView&) { return typeTheConditionAndOk(wanted[next]); }});
        each.push_back({"the rows left", [&](zel_TableView& table, QTableView&) {
                            if (VNotifier::instance().modalTop() != nullptr)
                                return false;
                            QApplication::processEvents();
                            const std::vector<QString> names = columnTexts(table, column);
                            left.push_back(names);
                            ++next;
                            return true;
                        }});
    }
    StepWalk walk(each);
    steps = &walk;
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        // The project picked in the tree, then all depths: the walk's steps
        // begin once the table holds every object.
        if (!projectPicked) {
            QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
            if (tree == nullptr || tree->model()->rowCount() == 0)
                return true;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualRect(tree->model()->index(0, 0)).center());
            projectPicked = true;
            return true;
        }
        if (!allDepthsPressed) {
            QAbstractButton* allDepths = toolButtonOf(main, L"MDI_TOOLTIP_SUBN");
            if (allDepths == nullptr)
                return true;
            QTest::mouseClick(allDepths, Qt::LeftButton);
            allDepthsPressed = true;
            return true;
        }
        if (allRows < 0) {
            zel_TableView* table = window.tableView();
            if (table == nullptr || table->rowCount() < kObjects)
                return true;
            allRows = table->rowCount();
        }
        return steps->walk(window);
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(walk.stoppedAt, "");
    EXPECT_GE(allRows, kObjects) << "all depths lists every object of the demo";
    ASSERT_EQ(left.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        EXPECT_EQ(left[i], std::vector<QString>{wanted[i]}) << "'= " << wanted[i].toStdString() << "'";
}

}  // namespace vskrinfo_user_tablefilter_alldepths_test
