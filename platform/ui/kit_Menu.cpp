#include "kit_Menu.h"

#include "kit_Window.h"

#include <algorithm>
#include <map>

V_CLASS_DEFINE(VMenuItem, VObject)
V_CLASS_DEFINE(VMenu, VObject)
V_CLASS_DEFINE(VPopupMenu, VMenu)

VMenuItem::VMenuItem(std::wstring label, std::function<void(VMenuItem&)> handler, int data)
    : m_label(std::move(label)), m_handler(std::move(handler)), m_data(data)
{}

VMenuItem::~VMenuItem() = default;

void VMenuItem::choose()
{
    if (m_handler)
        m_handler(*this);
}

VMenuItem* VMenu::addItem(const std::wstring& label, std::function<void(VMenuItem&)> handler, int data)
{
    auto item = std::make_unique<VMenuItem>(label, std::move(handler), data);
    item->m_id = m_nextId++;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

VPopupMenu* VMenu::addSubmenu(const std::wstring& label, const std::wstring& help)
{
    VMenuItem* item = addItem(label, nullptr, -1);
    item->m_help = help;
    item->m_submenu = std::make_unique<VPopupMenu>();
    return item->m_submenu.get();
}

void VMenu::addSeparator()
{
    auto item = std::make_unique<VMenuItem>();
    item->m_separator = true;
    m_items.push_back(std::move(item));
}

std::unique_ptr<VMenuItem> VMenuItem::makeSubmenu(const std::wstring& label, const std::wstring& help)
{
    auto item = std::make_unique<VMenuItem>(label, nullptr, -1);
    item->m_help = help;
    item->m_submenu = std::make_unique<VPopupMenu>();
    return item;
}

std::unique_ptr<VMenuItem> VMenu::remove(std::size_t index)
{
    if (index >= m_items.size())
        return nullptr;
    std::unique_ptr<VMenuItem> item = std::move(m_items[index]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    return item;
}

VMenuItem* VMenu::insertAt(std::size_t index, std::unique_ptr<VMenuItem> item)
{
    if (!item)
        return nullptr;
    if (!item->isSeparator() && item->m_id == 0)
        item->m_id = m_nextId++;
    if (index > m_items.size())
        index = m_items.size();
    VMenuItem* raw = item.get();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return raw;
}

void VMenu::insertSeparator(std::size_t index)
{
    auto item = std::make_unique<VMenuItem>();
    item->m_separator = true;
    insertAt(index, std::move(item));
}

bool VMenu::open()
{
    if (!m_opening)
        return false;
    // The handler may give the menu a new one.
    const std::function<void(VMenu&)> handler = m_opening;
    handler(*this);
    return true;
}

VMenuItem* VMenu::itemLabelled(const std::wstring& label) const
{
    for (const auto& item : m_items)
        if (!item->isSeparator() && item->label() == label)
            return item.get();
    return nullptr;
}

namespace kit_Menu_cpp {

// The entries as the core shows them, submenus with their entries. The
// menu's own entries keep their command numbers (what a script answers);
// every menu numbers its items from 1000, so a submenu's entries, whose
// numbers would repeat their parent's, are numbered on from next.
std::vector<ui::MenuItem> shownItems(const VMenu& menu, bool own, std::map<int, VMenuItem*>& chosen, int& next)
{
    std::vector<ui::MenuItem> items;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        VMenuItem* item = menu.itemAt(i);
        ui::MenuItem shown;
        shown.separator = item->isSeparator();
        shown.text = item->label();
        shown.enabled = item->isEnabled();
        shown.checked = item->isChecked();
        if (!shown.enabled)
            shown.whyGreyed = item->whyGreyed();
        if (item->submenu() != nullptr) {
            shown.children = shownItems(*item->submenu(), false, chosen, next);
        } else if (!shown.separator) {
            shown.id = own ? item->id() : next++;
            chosen[shown.id] = item;
        }
        items.push_back(std::move(shown));
    }
    return items;
}

}  // namespace kit_Menu_cpp

VMenuItem* VPopupMenu::track(VWindow* owner, int x, int y)
{
    int next = 1;
    for (std::size_t i = 0; i < count(); ++i)
        next = std::max(next, itemAt(i)->id() + 1);
    std::map<int, VMenuItem*> entries;
    const std::vector<ui::MenuItem> items = kit_Menu_cpp::shownItems(*this, true, entries, next);
    const ui::Handle ownerHandle = owner != nullptr ? owner->topLevelWindow()->handle() : 0;
    const int chosen = ui::Core::instance().trackPopupMenu(ownerHandle, items, x, y);
    const auto found = entries.find(chosen);
    if (chosen == 0 || found == entries.end())
        return nullptr;
    found->second->choose();
    return found->second;
}
