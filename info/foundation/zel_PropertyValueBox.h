#pragma once
// zel_PropertyValueBox: the drop-down of a property edit line: the list of
// a property's allowed values, or the unit list of a magnitude. It keeps
// its entries and the chosen one, may accept typed text besides, and tells
// its owner when the user chooses an entry.

#include "kit.h"

#include <functional>
#include <string>
#include <vector>

class zel_PropertyValueBox : public VComboBox {
    V_CLASS(zel_PropertyValueBox)
public:
    zel_PropertyValueBox();
    // listHeight: the height of the open list; editable: typed text counts.
    zel_PropertyValueBox(const VFrame& frame, VWindow* parent, int listHeight, bool editable);

    // The entries replace the list's; no entry is chosen.
    void setEntries(std::vector<std::wstring> entries);
    void clear() { setEntries({}); }
    const std::vector<std::wstring>& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

    // The chosen entry, -1 for none. Selecting shows the entry's text.
    int selection() const { return m_selection; }
    void setSelection(int entry);
    // The first entry with exactly this text, -1 when none has it.
    int find(const std::wstring& text) const;
    // The chosen entry's text, else the text shown (typed or set).
    std::wstring selectedText() const;
    // A text of its own: no entry is chosen any more.
    void setShownText(const std::wstring& text);

    // An editable box lets the user type into it on screen as well.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    int listHeight() const { return m_listHeight; }
    void setListHeight(int height) { m_listHeight = height; }

    void openList() { m_open = true; }
    void closeList() { m_open = false; }
    bool isListOpen() const { return m_open; }
    void setDropDownWidth(int width) { m_dropDownWidth = width; }
    int dropDownWidth() const { return m_dropDownWidth; }

    // What the user does: chooses an entry (the list closes, the owner hears
    // of it) or types a text (only into an editable box).
    void choose(int entry);
    bool typeText(const std::wstring& text);
    void uponChosen(std::function<void()> chosen) { m_chosen = std::move(chosen); }

    // The core tells of an entry the user chose in the presenter's list.
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override;

private:
    std::vector<std::wstring> m_entries;
    int m_selection = -1;
    int m_listHeight = 0;
    int m_dropDownWidth = 0;
    bool m_editable = false;
    bool m_open = false;
    std::function<void()> m_chosen;
};
