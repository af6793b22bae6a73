#pragma once
// What the user does in a cell of a table view of the program: opens the
// cell's edit line with a double click, types over the value and enters it.
// Shared by the tests that edit values in the object dialog's property
// table and in the table beside the tree.

#include "VskrInfo_road.h"

#include "zel_EditLine.h"
#include "zel_FileEditLine.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyObject.h"
#include "zel_StepLine.h"
#include "zel_Table.h"
#include "zel_TableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <string>

namespace vskrinfo_test {

// The row of the object dialog's property table that stands for a
// property; -1 when there is none.
inline int propertyRow(zel_TableView& table, const wchar_t* property)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        zel_PropertyObject* line = table.rowObject(row);
        zel_Property* help = line != nullptr ? line->getProperty(zel_UcString("P_helpname")) : nullptr;
        const bool named = help != nullptr && vc_String(help->value().asWChar()).wstr() == property;
        if (help != nullptr)
            line->deleteProperty(help);
        if (named)
            return row;
    }
    return -1;
}

// The text a cell of the grid shows; "?" when there is no such cell.
inline std::wstring cellText(zel_TableView& table, int row, int column)
{
    auto* grid = qobject_cast<QTableView*>(widgetOf(table.table()));
    const QModelIndex cell = grid != nullptr ? grid->model()->index(row, column) : QModelIndex();
    return cell.isValid() ? cell.data().toString().toStdWString() : L"?";
}

// A double click as the window system gives it: press, release, a second
// press, Qt's double click and the last release, each to the widget under
// the point. (QTest's double click sent to a widget is the double click
// alone, without the presses and releases around it and what they do to
// the keyboard focus.)
inline void doubleClickAsTheUser(QWidget* widget, QPoint at)
{
    QWindow* window = widget->window()->windowHandle();
    if (window == nullptr)
        return;
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(widget->mapToGlobal(at)));
}

// The user opens the edit line over a cell: the grid scrolled to it (as
// its scroll bar does), then a double click on it. False when no
// edit line opened there.
inline bool openCell(zel_TableView& table, int row, int column)
{
    auto* grid = qobject_cast<QTableView*>(widgetOf(table.table()));
    if (row < 0 || grid == nullptr || !grid->model()->index(row, column).isValid())
        return false;
    grid->scrollTo(grid->model()->index(row, column));
    QApplication::processEvents();
    // The user points at the part of the cell the window shows.
    QWidget* viewport = grid->viewport();
    const QRect window(viewport->mapFrom(viewport->window(), QPoint(0, 0)), viewport->window()->size());
    const QRect cell = grid->visualRect(grid->model()->index(row, column)) & viewport->rect() & window;
    if (cell.isEmpty())
        return false;
    doubleClickAsTheUser(grid->viewport(), cell.center());
    QApplication::processEvents();
    return table.editLine() != nullptr && table.editRow() == row && table.editColumn() == column;
}

// The field the user types into over the current cell: the edit line, or
// the partner it laid over itself.
inline QLineEdit* typingField(zel_TableView& table)
{
    zel_PropertyEditLine* line = table.editLine();
    if (line == nullptr)
        return nullptr;
    VWindow* field = line;
    if (line->textPanel() != nullptr && line->textPanel()->editField() != nullptr)
        field = line->textPanel()->editField();
    else if (line->stepLine() != nullptr && line->stepLine()->editField() != nullptr)
        field = line->stepLine()->editField();
    QWidget* shown = widgetOf(field);
    if (shown == nullptr)
        return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(shown))
        return edit;
    return shown->findChild<QLineEdit*>();
}

// Over a cell: the text typed over its value, then Enter unless told
// otherwise. False when no field took the keys.
inline bool typeIntoCell(zel_TableView& table, int row, int column, const QString& text, bool enter = true)
{
    if (!openCell(table, row, column))
        return false;
    QLineEdit* field = typingField(table);
    if (field == nullptr || !field->isEnabled() || !field->isVisible() || field->isReadOnly())
        return false;
    field->selectAll();
    QTest::keyClicks(field, text);
    if (enter)
        QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

}  // namespace vskrinfo_test
