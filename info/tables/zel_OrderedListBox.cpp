#include "zel_OrderedListBox.h"

#include "zel_SelectListButton.h"

#include <cwchar>

V_CLASS_DEFINE(zel_OrderdListBox, VListBox)

zel_OrderdListBox::zel_OrderdListBox() = default;

zel_OrderdListBox::zel_OrderdListBox(const VFrame& frame, VWindow* parent, std::uint32_t style)
{
    create(parent, frame, style);
}

zel_OrderdListBox::~zel_OrderdListBox() = default;

void zel_OrderdListBox::showTexts()
{
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(m_texts.size());
    for (const std::wstring& text : m_texts)
        rows.push_back({text});
    setRows({}, {frame().width}, std::move(rows));
}

void zel_OrderdListBox::insertText(const std::wstring& text, int index)
{
    if (index < 0 || std::size_t(index) > m_texts.size())
        index = int(m_texts.size());
    m_texts.insert(m_texts.begin() + index, text);
    if (exists())
        showTexts();
}

int zel_OrderdListBox::findPosition(const std::wstring& text) const
{
    int low = 0;
    int high = int(m_texts.size()) - 1;
    while (high >= 0 && high >= low) {
        const int middle = (low + high) / 2;
        const int order = std::wcscoll(m_texts[std::size_t(middle)].c_str(), text.c_str());
        if (order == 0) {
            low = middle;
            break;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return low;
}

std::wstring zel_OrderdListBox::itemText(int index) const
{
    if (index < 0 || std::size_t(index) >= m_texts.size())
        return std::wstring();
    return m_texts[std::size_t(index)];
}

int zel_OrderdListBox::leftButtonDown(int, int)
{
    setFocus();
    return 1;
}

void zel_OrderdListBox::chooseAndClose()
{
    const ui::Handle self = handle();
    if (chosenRow() >= 0 && m_client != nullptr && m_select)
        m_select(this);
    // The handler may have ended the list's owner and the list with it.
    if (fromHandle(self) == this)
        hide();
}

void zel_OrderdListBox::closeUnchosen()
{
    hide();
    if (auto* button = kit_cast<zel_SelectListButton>(m_clientWindow))
        button->repaintNow();
}

int zel_OrderdListBox::leftButtonUp(int x, int y)
{
    if (m_dropDownMode == 0)
        return VListBox::leftButtonUp(x, y);
    // A list the choice closed already takes no second one.
    if (!isHidden())
        chooseAndClose();
    return 1;
}

int zel_OrderdListBox::rightButtonDown(int, int)
{
    return 1;
}

int zel_OrderdListBox::focusLost()
{
    if (m_dropDownMode == 0)
        return VListBox::focusLost();
    closeUnchosen();
    return 1;
}

int zel_OrderdListBox::keyPress(int key)
{
    const int plain = key & ~(ui::kKeyFlagShift | ui::kKeyFlagControl | ui::kKeyFlagAlt);
    if (m_dropDownMode == 0 || plain != ui::kKeyEscape)
        return VListBox::keyPress(key);
    closeUnchosen();
    return 1;
}

std::intptr_t zel_OrderdListBox::handleMessage(ui::Handle window, const ui::Message& message)
{
    if (m_dropDownMode != 0 && message.kind == ui::MsgKind::Command && message.code == ui::kNotifyRowChosen) {
        if (!isHidden())
            chooseAndClose();
        return 0;
    }
    return VListBox::handleMessage(window, message);
}
