#include "kit_Object.h"

#include "kit_Graphics.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "kit_Window.h"

VClass::VClass(const char* name, const VClass* base, Creator creator, std::size_t size)
    : m_name(name), m_base(base), m_creator(creator), m_size(size)
{}

bool VClass::isKindOf(const VClass& other) const
{
    for (const VClass* at = this; at != nullptr; at = at->m_base)
        if (at == &other)
            return true;
    return false;
}

VClassTable& VClassTable::instance()
{
    static VClassTable* table = [] {
        auto* made = new VClassTable();
        // The kit's own classes, so that layouts name kit controls and the
        // system's controls alike.
        for (const VClass* record :
             {&VObject::classRecord(),        &VWindow::classRecord(),      &VView::classRecord(),
              &VPopupWindow::classRecord(),   &VDialog::classRecord(),      &VControl::classRecord(),
              &VButton::classRecord(),        &VPushButton::classRecord(),  &VCheckBox::classRecord(),
              &VBitMapButton::classRecord(),  &VEditLine::classRecord(),    &VEditBox::classRecord(),
              &VTextBox::classRecord(),       &VListBox::classRecord(),     &VMultiListBox::classRecord(),
              &VComboBox::classRecord(),      &VUserControl::classRecord(), &VScrollBar::classRecord(),
              &VToolBar::classRecord(),       &VSash::classRecord(),        &VShadeControl::classRecord(),
              &VGroup::classRecord(),         &VStatusBar::classRecord(),   &VAppView::classRecord(),
              &VStdMdiAppView::classRecord(), &VFont::classRecord(),        &VBrush::classRecord(),
              &VIcon::classRecord(),          &VBitMap::classRecord(),      &VMenuItem::classRecord(),
              &VMenu::classRecord(),          &VPopupMenu::classRecord()})
            made->add(*record);
        return made;
    }();
    return *table;
}

void VClassTable::add(const VClass& record)
{
    m_records.emplace(record.name(), &record);
}

const VClass* VClassTable::find(const std::string& name) const
{
    auto found = m_records.find(name);
    return found == m_records.end() ? nullptr : found->second;
}

std::vector<std::string> VClassTable::names() const
{
    std::vector<std::string> all;
    for (const auto& [name, record] : m_records)
        all.push_back(name);
    return all;
}

const VClass& VObject::classRecord()
{
    static const VClass record("VObject", nullptr, nullptr, sizeof(VObject));
    return record;
}

const VClass& VObject::classOf() const
{
    return classRecord();
}
