#include "zel_PropertyValueBox.h"

V_CLASS_DEFINE(zel_PropertyValueBox, VComboBox)

zel_PropertyValueBox::zel_PropertyValueBox() = default;

zel_PropertyValueBox::zel_PropertyValueBox(const VFrame& frame, VWindow* parent, int listHeight, bool editable)
    : m_listHeight(listHeight), m_editable(editable)
{
    create(parent, frame, ui::style::Visible | (editable ? ui::style::Editable : 0u));
}

void zel_PropertyValueBox::setEntries(std::vector<std::wstring> entries)
{
    m_entries = std::move(entries);
    m_selection = -1;
    // The presenter draws the list from the core's copy.
    core().setItems(handle(), m_entries);
}

void zel_PropertyValueBox::setSelection(int entry)
{
    if (entry < 0 || entry >= count()) {
        m_selection = -1;
        return;
    }
    m_selection = entry;
    setText(m_entries[std::size_t(entry)]);
}

int zel_PropertyValueBox::find(const std::wstring& text) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] == text)
            return int(i);
    return -1;
}

void zel_PropertyValueBox::setEditable(bool editable)
{
    m_editable = editable;
    if (handle() != 0)
        setStyle(editable ? style() | ui::style::Editable : style() & ~ui::style::Editable);
}

std::wstring zel_PropertyValueBox::selectedText() const
{
    // A text typed over the chosen entry is what the box holds now.
    const std::wstring shown = text();
    if (m_selection >= 0 && m_selection < count() && (shown.empty() || shown == m_entries[std::size_t(m_selection)]))
        return m_entries[std::size_t(m_selection)];
    return shown;
}

void zel_PropertyValueBox::setShownText(const std::wstring& text)
{
    m_selection = -1;
    setText(text);
}

void zel_PropertyValueBox::choose(int entry)
{
    setSelection(entry);
    m_open = false;
    if (m_chosen)
        m_chosen();
}

bool zel_PropertyValueBox::typeText(const std::wstring& text)
{
    if (!m_editable)
        return false;
    setShownText(text);
    return true;
}

std::intptr_t zel_PropertyValueBox::handleMessage(ui::Handle window, const ui::Message& message)
{
    if (message.kind == ui::MsgKind::Command && message.code == ui::kNotifySelChange) {
        const int entry = find(text());
        if (entry >= 0)
            choose(entry);
        return 1;
    }
    return VComboBox::handleMessage(window, message);
}
