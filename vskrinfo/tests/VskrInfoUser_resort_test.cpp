// The table beside the tree sorted by a link's column, in the running
// information program (started as its main starts it, on Qt's screenless
// platform, over the demo with its link DEMO_PLANT): a link value changed in
// the table moves rows, and the user's next edit still goes to the object
// the user clicked.

#include "VskrInfo_road.h"

#include "PClass.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_PropertyEditLine.h"
#include "zel_QuickEditLine.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace vskrinfo_user_resort_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;

QTableView* gridOf(zel_TableView& table)
{
    return qobject_cast<QTableView*>(widgetOf(table.table()));
}

// A click on a cell of the grid (twice: a double click after it).
void clickCell(zel_TableView& table, int row, int column, bool twice)
{
    QTableView* grid = gridOf(table);
    grid->scrollTo(grid->model()->index(row, column));
    QApplication::processEvents();
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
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

// The texts the grid shows in a column, row by row.
std::vector<QString> columnTexts(zel_TableView& table, int column)
{
    std::vector<QString> texts;
    QTableView* grid = gridOf(table);
    for (int row = 0; grid != nullptr && row < grid->model()->rowCount(); ++row)
        texts.push_back(grid->model()->index(row, column).data().toString());
    return texts;
}

class InfoResortTest : public InfoProgramTest {
protected:
    // Two plants with their areas and objects, the demo's link DEMO_PLANT
    // (the plant or area an object is filed below) the table's second column.
    void makeDemoWithPlants()
    {
        makeDemo(101);
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        ASSERT_GT(vskrinfo::giveProjectDemoValueKinds(vc_String(L"demo.prj")), 0);
        PLinkVstr elements = PClassObject<ow_GlobalElements>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(elements.size(), 0u);
        zel_TableLabel* label =
            static_cast<ow_GlobalElements*>(elements[0].get())->tableLabel(zel_UcString(L"Default"));
        ASSERT_NE(label, nullptr);
        label->setTableProperties(zel_TokenString("P_name:DEMO_PLANT", ":"));
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }
};

// The table beside the first plant lists the objects below it, sorted by
// DEMO_PLANT through the column head's menu. The first row's link is
// undone in its edit line ("(none)"), and the user clicks the name of the
// fourth row, which ends the edit: the object leaves the plant and the
// table. Once the table has followed, it is still sorted, its current cell
// is on the object the user clicked, and F2 opens the edit line there.
TEST_F(InfoResortTest, ALinkChangedInASortedTableKeepsTheSortAndTheClickedObjectForTheNextEdit)
{
    makeDemoWithPlants();
    RoadWalker walker("resort_link");
    int state = 0;
    int rowsBefore = 0;
    bool sortChosen = false;
    bool unlinked = false;
    std::wstring clicked;
    std::wstring currentAfter;
    std::wstring editedAfter;
    int editRowAfter = -1;
    int clickedRowAfter = -1;
    std::vector<QString> linksAfter;
    std::size_t sortKeysAfter = 0;
    auto stepBegun = std::chrono::steady_clock::now();
    const auto walkStarted = std::chrono::steady_clock::now();
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) {
        if (vskrinfo_test::waitedTooLong(walkStarted, std::chrono::seconds(60))) {
            ADD_FAILURE() << "the walk stopped in state " << state;
            if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                menu->close();
            return false;
        }
        zel_TableView* table = window.tableView();
        QTableView* grid = table != nullptr ? gridOf(*table) : nullptr;
        if (grid == nullptr || !grid->isVisible() || (state < 3 && table->rowCount() < 5))
            return true;
        if (state == 0) {
            QApplication::processEvents();
            rightClickHead(*grid, 1);
            state = 1;
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        if (state == 1) {
            // The head's menu: "Sort ascending".
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return !vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(10));
            for (QAction* action : menu->actions())
                if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Sort ascending")) {
                    menu->setActiveAction(action);
                    QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                    sortChosen = true;
                }
            if (!sortChosen)
                menu->close();
            state = 2;
            return true;
        }
        if (QApplication::activePopupWidget() != nullptr)
            return true;
        if (state == 2) {
            if (!sortChosen || table->sortKeys().empty())
                return false;
            rowsBefore = table->rowCount();
            clickCell(*table, 0, 1, true);
            zel_PropertyEditLine* line = table->editLine();
            zel_QuickEditLine* list = line != nullptr ? line->quickLinkList() : nullptr;
            auto* box = list != nullptr ? qobject_cast<QComboBox*>(widgetOf(list)) : nullptr;
            const int none = box != nullptr ? box->findText(QStringLiteral("(none)")) : -1;
            if (none < 0)
                return false;
            box->setCurrentIndex(none);
            emit box->activated(none);
            QApplication::processEvents();
            unlinked = true;
            clicked = table->rowObject(3)->name().asWChar();
            clickCell(*table, 3, 0, false);
            state = 3;
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        // The table follows the change's notices: the object has left it.
        if (table->rowCount() == rowsBefore && !vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(20)))
            return true;
        QApplication::processEvents();
        currentAfter = table->currentObject() != nullptr ? table->currentObject()->name().asWChar() : L"";
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->rowObject(row)->name().asWChar() == clicked)
                clickedRowAfter = row;
        linksAfter = columnTexts(*table, 1);
        sortKeysAfter = table->sortKeys().size();
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        editRowAfter = table->editRow();
        if (table->editLine() != nullptr && table->editLine()->object() != nullptr)
            editedAfter = table->editLine()->object()->name().asWChar();
        table->endCellEdit(false);
        return false;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_TRUE(sortChosen) << "the column head's menu offers the sort";
    ASSERT_TRUE(unlinked) << "the link's edit line offers (none)";
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(int(linksAfter.size()), rowsBefore - 1) << "the unlinked object left the plant's table";
    EXPECT_TRUE(std::is_sorted(linksAfter.begin(), linksAfter.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    })) << "the table stays sorted by the link's column";
    EXPECT_EQ(sortKeysAfter, 1u) << "the user's sort outlives the refill";
    EXPECT_GE(clickedRowAfter, 0);
    EXPECT_EQ(currentAfter, clicked) << "the current cell stays on the object the user clicked";
    EXPECT_EQ(editedAfter, clicked) << "F2 edits the object the user clicked";
    EXPECT_EQ(editRowAfter, clickedRowAfter);
}

// The definition database holds the user label USER_PIPES (and user_valves
// and USERPUMPS, which are none); the project's database holds none. The column
// head's menu lists PIPES under its user labels, and choosing it shows the
// table in that label, now copied into the project's database.
TEST_F(InfoResortTest, TheHeadsMenuListsTheDefinitionDatabasesUserLabels)
{
    makeDemo(30);
    db->openSession();
    const vc_String definitions = db->definitionDbName();
    ow_accessData* record = db->accessData(definitions);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->globalElements, nullptr);
    for (const wchar_t* name : {L"USER_PIPES", L"user_valves", L"USERPUMPS"}) {
        auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
        label->setName(zel_UcString(name));
        label->setTableProperties(zel_TokenString("P_name", ":"));
        ASSERT_TRUE(record->globalElements->addTableLabel(label));
    }
    db->commit();
    db->closeSession(true);

    RoadWalker walker("user_labels");
    int state = 0;
    QStringList offered;
    bool chosen = false;
    std::wstring stored;
    std::wstring shownLabel;
    bool copiedHere = false;
    auto stepBegun = std::chrono::steady_clock::now();
    const auto walkStarted = std::chrono::steady_clock::now();
    const auto labelsEntry = [](QMenu* menu) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("User labels"))
                return action;
        return nullptr;
    };
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) {
        if (vskrinfo_test::waitedTooLong(walkStarted, std::chrono::seconds(60))) {
            ADD_FAILURE() << "the walk stopped in state " << state;
            while (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                menu->close();
            return false;
        }
        zel_TableView* table = window.tableView();
        QTableView* grid = table != nullptr ? gridOf(*table) : nullptr;
        if (grid == nullptr || !grid->isVisible() || table->rowCount() < 1)
            return true;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (state == 0) {
            QApplication::processEvents();
            rightClickHead(*grid, 0);
            state = 1;
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        if (state == 1) {
            // The head's menu: the user labels' submenu opened with the keys.
            if (menu == nullptr)
                return !vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(10));
            QAction* labels = labelsEntry(menu);
            if (labels == nullptr || !labels->isEnabled() || labels->menu() == nullptr) {
                menu->close();
                return false;
            }
            menu->setActiveAction(labels);
            QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
            state = 2;
            stepBegun = std::chrono::steady_clock::now();
            return true;
        }
        if (state == 2) {
            if (menu == nullptr || labelsEntry(menu) != nullptr)
                return !vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(10));
            for (QAction* action : menu->actions())
                offered << action->text().remove(QLatin1Char('&'));
            for (QAction* action : menu->actions())
                if (action->text().remove(QLatin1Char('&')) == QStringLiteral("PIPES")) {
                    menu->setActiveAction(action);
                    QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                    chosen = true;
                }
            if (!chosen)
                while (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    open->close();
            state = 3;
            return true;
        }
        if (menu != nullptr)
            return !vskrinfo_test::waitedTooLong(stepBegun, std::chrono::seconds(10));
        stored = vc_Environment::getRegUserVar(vc_String(), table->userLabelKey()).wstr();
        shownLabel = table->labelName().asWChar();
        if (ow_GlobalElements* here = table->rowObject(0)->globalElements()) {
            vc_Collection<zel_TableLabel> labels;
            here->tableLabels(labels);
            for (std::uint32_t i = 0; i < labels.count(); ++i)
                copiedHere = copiedHere || std::wstring(labels.at(i)->name().asWChar()) == L"USER_PIPES";
        }
        vc_Environment::setRegUserVar(vc_String(), table->userLabelKey(), vc_String());
        return false;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_TRUE(offered.contains(QStringLiteral("PIPES"))) << offered.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(offered.size(), 1) << "user_valves and USERPUMPS are no user labels";
    ASSERT_TRUE(chosen);
    EXPECT_EQ(stored, L"USER_PIPES");
    EXPECT_EQ(shownLabel, L"USER_PIPES");
    EXPECT_TRUE(copiedHere) << "the label was copied into the project's database";
}

}  // namespace vskrinfo_user_resort_test
