// The table view towards the user: keys, the table window's cell events,
// the data transfer between two objects, the edit line over a cell and the
// clipboard of one column's values.
#include "zel_TableView.h"

#include "cmd_DataFromTo.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TreeDialog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ITABVIEW_keys_cpp {

constexpr int kCtrl = ui::kKeyFlagControl;
constexpr int kShift = ui::kKeyFlagShift;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyDown = 40;
constexpr int kKeyInsert = 45;
constexpr int kKeyDelete = 46;
constexpr int kKeyF2 = 113;
constexpr int kKeyF3 = 114;
constexpr int kKeyF5 = 116;
// The edit line over a cell: shown, and enabled (the line itself decides
// from the property whether it may be typed into).
constexpr std::uint32_t kEditLineStyle = ui::style::Visible;

// Process-wide: a Tab being handed to the parent, a key to the table window.
bool g_passingTab = false;
bool g_passingToTable = false;

bool readOnly()
{
    return ow_KernelState::instance().isReadOnly();
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// The question before data go between objects of different types. The
// error manager's question answers no without a dialog, so the main view
// asks when there is one: otherwise no such transfer could ever be made.
bool confirmDifferentTypes()
{
    const vc_String question = text(L"YESNO_SETINSTANCE_DIFFERENTTYPES");
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        return view->askYesNoDefaultNo(L"", question.asWChar());
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    return errors != nullptr && errors->askYesNo(zel_UcString(question.asWChar()));
}

bool isSumsColumn(zel_TableModel* model)
{
    return model != nullptr && model->columnCount() > 0 && model->columnProperties().word(0) == zel_String("P_sum");
}

// Lines of a text split at CR LF; the text after the last CR LF is no line.
std::vector<std::wstring> clipboardLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    return lines;
}

// A cell in the pixels of the view that holds the table window. The
// screen's grid has the last word: its head grows with the filter line and
// its rows with the font, so only it knows where the cell is drawn; without
// a screen the table window's own measures place it.
VFrame cellFrame(zel_Table& table, zel_TableModel& model, int row, int column)
{
    const VFrame at = table.frame();
    ui::Rect drawn;
    if (ui::Core::instance().tableCellRect(table.handle(), row, column, drawn))
        return VFrame{at.x + drawn.x, at.y + drawn.y, drawn.width, drawn.height};
    int x = at.x + table.rowHeaderWidth();
    for (int c = table.firstVisibleColumn(); c < column; ++c)
        x += model.columnWidth(c);
    int y = at.y + table.headerHeight();
    for (int r = table.firstVisibleRow(); r < row; ++r)
        y += model.rowHeight(r);
    return VFrame{x, y, model.columnWidth(column), model.rowHeight(row)};
}

}  // namespace ITABVIEW_keys_cpp

namespace tvk = ITABVIEW_keys_cpp;

// ===== helpers shared by the view's shares =====

zel_String zel_TableView::columnPropertyName(int column)
{
    if (m_model == nullptr || column < 0 || column >= m_model->columnProperties().wordNumber())
        return zel_String();
    return m_model->columnProperties().word(column);
}

int zel_TableView::currentColumnIndex() const
{
    return m_table != nullptr ? m_table->currentColumn() : 0;
}

// ===== keys =====

int zel_TableView::keyPress(int key)
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    const bool manager = gui.appMode() == 1;
    VWindow* parent = parentWindow();
    auto toParent = [&]() { return parent != nullptr ? parent->keyPress(key) : 0; };

    if (key == tvk::kKeyF3) {
        giu_consoleNotice(L"INFO_NOSEARCH");
        return 0;
    }
    if (key == tvk::kKeyF5 || key == (tvk::kCtrl | 'N') || key == (tvk::kCtrl | 'S')) {
        recalculate();
        return toParent();
    }
    if (!manager) {
        if (key == (tvk::kCtrl | 'X')) {
            cutCurrentObject();
            return 1;
        }
        if (key == (tvk::kCtrl | 'C')) {
            if (m_editLine != nullptr)
                ui::Core::instance().setClipboardText(m_editLine->text());
            else if (cellRangeSelected())
                copyCells();
            return 1;
        }
        if (key == (tvk::kCtrl | 'V')) {
            if (cellRangeSelected())
                pasteCells();
            return 1;
        }
        if (key == (tvk::kCtrl | 'I'))
            return toParent();
    }
    if (key >= (tvk::kCtrl | tvk::kKeyLeft) && key <= (tvk::kCtrl | tvk::kKeyDown) && m_editLine != nullptr) {
        if (m_table != nullptr)
            m_table->keyPress(key & ~tvk::kCtrl);
        beginCellEdit();
        return 1;
    }
    if (key == (tvk::kCtrl | ui::kKeyReturn) || key == tvk::kKeyF2) {
        if (m_editLine != nullptr && key == tvk::kKeyF2 && m_editLine->object() != nullptr) {
            // The language texts of the cell: a line with a list of values
            // leaves F2 to the table, one without it takes it itself.
            if (m_editLine->valueBox() != nullptr)
                m_editLine->chooseText();
            else
                m_editLine->keyPress(tvk::kKeyF2);
            return 1;
        }
        endCellEdit(true);
        beginCellEdit();
        return 1;
    }
    if (key == ui::kKeyEscape) {
        cancelTransfer();
        bool handled = false;
        if (m_editLine != nullptr) {
            endCellEdit(true);
            handled = true;
        }
        if (m_inspector != nullptr) {
            m_inspector->takeFocusBack();
            handled = true;
        }
        if (pendingTerminals().count() > 0) {
            pendingTerminals().clear();
            VMouseCursor::setArrow(*this);
            handled = true;
        }
        if (dynamic_cast<zel_MdiTreeDialog*>(parent) != nullptr && zel_MdiTreeDialog::wireMoveWire() != nullptr) {
            zel_MdiTreeDialog::setWireMove(static_cast<zel_MdiTreeDialog*>(parent), nullptr, nullptr, nullptr);
            handled = true;
        }
        return handled ? 1 : toParent();
    }
    if (key == ui::kKeyReturn && m_editLine != nullptr) {
        if (m_table != nullptr)
            m_table->keyPress(tvk::kKeyDown);
        beginCellEdit();
        return 1;
    }
    const bool sums = tvk::isSumsColumn(m_model);
    if (key == tvk::kKeyDelete && !sums) {
        deleteSelectedObjects();
        return 1;
    }
    if (key == tvk::kKeyInsert && !sums && parent != nullptr)
        parent->keyPress(key);
    const bool tab = key == ui::kKeyTab || key == (tvk::kShift | ui::kKeyTab);
    if (tab || key == tvk::kKeyHome || key == tvk::kKeyEnd) {
        if (m_editLine != nullptr && m_table != nullptr) {
            endCellEdit(true);
            const int answer = m_table->keyPress(key);
            beginCellEdit();
            return answer;
        }
        if (tab && parent != nullptr) {
            if (tvk::g_passingTab)
                return 0;
            tvk::g_passingTab = true;
            const int answer = parent->keyPress(key);
            tvk::g_passingTab = false;
            return answer;
        }
    }
    int answer = 0;
    if (m_table != nullptr && !tvk::g_passingToTable) {
        tvk::g_passingToTable = true;
        answer = m_table->keyPress(key);
        tvk::g_passingToTable = false;
        if (answer != 0)
            return answer;
    }
    return VWindow::keyPress(key);
}

// ===== the cell events =====

int zel_TableView::onLeftPress(int row, int column)
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_PropertyObject* transfer = gui.transferSource();
    const int mode = zel_tableTransferMode();
    if (transfer != nullptr && (mode == 1 || mode == 2)) {
        zel_PropertyObject* object = rowObject(row);
        if (object == nullptr) {
            cancelTransfer();
        } else {
            if (!(object->type() == transfer->type()) && !tvk::confirmDifferentTypes())
                return 0;
            if (mode == 2) {
                cmd_DataFromTo().transfer(transfer, object);
            } else {
                cmd_DataFromTo().transfer(object, transfer);
                cancelTransfer();
            }
        }
    }
    completeWireMove(row, column);
    completeTerminalMove();
    if (m_leftPressHandler)
        m_leftPressHandler(row, column);
    endCellEdit(true);
    return 1;
}

int zel_TableView::onDoubleClick(int row, int column)
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_PropertyObject* current = currentObject();
    if (ui::Core::instance().keyDown(ui::kKeyMenu) && current != nullptr && current->is_persistent()) {
        // Edited as itself: the pending offer to copy a parent's link goes.
        ow_UtilityContext::instance().setLinkMode(0);
        if (zel_InfoManager* view = gui.mainView())
            view->editObject(current, 0, 0);
        return 1;
    }
    beginCellEdit();
    if (m_doubleClickHandler)
        m_doubleClickHandler(row, column);
    return 1;
}

int zel_TableView::onRightPress(int row, int column)
{
    if (zel_tableTransferMode() != 0) {
        cancelTransfer();
        return 1;
    }
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parentWindow()))
        zel_MdiTreeDialog::setWireMove(window, nullptr, nullptr, nullptr);
    endCellEdit(true);
    if (m_rightPressHandler)
        m_rightPressHandler(row, column);
    return 1;
}

int zel_TableView::onRightPressBelowTheRows(int column)
{
    if (!m_rightPressIsObjectMenu || m_model == nullptr)
        return 1;
    return onRightPress(m_model->rowCount(), column);
}

int zel_TableView::onMouseMove()
{
    const bool transfer = giu_GuiContext::instance().transferSource() != nullptr;
    const int mode = zel_tableTransferMode();
    if (transfer && mode == 2)
        setCursorName(L"DATATOOK");
    else if (transfer && mode == 1)
        setCursorName(L"DATAFROMOK");
    else
        setCursorName(nullptr);
    return 1;
}

void zel_TableView::onScrolled(bool reposition)
{
    endCellEdit(true);
    notifyChanged();
    if (reposition && m_table != nullptr)
        m_table->setCurrentCell(m_table->currentRow(), m_table->firstVisibleColumn());
}

void zel_TableView::setCursorName(const wchar_t* name)
{
    if (name != nullptr && !(m_cursorName == vc_String(name))) {
        m_cursorName = vc_String(name);
        m_cursor = std::make_unique<VMouseCursor>(std::wstring(name));
        m_cursor->setOn(*this);
    } else if (name == nullptr && !m_cursorName.isEmpty()) {
        m_cursorName = vc_String();
        m_cursor.reset();
        VMouseCursor::setArrow(*this);
    }
}

void zel_TableView::cancelTransfer()
{
    giu_GuiContext::instance().setTransferSource(nullptr);
    zel_setTableTransferMode(0);
    setCursorName(nullptr);
    VWindow* parent = parentWindow();
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parent))
        window->endDataTransfer(this);
    else if (auto* dialog = dynamic_cast<zel_TreeDialog*>(parent))
        dialog->onDataMarksCleared(this);
}

void zel_TableView::recalculate()
{
    if (m_model == nullptr || m_table == nullptr || m_model->objects() == nullptr || m_model->objects()->count() == 0)
        return;
    {
        giu_BusyPhase busy;
        // One set of done objects for the whole table: each row, the owners
        // above it and (where the project renews them) the parts below it
        // are recalculated once, however many rows share them.
        vc_SSPCollection<zel_PropertyObject> done;
        vc_Collection<zel_PropertyObject>& objects = *m_model->objects();
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            if (zel_PropertyObject* object = objects.at(i))
                object->recalculate(done, true, true, true);
    }
    buildFilterButtons();
    update();
}

// ===== the edit line over a cell =====

int zel_TableView::beginCellEdit()
{
    endCellEdit(true);
    if ((m_flags & 2) == 0 || tvk::readOnly() || m_table == nullptr || m_model == nullptr)
        return 0;
    const int column = m_table->currentColumn();
    const int row = m_table->currentRow();
    if (row < 0 || column < 0)
        return 0;
    if (column == 0 && tvk::isSumsColumn(m_model))
        return 0;
    m_table->setEditing(true);
    zel_PropertyObject* object = rowObject(row);
    std::string name = columnPropertyName(column).asChar();
    if (name.size() > 254)
        name.resize(254);

    VFrame cell = tvk::cellFrame(*m_table, *m_model, row, column);
    cell.width = std::min(cell.width, std::max(0, frame().width - cell.x));
    if (object == nullptr)
        return 0;

    auto* line = new zel_PropertyEditLine(object, vc_String(name.c_str()), cell, this, tvk::kEditLineStyle);
    // What is typed is stored when the focus goes to another window too.
    line->setCommitOnLeave(true);
    const unsigned serial = ++m_editSerial;
    VWindow* self = this;
    line->setCellEditEnd([self, serial] {
        // The line is inside its own focus handling: the end, which deletes
        // it, runs once that is over, when the view and that line still are.
        ui::Core::instance().post([self, serial] {
            if (!VWindow::isLive(self))
                return;
            auto* view = static_cast<zel_TableView*>(self);
            if (view->m_editLine != nullptr && view->m_editSerial == serial)
                view->endCellEdit(true);
        });
    });
    if (m_editFont)
        line->setFont(m_editFont.get());
    if (m_editBrush)
        line->setBackground(m_editBrush.get());
    if (m_inspector != nullptr && ow_UtilityContext::instance().cadApplication() != nullptr)
        m_inspector->editingBegan();
    line->loadValue();
    m_editLine = line;
    m_editColumn = column;
    m_editRow = row;
    return 1;
}

void zel_TableView::endCellEdit(bool commit)
{
    if (m_editLine != nullptr) {
        zel_PropertyEditLine* line = m_editLine;
        m_editLine = nullptr;
        const bool changed = commit && line->commitValue();
        vc_Collection<zel_PropertyObject> further;
        if (changed && m_model != nullptr && (tvk::isSumsColumn(m_model) || m_model->hasSums())) {
            vc_Collection<zel_PropertyObject> members;
            m_model->groupMembers(m_editRow, members);
            for (std::uint32_t i = 0; i < members.count(); ++i)
                if (members.at(i) != nullptr && members.at(i) != line->object())
                    further.append(members.at(i));
        }
        if (commit) {
            // Each further object is committed against its own value; the
            // edit line skips values that are read-only for that object.
            zel_PropertyEditLine::endCellEdit(line, further);
        } else {
            line->setCommitOnLeave(false);
            delete line;
        }
        m_editRow = -1;
        m_editColumn = -1;
        if (m_inspector != nullptr && commit) {
            m_inspector->updateValues();
            if (ow_UtilityContext::instance().cadApplication() != nullptr)
                m_inspector->editingEnded();
            m_inspector->restoreOnTop();
        }
    }
    if (m_table != nullptr)
        m_table->setEditing(false);
}

// ===== the clipboard of one column =====

bool zel_TableView::cellRangeSelected() const
{
    return m_model != nullptr && m_model->selectionSum() != 0;
}

void zel_TableView::copyCells()
{
    vc_Collection<zel_PropertyObject> objects;
    selectedObjects(objects);
    const zel_UcString property(columnPropertyName(currentColumnIndex()).asChar());
    std::wstring text;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        const zel_OwnedProperty value(object, property);
        if (!value)
            continue;
        text += value->formattedValue().asWChar();
        text += L"\r\n";
    }
    ui::Core& core = ui::Core::instance();
    core.clearClipboard();
    core.setClipboardText(text);
}

void zel_TableView::pasteCells()
{
    // Nothing may be written in a read-only session.
    if (tvk::readOnly())
        return;
    vc_Collection<zel_PropertyObject> objects;
    selectedObjects(objects);
    const zel_UcString property(columnPropertyName(currentColumnIndex()).asChar());
    std::wstring text;
    if (!ui::Core::instance().clipboardText(text))
        return;
    std::vector<std::wstring> lines = tvk::clipboardLines(text);
    if (lines.empty())
        lines.push_back(text);
    std::size_t line = 0;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (zel_OwnedProperty value{object, property}) {
            if (!value->isReadOnly()) {
                zel_Property copy(*value);
                if (copy.dataType() == ow_PropertyDataType::MAGNITUDE)
                    copy.setMagnitudeValue(zel_Magnitude(zel_UcString(lines[line].c_str())));
                else
                    copy.setValue(lines[line].c_str());
                object->setProperty(&copy, true);
            }
            value.reset();
        }
        line = (line + 1) % lines.size();
    }
}
