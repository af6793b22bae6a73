// Delete in the table beside the tree, as a user takes it: the Delete key
// on a row and the row popup's Delete entry bring up the delete question;
// its cancel button keeps the row's object, its OK button deletes it; an
// object the user may not delete (write-protected) is refused with the
// notice that names the missing right, and stays.

#include "VskrInfoUser_run.h"

#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"

#include <QKeyEvent>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vskrinfo_user_tabledelete_test {

using namespace vskrinfo_user;

QTableView* tableOf(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    QWidget* widget = tree != nullptr ? vskrinfo_test::widgetOf(tree->tableView()) : nullptr;
    auto* table = qobject_cast<QTableView*>(widget);
    if (table == nullptr && widget != nullptr)
        table = widget->findChild<QTableView*>();
    return table;
}

// The texts of the table's first column.
QStringList tableTexts(World& world)
{
    QStringList texts;
    QTableView* table = tableOf(world);
    if (table == nullptr || table->model() == nullptr)
        return texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, 0).data().toString();
    return texts;
}

// The Delete key pressed in the table on its first row.
void pressDeleteOnFirstRow(World& world)
{
    QTableView* table = tableOf(world);
    if (table == nullptr || table->model() == nullptr || table->model()->rowCount() == 0)
        return;
    table->setCurrentIndex(table->model()->index(0, 0));
    table->setFocus();
    QCoreApplication::postEvent(table, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
    QCoreApplication::postEvent(table, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier));
}

class InfoUserTableDeleteTest : public InfoUserRun {};

TEST_F(InfoUserTableDeleteTest, TheTablesDeleteAsksAndDeletesOnlyWhatTheUserMayDelete)
{
    makeDemo(6);
    // The first row's text and the number of rows before the action.
    auto row = std::make_shared<QString>();
    auto noteFirstRow = [row](World& world) {
        const QStringList rows = tableTexts(world);
        *row = rows.isEmpty() ? QString() : rows.front();
        world.numberBefore = int(rows.size());
    };
    auto kept = [row](World& world) {
        if (row->isEmpty())
            return std::string("the table showed no row");
        return tableTexts(world).contains(*row) ? std::string() : "the row's object went: " + utf8(*row);
    };
    auto gone = [row](World& world) {
        if (row->isEmpty())
            return std::string("the table showed no row");
        const QStringList rows = tableTexts(world);
        if (int(rows.size()) != world.numberBefore - 1)
            return "table rows " + std::to_string(world.numberBefore) + " -> " + std::to_string(rows.size());
        return std::string();
    };
    const auto question = [] { return std::string("dialog:DeleteQuestion"); };
    std::vector<Case> cases;
    {
        Case c;
        c.name = "Table: Delete key, cancelled in the question";
        c.via = Via::Run;
        c.run = pressDeleteOnFirstRow;
        c.before = noteFirstRow;
        c.expected = question;
        c.effect = kept;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "Table: Delete key, confirmed";
        c.via = Via::Run;
        c.run = pressDeleteOnFirstRow;
        c.before = noteFirstRow;
        c.expected = question;
        c.confirm = true;
        c.effect = gone;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "Table: the row popup's Delete, cancelled";
        c.via = Via::TableContext;
        c.popupChoice = L"TEXT_DELETE";
        c.before = noteFirstRow;
        c.expected = question;
        c.effect = kept;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "Table: the row popup's Delete, confirmed";
        c.via = Via::TableContext;
        c.popupChoice = L"TEXT_DELETE";
        c.before = noteFirstRow;
        c.expected = question;
        c.confirm = true;
        c.effect = gone;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "Table: Delete key on a write-protected object";
        c.via = Via::Run;
        c.run = pressDeleteOnFirstRow;
        c.before = [noteFirstRow](World& world) {
            noteFirstRow(world);
            zel_TableView* view = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
            if (zel_PropertyObject* object = view != nullptr ? view->rowObject(0) : nullptr)
                object->setWriteProtected(true);
        };
        c.expected = [] { return "box:" + utf8(shown(L"SYSWARNING_NO_DELETE_RIGHT")); };
        c.effect = kept;
        cases.push_back(c);
    }
    const Walked walked = run(cases);
    expectWalked(walked, cases);
    EXPECT_FALSE(row->isEmpty()) << "the table showed no row";
}

}  // namespace vskrinfo_user_tabledelete_test
