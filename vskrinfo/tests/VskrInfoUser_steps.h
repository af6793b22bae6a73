#pragma once
// A user's walk in the running information program as steps: each step
// acts (a click, a key, a menu entry) or waits for what the last one
// brought, and is done when it says so; the walk goes on once the table
// beside the tree shows its rows. Helpers for the steps: the table's grid,
// a right click on a column head, picking an entry of the open popup menu,
// the open box.

#include "VskrInfo_road.h"

#include "kit.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Table.h"
#include "zel_TableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTableView>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vskrinfo_user_steps {

using vskrinfo_test::widgetOf;

inline QString shown(const wchar_t* key)
{
    return QString::fromStdWString(zel_LangInterface::langStr(vc_String(key)).wstr());
}

inline QTableView* gridOf(zel_TableView& table)
{
    return qobject_cast<QTableView*>(widgetOf(table.table()));
}

// The right button on a column's head, as the window system gives it.
inline void rightClickHead(QTableView& grid, int column)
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
inline bool pickPopupEntry(const QString& text, bool& found)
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

inline QMessageBox* openBox()
{
    return vskrinfo_test::openQuestion();
}

// One step of the user's walk: done (true) or to be tried again.
struct Step {
    const char* what;
    std::function<bool(zel_TableView&, QTableView&)> run;
};

// Walks the steps one after the other on the program's loop; each is
// given some seconds; a popup menu, a box or a dialog a step left open is
// the next step's to answer.
class StepWalk {
public:
    explicit StepWalk(std::vector<Step> steps) : m_steps(std::move(steps)) {}
    std::string stoppedAt;
    bool walk(zel_MdiTreeDialog& window)
    {
        zel_TableView* table = window.tableView();
        QTableView* grid = table != nullptr ? gridOf(*table) : nullptr;
        // The walk begins once the table shows its rows.
        if (grid == nullptr || !grid->isVisible() || (m_index == 0 && table->rowCount() < 5)) {
            if (!late(std::chrono::seconds(60)))
                return true;
            stoppedAt = "the table was never shown";
            return false;
        }
        if (m_index >= m_steps.size())
            return false;
        if (m_index == 0 && !m_begun) {
            m_begun = true;
            m_stepBegun = std::chrono::steady_clock::now();
        }
        if (m_steps[m_index].run(*table, *grid)) {
            ++m_index;
            m_stepBegun = std::chrono::steady_clock::now();
            return m_index < m_steps.size();
        }
        if (late(std::chrono::seconds(15))) {
            stoppedAt = m_steps[m_index].what;
            if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                menu->close();
            if (QMessageBox* box = openBox())
                box->reject();
            if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                modal->close();
            return false;
        }
        return true;
    }

private:
    bool late(std::chrono::seconds limit) const { return std::chrono::steady_clock::now() - m_stepBegun > limit; }
    std::vector<Step> m_steps;
    std::size_t m_index = 0;
    bool m_begun = false;
    std::chrono::steady_clock::time_point m_stepBegun = std::chrono::steady_clock::now();
};

}  // namespace vskrinfo_user_steps
