// ui::Core: the user's input, which goes where a presenter's events go, the contents the user
// chooses among (rows, items, tables, pictures), and the scroll bars.

#include "ui_Core.h"

#include "ui_Presenter.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

// ===== the user's input =====

Handle Core::dialogOf(Handle window) const
{
    const WindowInfo* at = find(window);
    while (at != nullptr && !at->topLevel && at->kind != ControlKind::Dialog)
        at = find(at->parent);
    return at ? at->handle : 0;
}

Handle Core::notifyTarget(const WindowInfo& window) const
{
    // A kit window takes its own notifications; a control of a dialog
    // template tells its dialog.
    return window.kit ? window.handle : window.parent;
}

bool Core::canTakeInput(const WindowInfo* window) const
{
    if (window == nullptr || !window->visible || !window->enabled)
        return false;
    // The window and every container up to its top-level window take input.
    const WindowInfo* at = window;
    while (!at->topLevel && at->kind != ControlKind::Dialog) {
        at = find(at->parent);
        if (at == nullptr || !at->visible || !at->enabled)
            return false;
    }
    // A modal dialog keeps the input from the windows below it. A window it
    // owns (a modeless window opened from it, as an inspector from a tree
    // dialog) lies above it and keeps its input.
    const Handle top = topModal();
    if (top == 0)
        return true;
    for (int depth = 0; at != nullptr && depth < 64; ++depth) {
        if (at->handle == top)
            return true;
        at = find(at->parent);
        while (at != nullptr && !at->topLevel && at->kind != ControlKind::Dialog)
            at = find(at->parent);
    }
    return false;
}

bool Core::click(Handle button)
{
    const WindowInfo* target = find(button);
    if (!canTakeInput(target))
        return false;
    const bool kitButton =
        target->kit && (target->kind == ControlKind::PushButton || target->kind == ControlKind::CheckBox);
    if (target->kind != ControlKind::PushButton && !kitButton)
        return false;
    const Handle receiver = notifyTarget(*target);
    const int id = target->id;
    setFocus(button);
    send(receiver, Message{MsgKind::Command, id, kNotifyClicked, button});
    return true;
}

bool Core::type(Handle edit, const std::wstring& text)
{
    WindowInfo* target = find(edit);
    const bool typable =
        target != nullptr && (target->kind == ControlKind::Edit ||
                              (target->kind == ControlKind::ComboBox && (target->style & style::Editable) != 0));
    if (!canTakeInput(target) || !typable || (target->style & style::ReadOnly) != 0)
        return false;
    if (target->textLimit > 0 && text.size() > static_cast<std::size_t>(target->textLimit))
        return false;
    setFocus(edit);
    doSetText(*target, text, true);
    return true;
}

bool isSeparatorItem(const std::wstring& item)
{
    constexpr std::size_t kShortest = 10;
    return item.size() >= kShortest && item.find_first_not_of(L'-') == std::wstring::npos;
}

bool Core::chooseItem(Handle comboBox, int index)
{
    WindowInfo* target = find(comboBox);
    if (!canTakeInput(target) || target->kind != ControlKind::ComboBox || index < 0 ||
        index >= static_cast<int>(target->items.size()) ||
        isSeparatorItem(target->items[static_cast<std::size_t>(index)]))
        return false;
    setFocus(comboBox);
    doSetText(*target, target->items[static_cast<std::size_t>(index)], true);
    send(notifyTarget(*target), Message{MsgKind::Command, target->id, kNotifySelChange, comboBox});
    return true;
}

bool Core::requestClose(Handle dialog)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target) || target->kind != ControlKind::Dialog)
        return false;
    send(dialog, Message{MsgKind::Close, 0, 0, 0});
    return true;
}

bool Core::chooseSystemMenuItem(Handle dialog, int commandId)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target) || (target->style & style::SysMenu) == 0)
        return false;
    const bool listed = std::any_of(target->systemMenu.begin(), target->systemMenu.end(),
                                    [&](const MenuItem& item) { return !item.separator && item.id == commandId; });
    if (!listed && commandId != kSysCommandClose)
        return false;
    send(dialog, Message{MsgKind::SysCommand, commandId, 0, 0});
    return true;
}

bool Core::pressEnter(Handle dialog)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target))
        return false;
    if (target->kit)
        return pressKey(dialog, kKeyReturn);
    for (Handle child : target->children) {
        const WindowInfo* control = find(child);
        if (control != nullptr && control->kind == ControlKind::PushButton &&
            (control->style & style::DefaultButton) != 0)
            return click(child);
    }
    send(dialog, Message{MsgKind::Command, kIdOk, kNotifyClicked, 0});
    return true;
}

bool Core::pressEscape(Handle dialog)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target))
        return false;
    if (target->kit)
        return pressKey(dialog, kKeyEscape);
    send(dialog, Message{MsgKind::Command, kIdCancel, kNotifyClicked, 0});
    return true;
}

bool Core::pressHelp(Handle dialog)
{
    const WindowInfo* target = find(dialog);
    if (!canTakeInput(target))
        return false;
    if (target->kit)
        return pressKey(dialog, kKeyF1);
    send(dialog, Message{MsgKind::Command, kIdHelp, kNotifyClicked, 0});
    return true;
}

bool Core::pressKey(Handle window, int key)
{
    const WindowInfo* target = find(window);
    if (!canTakeInput(target))
        return false;
    // The key goes to the focused window when it lies in the same top-level window.
    Handle receiver = window;
    if (m_focus != 0 && m_focus != window && dialogOf(m_focus) == dialogOf(window) && canTakeInput(find(m_focus)))
        receiver = m_focus;
    int code = key;
    if (keyDown(kKeyShift))
        code |= kKeyFlagShift;
    if (keyDown(kKeyControl))
        code |= kKeyFlagControl;
    if (keyDown(kKeyMenu))
        code |= kKeyFlagAlt;
    send(receiver, Message{MsgKind::Key, code, 0, 0});
    return true;
}

bool Core::mouseEnter(Handle window, bool buttonHeld)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::MouseEnter, 0, 0, buttonHeld ? 1u : 0u});
    return true;
}

bool Core::leftButtonDown(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::LeftButtonDown, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

bool Core::leftButtonUp(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::LeftButtonUp, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

bool Core::leftButtonDoubleClick(Handle window, int x, int y, std::intptr_t* answer)
{
    if (answer != nullptr)
        *answer = 0;
    if (!canTakeInput(find(window)))
        return false;
    const std::intptr_t taken =
        send(window, Message{MsgKind::LeftButtonDoubleClick, x, static_cast<std::uint32_t>(y), 0});
    if (answer != nullptr)
        *answer = taken;
    return true;
}

bool Core::setTextLimit(Handle edit, int limit)
{
    WindowInfo* target = find(edit);
    if (target == nullptr || target->kind != ControlKind::Edit)
        return false;
    target->textLimit = limit > 0 ? limit : 0;
    return true;
}

bool Core::setRows(Handle list, std::vector<std::wstring> titles, std::vector<int> widths,
                   std::vector<std::vector<std::wstring>> rows)
{
    WindowInfo* target = find(list);
    if (target == nullptr || (target->kind != ControlKind::ListBox && target->kind != ControlKind::Table))
        return false;
    target->columnTitles = std::move(titles);
    target->columnWidths = std::move(widths);
    target->rows = std::move(rows);
    target->rowsPending.clear();
    target->rowSource = nullptr;
    target->chosenRow = -1;
    notify(list, Change::Rows);
    return true;
}

bool Core::setRowsOnDemand(Handle table, std::vector<std::wstring> titles, std::vector<int> widths,
                           std::vector<std::vector<std::wstring>> rows, std::vector<unsigned char> pending,
                           TableRowSource source)
{
    WindowInfo* target = find(table);
    if (target == nullptr || target->kind != ControlKind::Table)
        return false;
    pending.resize(rows.size(), 0);
    target->columnTitles = std::move(titles);
    target->columnWidths = std::move(widths);
    target->rows = std::move(rows);
    target->rowsPending = std::move(pending);
    target->rowSource = std::move(source);
    target->chosenRow = -1;
    notify(table, Change::Rows);
    return true;
}

const std::vector<std::wstring>* Core::tableRow(Handle table, int row)
{
    WindowInfo* target = find(table);
    if (target == nullptr || row < 0 || static_cast<std::size_t>(row) >= target->rows.size())
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(row);
    if (at < target->rowsPending.size() && target->rowsPending[at] != 0 && target->rowSource) {
        // A screenful at a time: a grid asks for the rows it paints in turn.
        constexpr std::size_t kBatch = 64;
        std::size_t end = at;
        while (end < target->rowsPending.size() && end - at < kBatch && target->rowsPending[end] != 0)
            ++end;
        std::vector<TableRow> filled(end - at);
        // The source may reach the core; the rows are looked up again after.
        const TableRowSource source = target->rowSource;
        const void* handedOver = target->rows.data();
        source(row, filled);
        target = find(table);
        if (target == nullptr || at >= target->rows.size())
            return nullptr;
        // Rows handed over anew meanwhile are the newer ones.
        if (target->rows.data() != handedOver || end > target->rows.size() || end > target->rowsPending.size())
            return &target->rows[at];
        TableCells& cells = target->table;
        for (std::size_t r = at; r < end; ++r) {
            if (target->rowsPending[r] == 0)
                continue;
            TableRow& one = filled[r - at];
            target->rows[r] = std::move(one.texts);
            if (r < cells.textColours.size())
                cells.textColours[r] = std::move(one.colours);
            if (r < cells.fills.size())
                cells.fills[r] = std::move(one.fills);
            target->rowsPending[r] = 0;
        }
    }
    return &target->rows[at];
}

bool Core::setTableCells(Handle table, TableCells cells)
{
    WindowInfo* target = find(table);
    if (target == nullptr || target->kind != ControlKind::Table)
        return false;
    target->table = std::move(cells);
    notify(table, Change::Rows);
    return true;
}

bool Core::setChosenRow(Handle list, int row)
{
    WindowInfo* target = find(list);
    if (target == nullptr || target->kind != ControlKind::ListBox)
        return false;
    const int chosen = row >= 0 && static_cast<std::size_t>(row) < target->rows.size() ? row : -1;
    if (chosen != target->chosenRow) {
        target->chosenRow = chosen;
        notify(list, Change::Rows);
    }
    return true;
}

bool Core::chooseRow(Handle list, int row)
{
    WindowInfo* target = find(list);
    if (!canTakeInput(target) || target->kind != ControlKind::ListBox || row < 0 ||
        static_cast<std::size_t>(row) >= target->rows.size())
        return false;
    const Handle receiver = notifyTarget(*target);
    const int id = target->id;
    if (target->chosenRow != row) {
        target->chosenRow = row;
        notify(list, Change::Rows);
    }
    send(receiver, Message{MsgKind::Command, id, kNotifyRowChosen, list});
    return true;
}

bool Core::setLines(Handle window, std::vector<Polyline> lines)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    if (target->lines != lines) {
        target->lines = std::move(lines);
        notify(window, Change::Drawing);
    }
    return true;
}

bool Core::setPaintOnExpose(Handle window, bool on)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    target->paintsOnExpose = on;
    return true;
}

bool Core::setPicture(Handle window, std::shared_ptr<const Picture> picture)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    const bool same = target->picture == picture ||
                      (target->picture != nullptr && picture != nullptr && *target->picture == *picture);
    if (!same) {
        target->picture = std::move(picture);
        notify(window, Change::Drawing);
    }
    return true;
}

bool Core::drawBitmap(Handle window, const std::wstring& path, int x, int y)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    target->bitmaps.push_back(WindowInfo::Bitmap{path, x, y});
    notify(window, Change::Bitmaps);
    return true;
}

bool Core::clearBitmaps(Handle window)
{
    WindowInfo* target = find(window);
    if (target == nullptr)
        return false;
    if (!target->bitmaps.empty()) {
        target->bitmaps.clear();
        notify(window, Change::Bitmaps);
    }
    return true;
}

bool Core::setItems(Handle comboBox, std::vector<std::wstring> items)
{
    WindowInfo* target = find(comboBox);
    if (target == nullptr || target->kind != ControlKind::ComboBox)
        return false;
    if (target->items != items) {
        target->items = std::move(items);
        notify(comboBox, Change::Items);
    }
    return true;
}

bool Core::rightButtonDown(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::RightButtonDown, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

void Core::setKeyDown(int key, bool down)
{
    auto& state = m_keys[key];
    if (down && !state.first)
        state.second = true;
    state.first = down;
}

bool Core::keyDown(int key) const
{
    auto found = m_keys.find(key);
    return found != m_keys.end() && found->second.first;
}

short Core::asyncKeyState(int key)
{
    auto& state = m_keys[key];
    short answer = 0;
    if (state.first)
        answer = static_cast<short>(0x8000);
    if (state.second)
        answer = static_cast<short>(answer | 1);
    state.second = false;
    return answer;
}

void Core::setCursorPosition(int x, int y)
{
    m_cursorX = x;
    m_cursorY = y;
}

bool Core::mouseLeave(Handle window)
{
    if (find(window) == nullptr)
        return false;
    send(window, Message{MsgKind::MouseLeave, 0, 0, 0});
    return true;
}

bool Core::mouseMove(Handle window, int x, int y)
{
    if (!canTakeInput(find(window)))
        return false;
    send(window, Message{MsgKind::MouseMove, x, static_cast<std::uint32_t>(y), 0});
    return true;
}

bool Core::tableScrolled(Handle table, int firstRow, int firstColumn, bool byUser)
{
    WindowInfo* target = find(table);
    if (target == nullptr || target->kind != ControlKind::Table)
        return false;
    if (target->table.firstRow == firstRow && target->table.firstColumn == firstColumn)
        return true;
    target->table.firstRow = firstRow;
    target->table.firstColumn = firstColumn;
    send(table, Message{MsgKind::Scrolled, firstRow, static_cast<std::uint32_t>(firstColumn), byUser ? 1u : 0u});
    return true;
}

bool Core::filterLinePressed(Handle table, int column)
{
    const WindowInfo* target = find(table);
    if (target == nullptr || target->kind != ControlKind::Table || !target->table.filterRow || column < 0 ||
        !canTakeInput(target))
        return false;
    send(table, Message{MsgKind::FilterLinePressed, column, 0, 0});
    return true;
}

bool Core::tableCellRect(Handle table, int row, int column, Rect& rect) const
{
    return m_presenter != nullptr && m_presenter->tableCellRect(table, row, column, rect);
}

std::pair<int, int> Core::clientToScreen(Handle window, int x, int y) const
{
    if (m_presenter != nullptr && m_presenter->clientToScreen(window, x, y))
        return {x, y};
    for (const WindowInfo* at = find(window); at != nullptr; at = at->topLevel ? nullptr : find(at->parent)) {
        x += at->frame.x;
        y += at->frame.y;
        if (!at->topLevel)
            continue;
        if ((at->style & (style::SizingBorder | style::ModalFrame)) != 0) {
            x += m_metrics.frameX + m_metrics.borderX;
            y += m_metrics.frameY + m_metrics.borderY;
        }
        if ((at->style & style::Caption) != 0)
            y += m_metrics.caption;
    }
    return {x, y};
}

Handle Core::childAt(Handle window, int x, int y) const
{
    // x, y in the window's client area; its children top first.
    const WindowInfo* at = find(window);
    if (at == nullptr)
        return 0;
    for (auto child = at->stacking.rbegin(); child != at->stacking.rend(); ++child) {
        const WindowInfo* inner = find(*child);
        if (inner == nullptr || !inner->visible || inner->kind == ControlKind::Shade)
            continue;
        const Rect& r = inner->frame;
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height)
            return childAt(*child, x - r.x, y - r.y);
    }
    return window;
}

Handle Core::windowAt(int x, int y) const
{
    if (Handle shown = 0; m_presenter != nullptr && m_presenter->windowAt(x, y, shown))
        return shown;
    for (auto entry = m_windows.rbegin(); entry != m_windows.rend(); ++entry) {
        const WindowInfo& top = *entry->second;
        if (!top.kit || !top.topLevel || !top.visible || top.iconic)
            continue;
        const Rect& r = top.frame;
        if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height)
            continue;
        const auto [originX, originY] = clientToScreen(top.handle, 0, 0);
        const Size client = kitClientSize(top.handle);
        if (x < originX || y < originY || x >= originX + client.width || y >= originY + client.height)
            return top.handle;  // on its border or caption bar
        return childAt(top.handle, x - originX, y - originY);
    }
    return 0;
}

Size Core::textExtent(const std::wstring& text, const std::wstring& face, int points, bool bold) const
{
    Size size;
    if (m_presenter != nullptr && m_presenter->textExtent(text, face, points, bold, size))
        return size;
    const int height = std::max(1, points) * 13 / 8;
    const int width = std::max(1, points * 3 / 4);
    return Size{static_cast<int>(text.size()) * width, height};
}

bool Core::windowTextExtent(Handle window, const std::wstring& text, Size& size) const
{
    return m_presenter != nullptr && m_presenter->windowTextExtent(window, text, size);
}

int Core::listLineHeight(const std::wstring& face, int points, bool bold) const
{
    int height = 0;
    if (m_presenter != nullptr && m_presenter->listLineHeight(face, points, bold, height) && height > 0)
        return height;
    return textExtent(L"Xg", face, points, bold).height + 3;
}

void Core::setScreens(const std::vector<Rect>& screens)
{
    m_screens = screens;
}

Rect Core::workArea() const
{
    return m_screens.empty() ? Rect{} : m_screens.front();
}

void Core::setIconic(Handle dialog, bool iconic)
{
    invoke(dialog, [&] {
        WindowInfo* target = find(dialog);
        if (target->iconic == iconic)
            return;
        target->iconic = iconic;
        notify(dialog, Change::Iconic);
    });
}

void Core::setClientSize(Handle dialog, Size pixels)
{
    invoke(dialog, [&] {
        WindowInfo* target = find(dialog);
        if (!target->kit) {
            target->clientPixels = pixels;
            return;
        }
        // A kit window keeps its outer frame: the new client size and the
        // same border around it.
        const Size client = kitClientSize(dialog);
        Rect frame = target->frame;
        frame.width += pixels.width - client.width;
        frame.height += pixels.height - client.height;
        setFrame(dialog, frame);
    });
}

bool Core::paint(Handle window)
{
    if (!isWindow(window))
        return false;
    send(window, Message{MsgKind::Paint, 0, 0, 0});
    return true;
}

// ===== scroll bars =====

bool Core::setScrollRange(Handle bar, int minimum, int maximum, int line, int page)
{
    WindowInfo* target = find(bar);
    if (target == nullptr || target->kind != ControlKind::ScrollBar)
        return false;
    target->scrollMinimum = minimum;
    target->scrollMaximum = maximum < minimum ? minimum : maximum;
    target->scrollLine = line > 0 ? line : 1;
    target->scrollPage = page > 0 ? page : 1;
    target->scrollValue = std::clamp(target->scrollValue, target->scrollMinimum, target->scrollMaximum);
    notify(bar, Change::Rows);
    return true;
}

bool Core::setScrollValue(Handle bar, int value)
{
    WindowInfo* target = find(bar);
    if (target == nullptr || target->kind != ControlKind::ScrollBar)
        return false;
    const int kept = std::clamp(value, target->scrollMinimum, target->scrollMaximum);
    if (kept != target->scrollValue) {
        target->scrollValue = kept;
        notify(bar, Change::Rows);
    }
    return true;
}

bool Core::scroll(Handle bar, int value)
{
    WindowInfo* target = find(bar);
    if (!canTakeInput(target) || target->kind != ControlKind::ScrollBar)
        return false;
    const int kept = std::clamp(value, target->scrollMinimum, target->scrollMaximum);
    if (kept == target->scrollValue)
        return true;
    target->scrollValue = kept;
    notify(bar, Change::Rows);
    const Handle receiver = notifyTarget(*target);
    send(receiver, Message{MsgKind::Command, target->id, kNotifyScroll, bar});
    return true;
}

}  // namespace ui
