#pragma once
// The GUI class kit's menus: items with a label, an integer datum and a
// handler, and popup menus tracked at a point of the screen.

#include "kit_Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VPopupMenu;
class VWindow;

class VMenuItem : public VObject {
    V_CLASS(VMenuItem)
public:
    VMenuItem() = default;
    VMenuItem(std::wstring label, std::function<void(VMenuItem&)> handler, int data = 0);
    ~VMenuItem() override;

    const std::wstring& label() const { return m_label; }
    void setLabel(const std::wstring& label) { m_label = label; }
    int itemData() const { return m_data; }
    int id() const { return m_id; }
    bool isEnabled() const { return m_enabled; }
    void enable(bool on = true) { m_enabled = on; }
    bool isChecked() const { return m_checked; }
    void check(bool on = true) { m_checked = on; }
    bool isSeparator() const { return m_separator; }
    // The status text shown while the item is highlighted.
    const std::wstring& help() const { return m_help; }
    void setHelp(const std::wstring& help) { m_help = help; }
    // Why a greyed item cannot be used: shown to the user who points at it.
    const std::wstring& whyGreyed() const { return m_whyGreyed; }
    void setWhyGreyed(const std::wstring& why) { m_whyGreyed = why; }
    // The submenu the item opens (owned by the item); null for a plain item.
    VPopupMenu* submenu() const { return m_submenu.get(); }
    // Runs the handler.
    void choose();

    // A detached item that opens a new, empty submenu titled label, for a
    // menu to take over with append or insertAt.
    static std::unique_ptr<VMenuItem> makeSubmenu(const std::wstring& label, const std::wstring& help = std::wstring());

private:
    friend class VMenu;
    std::wstring m_label;
    std::function<void(VMenuItem&)> m_handler;
    int m_data = 0;
    int m_id = 0;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_separator = false;
    std::wstring m_help;
    std::wstring m_whyGreyed;
    std::unique_ptr<VPopupMenu> m_submenu;
};

class VMenu : public VObject {
    V_CLASS(VMenu)
public:
    VMenu() = default;

    // The menu owns its items; each gets a command number of its own.
    VMenuItem* addItem(const std::wstring& label, std::function<void(VMenuItem&)> handler, int data = 0);
    void addSeparator();
    // Appends an item that opens a new, empty submenu; the submenu.
    VPopupMenu* addSubmenu(const std::wstring& label, const std::wstring& help = std::wstring());
    std::size_t count() const { return m_items.size(); }
    VMenuItem* itemAt(std::size_t index) const { return index < m_items.size() ? m_items[index].get() : nullptr; }
    // The item of that label; null when none.
    VMenuItem* itemLabelled(const std::wstring& label) const;

    // Takes the entry at index out of the menu, with its handler, states and
    // submenu; null when there is none.
    std::unique_ptr<VMenuItem> remove(std::size_t index);
    // Puts an item in before index (at the end when index is past the last
    // entry); an item without a command number gets one of this menu.
    VMenuItem* insertAt(std::size_t index, std::unique_ptr<VMenuItem> item);
    VMenuItem* append(std::unique_ptr<VMenuItem> item) { return insertAt(m_items.size(), std::move(item)); }
    // A separator before index (at the end when index is past the last entry).
    void insertSeparator(std::size_t index);

    // The menu's opening handler: what brings its entries up to date (greys,
    // checks, fills them) each time the menu is about to show. open runs it;
    // false when the menu has none.
    void uponOpening(std::function<void(VMenu&)> handler) { m_opening = std::move(handler); }
    bool open();

private:
    std::vector<std::unique_ptr<VMenuItem>> m_items;
    int m_nextId = 1000;
    std::function<void(VMenu&)> m_opening;
};

class VPopupMenu : public VMenu {
    V_CLASS(VPopupMenu)
public:
    VPopupMenu() = default;
    // Shows the menu at the screen point until the user chooses an item or
    // leaves it; runs the chosen item's handler and answers the item (null
    // when none was chosen).
    VMenuItem* track(VWindow* owner, int x, int y);
};
