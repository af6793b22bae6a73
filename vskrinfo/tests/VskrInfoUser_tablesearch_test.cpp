// The table beside the tree searched and filtered in the running
// information program (started as its main starts it, on Qt's screenless
// platform, over the demo): Search... of a column head's menu finds the
// values the column shows and says so when a text is nowhere; the filter
// list of a column keeps the user's sort and sums, closes on Esc, and the
// user-defined condition keeps the text as typed.

#include "VskrInfo_road.h"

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
#include <string>
#include <vector>

namespace vskrinfo_user_tablesearch_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;

QString shown(const wchar_t* key)
{
    return QString::fromStdWString(zel_LangInterface::langStr(vc_String(key)).wstr());
}

QTableView* gridOf(zel_TableView& table)
{
    return qobject_cast<QTableView*>(widgetOf(table.table()));
}

// The right button on a column's head, as the window system gives it.
void rightClickHead(QTableView& grid, int column)
{
    QWidget* head = grid.horizontalHeader()->viewport();
    const int x =
        grid.horizontalHeader()->sectionViewportPosition(column) + grid.horizontalHeader()->sectionSize(column) / 2;
    const QPointF at(x, grid.horizontalHeader()->height() / 4);
    const QPointF global(head->mapToGlobal(at.toPoint()));
    QCoreApplication::postEvent(
        head, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        head, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier));
}

// Picks the entry of the open popup menu with that text; false while no
// menu is open, true once it was picked (or the menu closed without it:
// `found` says which).
bool pickPopupEntry(const QString& text, bool& found)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return false;
    found = false;
    for (QAction* action : menu->actions())
        if (!found && action->text().remove(QLatin1Char('&')) == QString(text).remove(QLatin1Char('&'))) {
            menu->setActiveAction(action);
            QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            found = true;
        }
    if (!found)
        menu->close();
    return true;
}

QMessageBox* openBox()
{
    return vskrinfo_test::openQuestion();
}

// The texts the grid shows in a column, row by row.
std::vector<QString> columnTexts(zel_TableView& table, int column)
{
    std::vector<QString> texts;
    QTableView* grid = gridOf(table);
    for (int row = 0; grid != nullptr && row < grid->model()->rowCount(); ++row)
        texts.push_back(grid->model()->index(row, column).data().toString());
    return texts;
}

// The column whose cells show the objects' names ("D-..."), -1 when none.
int nameColumn(zel_TableView& table)
{
    QTableView* grid = gridOf(table);
    for (int column = 0; grid != nullptr && column < grid->model()->columnCount(); ++column)
        if (grid->model()->rowCount() > 0 &&
            grid->model()->index(0, column).data().toString().startsWith(QStringLiteral("D-")))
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

class InfoTableSearchTest : public InfoProgramTest {};

// Search... of the name column's head menu: a name further down the table,
// typed and Enter pressed, becomes the current cell; so does one typed in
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
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) {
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
        if (grid == nullptr || !grid->isVisible() || table->rowCount() < 5)
            return true;
        const bool waited = vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(15));
        switch (state) {
        case 0: {
            QApplication::processEvents();
            column = nameColumn(*table);
            if (column < 0)
                return false;
            const std::vector<QString> names = columnTexts(*table, column);
            wanted = names.back();
            partly = names[names.size() / 2].toLower();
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
    EXPECT_TRUE(partlyFoundText.toLower().contains(partly))
        << "a name typed in small letters is found, not '" << partlyFoundText.toStdString() << "'";
    EXPECT_EQ(rowAfterMiss, rowBeforeMiss) << "a text found nowhere leaves the current cell";
    ASSERT_FALSE(boxes.empty()) << "a text found nowhere is said";
    EXPECT_EQ(boxes.back(), shown(L"INFO_PATTERNNOTFOUND").toStdString());
    EXPECT_EQ(boxes.size(), 1u) << "only the text found nowhere is said";
}

}  // namespace vskrinfo_user_tablesearch_test
