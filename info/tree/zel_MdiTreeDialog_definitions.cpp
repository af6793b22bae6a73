// zel_MdiTreeDialog: the tree definitions of the window, the definition box
// on its tool bar and the choice of a definition by box, menu, name or reload.

#include "zel_MdiTreeDialog.h"
#include "zel_MdiTreeDialog_detail.h"

#include "giu_GuiContext.h"
#include "vc_String.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zel_MdiTreeDialog_cpp {

const wchar_t kSeparator[] = L"------------------------------------------------------------";

std::wstring word(const zel_UcTokenString& definition, int index)
{
    return std::wstring(definition.word(index).asWChar());
}

std::wstring withoutMark(std::wstring name)
{
    if (!name.empty() && name[0] == L'>')
        name.erase(0, 1);
    return name;
}

}  // namespace zel_MdiTreeDialog_cpp

// ===== the definition box ==========================================================================

void zel_DefinitionBox::push()
{
    core().setItems(handle(), m_rows);
    setText(m_selected >= 0 && m_selected < static_cast<int>(m_rows.size())
                ? m_rows[static_cast<std::size_t>(m_selected)]
                : std::wstring());
}

void zel_DefinitionBox::setRows(std::vector<std::wstring> rows)
{
    m_rows = std::move(rows);
    m_selected = -1;
    push();
}

void zel_DefinitionBox::insertRow(int index, const std::wstring& text)
{
    index = std::clamp(index, 0, static_cast<int>(m_rows.size()));
    m_rows.insert(m_rows.begin() + index, text);
    if (m_selected >= index)
        ++m_selected;
    push();
}

void zel_DefinitionBox::removeRow(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    m_rows.erase(m_rows.begin() + index);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    push();
}

void zel_DefinitionBox::clearRows()
{
    setRows({});
}

void zel_DefinitionBox::selectRow(int index)
{
    m_selected = index >= 0 && index < static_cast<int>(m_rows.size()) ? index : -1;
    push();
}

std::intptr_t zel_DefinitionBox::handleMessage(ui::Handle window, const ui::Message& message)
{
    if (message.kind == ui::MsgKind::Command && message.code == ui::kNotifySelChange && window == handle()) {
        // The core sets the chosen entry's text; the row is the first of
        // that text, the shown one when it still matches.
        const std::wstring chosen = text();
        int row = -1;
        if (m_selected >= 0 && m_selected < static_cast<int>(m_rows.size()) &&
            m_rows[static_cast<std::size_t>(m_selected)] == chosen)
            row = m_selected;
        for (std::size_t i = 0; row < 0 && i < m_rows.size(); ++i)
            if (m_rows[i] == chosen)
                row = static_cast<int>(i);
        if (row >= 0 && m_onChoice)
            m_onChoice(row);
        return 1;
    }
    return VComboBox::handleMessage(window, message);
}

// ===== the definitions ==========================================================================

const wchar_t* zel_MdiTreeDialog::separatorText()
{
    return mtd::kSeparator;
}

void zel_MdiTreeDialog::fillDefinitions(bool withRecent)
{
    giu_GuiContext& context = giu_GuiContext::instance();
    m_definitions.clearAndDestroy();
    std::vector<zel_UcTokenString*> sorted;
    vc_Collection<zel_UcTokenString>& system = context.treeDefinitions();
    for (std::uint32_t i = 0; i < system.count(); ++i)
        if (system.at(i) != nullptr)
            sorted.push_back(new zel_UcTokenString(*system.at(i)));
    std::stable_sort(sorted.begin(), sorted.end(), [](const zel_UcTokenString* a, const zel_UcTokenString* b) {
        return mtd::word(*a, 0) < mtd::word(*b, 0);
    });
    for (zel_UcTokenString* definition : sorted)
        m_definitions.append(definition);
    std::uint32_t recent = 0;
    if (withRecent) {
        vc_Collection<zel_UcTokenString>& preferred = context.preferredTreeDefinitions();
        for (std::uint32_t i = 0; i < preferred.count(); ++i)
            if (preferred.at(i) != nullptr)
                m_definitions.insertAt(recent++, new zel_UcTokenString(*preferred.at(i)));
    }
    if (recent > 0) {
        m_definitions.insertAt(recent, new zel_UcTokenString(mtd::kSeparator, L";"));
        m_hasRecentSeparator = true;
        m_separatorIndex = static_cast<int>(recent);
    } else {
        m_hasRecentSeparator = false;
        m_separatorIndex = -1;
    }
}

// ===== choosing a definition =======================================================================

void zel_MdiTreeDialog::setTreeTo(const zel_UcTokenString& definition)
{
    treeSetDefinition(definition);
    treeBuild();
}

void zel_MdiTreeDialog::checkDefinitionMenu()
{
    if (m_definitionMenu == nullptr)
        return;
    for (std::size_t i = 0; i < m_definitionMenu->count(); ++i)
        m_definitionMenu->itemAt(i)->check(false);
    if (m_currentDefinitionIndex > m_separatorIndex) {
        VMenuItem* entry =
            m_definitionMenu->itemAt(static_cast<std::size_t>(m_currentDefinitionIndex - m_separatorIndex - 1));
        if (entry != nullptr)
            entry->check(true);
    }
}

void zel_MdiTreeDialog::onDefinitionChosen(int row)
{
    if (m_definitionBox == nullptr || row == m_currentDefinitionIndex)
        return;
    zel_UcTokenString* entry = m_definitions.at(static_cast<std::uint32_t>(row));
    if (entry == nullptr)
        return;
    if (mtd::word(*entry, 0) == mtd::kSeparator) {
        m_definitionBox->selectRow(m_currentDefinitionIndex);
        return;
    }
    m_currentDefinitionIndex = row;
    m_currentDefinition = *entry;
    updateTitle();
    setTreeTo(m_currentDefinition);
    checkDefinitionMenu();
    if (m_tableView != nullptr) {
        fillTable(true);
        m_tableView->setCurrentRow(0);
        applyLabel();
        m_tableView->refresh(false, false);
    }
    updateRecentEntries();
}

void zel_MdiTreeDialog::updateRecentEntries()
{
    constexpr int kMaxRecent = 8;
    const std::wstring chosen = mtd::withoutMark(mtd::word(m_currentDefinition, 0));
    int p = -1;
    int r = 0;
    bool separatorFound = false;
    const int count = static_cast<int>(m_definitions.count());
    for (int j = 0; j < kMaxRecent + 1 && j < count; ++j) {
        const std::wstring c = mtd::withoutMark(mtd::word(*m_definitions.at(static_cast<std::uint32_t>(j)), 0));
        if (c == mtd::kSeparator) {
            separatorFound = true;
            break;
        }
        ++r;
        if (c == chosen)
            p = j;
    }
    const bool separatorInserted = !separatorFound;
    if (separatorInserted) {
        m_definitions.insertAt(0, new zel_UcTokenString(mtd::kSeparator, L";"));
        if (m_definitionBox != nullptr)
            m_definitionBox->insertRow(0, mtd::kSeparator);
        p = -1;
        r = 0;
        m_separatorIndex = 0;
        m_hasRecentSeparator = true;
    }
    m_definitions.insertAt(0, new zel_UcTokenString(m_currentDefinition));
    if (m_definitionBox != nullptr)
        // By its text, as the box lists every definition.
        m_definitionBox->insertRow(0, L">" + mtd::lang(chosen.c_str()));
    if (p >= 0) {
        delete m_definitions.removeAt(static_cast<std::uint32_t>(p + 1));
        if (m_definitionBox != nullptr)
            m_definitionBox->removeRow(p + 1);
        if (p == m_currentDefinitionIndex) {
            m_currentDefinitionIndex = 0;
        }
        if (m_definitionBox != nullptr)
            m_definitionBox->selectRow(m_currentDefinitionIndex);
    } else {
        if (r == kMaxRecent) {
            delete m_definitions.removeAt(kMaxRecent);
            if (m_definitionBox != nullptr)
                m_definitionBox->removeRow(kMaxRecent);
        } else {
            ++m_separatorIndex;
        }
        if (separatorInserted) {
            m_currentDefinitionIndex += 2;
        } else if (r != kMaxRecent) {
            m_currentDefinitionIndex += 1;
        }
        if (m_definitionBox != nullptr)
            m_definitionBox->selectRow(m_currentDefinitionIndex);
    }
}

int zel_MdiTreeDialog::onDefinitionMenu(VMenuItem* entry)
{
    if (entry == nullptr || entry->itemData() < 0)
        return 0;
    if (m_definitionMenu != nullptr)
        for (std::size_t i = 0; i < m_definitionMenu->count(); ++i)
            m_definitionMenu->itemAt(i)->check(false);
    entry->check(true);
    const int i = m_separatorIndex + entry->itemData() + 1;
    zel_UcTokenString* definition = m_definitions.at(static_cast<std::uint32_t>(i));
    if (i == m_currentDefinitionIndex || definition == nullptr)
        return 0;
    m_currentDefinitionIndex = i;
    m_currentDefinition = *definition;
    updateTitle();
    setTreeTo(m_currentDefinition);
    if (m_definitionBox != nullptr)
        m_definitionBox->selectRow(i);
    if (m_tableView != nullptr) {
        applyLabel();
        m_tableView->refresh(false, false);
        fillTable(true);
    }
    return 1;
}

void zel_MdiTreeDialog::selectDefinition(const char* name)
{
    if (name == nullptr)
        return;
    const std::wstring wanted = vc_String(name).wstr();
    for (std::uint32_t i = 0; i < m_definitions.count(); ++i) {
        if (mtd::word(*m_definitions.at(i), 0) != wanted)
            continue;
        if (m_definitionBox != nullptr)
            m_definitionBox->selectRow(static_cast<int>(i));
        m_currentDefinitionIndex = static_cast<int>(i);
        m_currentDefinition = *m_definitions.at(i);
        updateTitle();
        setTreeTo(m_currentDefinition);
        checkDefinitionMenu();
        if (m_tableView != nullptr) {
            applyLabel();
            m_tableView->refresh(false, false);
            fillTable(true);
        }
        return;
    }
}

void zel_MdiTreeDialog::reloadDefinitions(const zel_UcString& name)
{
    fillDefinitions(false);
    std::wstring wanted = name.asWChar();
    if (wanted.empty() && m_treeView != nullptr)
        wanted = treeName().asWChar();
    const std::wstring rootType = mtd::typeCodeOf(m_rootObject);
    int index = -1;
    for (std::uint32_t i = 0; index < 0 && i < m_definitions.count(); ++i)
        if (mtd::word(*m_definitions.at(i), 0) == wanted)
            index = static_cast<int>(i);
    for (std::uint32_t i = 0; index < 0 && i < m_definitions.count(); ++i)
        if (mtd::word(*m_definitions.at(i), 3).find(rootType) != std::wstring::npos)
            index = static_cast<int>(i);
    m_currentDefinitionIndex = index < 0 ? 0 : index;
    zel_UcTokenString* entry = m_definitions.at(static_cast<std::uint32_t>(m_currentDefinitionIndex));
    if (entry != nullptr)
        setTreeTo(*entry);
    if (m_definitionBox != nullptr) {
        std::vector<std::wstring> rows;
        for (std::uint32_t i = 0; i < m_definitions.count(); ++i)
            rows.push_back(mtd::lang(m_definitions.at(i)->word(0)));
        m_definitionBox->setRows(std::move(rows));
        m_definitionBox->selectRow(m_currentDefinitionIndex);
    }
    if (entry != nullptr)
        m_currentDefinition = *entry;
    if (m_tableView != nullptr) {
        applyLabel();
        m_tableView->refresh(true, false);
        fillTable(true);
    }
    updateTitle();
}
