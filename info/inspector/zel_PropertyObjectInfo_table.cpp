// The property table of the object dialog: its rows (five values each), the
// writing back of edited rows, the sort state kept per user, and the property
// groups that make its sheets.
#include "zel_PropertyObjectInfo.h"

#include "ow_Article.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace zel_PropertyObjectInfo_table_cpp {

constexpr const wchar_t* kSortKey = L"DLG_EDITTBLSORT";
constexpr int kAllProperties = 255;
constexpr int kHiddenFromGroups = 16;
constexpr int kCountable = 9;
constexpr int kCountAndFill = 11;
constexpr const char* kGeneralSheet = "PGR_GENERAL";

// The view's table state after the previous fill, one for all dialogs.
int g_lastViewState = -1;

struct Triple {
    std::string group;
    int number;
    vc_String property;
};

vc_String text(const vc_String& key)
{
    return zel_LangInterface::langStr(key);
}

zel_Property* readOnlyValue(const char* name, const zel_UcString& value, zel_PropertyObject* owner)
{
    auto* made = new zel_Property(name, value, owner);
    made->setReadOnly(true);
    return made;
}

}  // namespace zel_PropertyObjectInfo_table_cpp

namespace zpot = zel_PropertyObjectInfo_table_cpp;

void zel_PropertyObjectInfo::deleteTableLines()
{
    // An edit still open on a line ends before the line goes.
    if (m_tableView != nullptr && VWindow::isLive(m_tableView))
        m_tableView->endCellEdit(true);
    m_tableLines.clear();
    m_ownedLines.clear();
}

void zel_PropertyObjectInfo::setUpTable()
{
    if (m_tableView != nullptr) {
        m_tableView->setColumnProperties(zel_TokenString("P_propertyname:P_value", ":"));
        const vc_String titles = zpot::text(L"P_propertyname") + vc_String(L":") + zpot::text(L"P_value");
        m_tableView->setColumnTitles(zel_UcTokenString(titles.wstr().c_str(), L":"));
        m_tableView->setUp();
        // Cells edit in place; the table of one object's properties has no
        // filter line.
        m_tableView->setFlags(2);
        if (m_tableView->tableModel() != nullptr)
            m_tableView->tableModel()->setMode(1);
        m_tableView->setHandlers(nullptr, nullptr, [this](int row, int) { onTableRowMenu(row); });
        restoreSortState(true);
    }
    fillTable(true);
}

void zel_PropertyObjectInfo::fillTable(bool force)
{
    if (m_tableView == nullptr || (!force && m_tableState == m_requestedTableState))
        return;
    if (m_tableState != 0)
        writeBackTable();
    deleteTableLines();
    zel_PropertyObject* shown = m_currentObject;
    if (shown != nullptr) {
        vc_Collection<zel_Property> listed;
        const bool allProperties = m_currentGroup == nullptr || m_currentGroup->properties().wordNumber() == 0;
        if (allProperties) {
            shown->getProperties(listed, zpot::kAllProperties);
        } else {
            const vc_TokenString& names = m_currentGroup->properties();
            for (int i = 0; i < names.wordNumber(); ++i)
                if (zel_Property* p = shown->getProperty(zel_UcString(names.word(i))))
                    listed.append(p);
        }
        const zel_String typeCode = shown->type();
        const ow_UserManager& users = *ow_UserManager::instance();
        for (std::uint32_t i = 0; i < listed.count(); ++i) {
            zel_Property* property = listed.at(i);
            // A property of a group the user's role may not read has no row.
            if (property == nullptr || users.mayReadProperty(property) == 0)
                continue;
            zel_Property* value =
                allProperties ? shown->getProperty(zel_UcString(property->name().asChar())) : property;
            auto line = std::make_unique<zel_TableLine>();
            auto* label = new zel_Property("P_propertyname", property->label(), property->owner());
            label->setReadOnly(value == nullptr || value->isReadOnly());
            if (value != nullptr)
                label->setEditState(value->editState());
            line->setPropertyFrom(label);
            if (value != nullptr) {
                // "$empty$" marks a tree text not made yet: no text for the
                // user (building it here would store it, a change the user
                // did not make).
                const bool unbuiltView = std::string(property->name().asChar()) == "P_viewstring" &&
                                         std::wstring(value->value().asWChar()) == L"$empty$";
                auto* shownValue =
                    new zel_Property("P_value", unbuiltView ? zel_UcString(L"") : value->value(), value->owner());
                shownValue->setReadOnly(value->isReadOnly());
                shownValue->setEditState(value->editState());
                line->setPropertyFrom(shownValue);
                line->setPropertyFrom(
                    zpot::readOnlyValue("P_helpname", zel_UcString(property->name().asChar()), property->owner()));
                auto* copy = new zel_Property(*value);
                const int access = value->accessType();
                if (access == zpot::kCountable || access == zpot::kCountAndFill)
                    copy->setValue(value->value());
                if (unbuiltView)
                    copy->setValue(shownValue->value());
                line->setPropertyFrom(copy);
                line->setPropertyFrom(
                    zpot::readOnlyValue("P_helptype", zel_UcString(typeCode.asChar()), property->owner()));
            }
            line->setChanged(false);
            // A link chosen in the row is made when the dialog stores.
            line->setKeepsLinkChoices(true);
            if (allProperties && value != nullptr)
                shown->deleteProperty(value);
            m_tableLines.append(line.get());
            m_ownedLines.push_back(std::move(line));
        }
        shown->deletePropertyList(listed);
    }
    saveSortState(false);
    m_tableView->setObjects(&m_tableLines, 0, true);
    const int viewState = m_tableView->rowCount();
    restoreSortState(false);
    if (m_tableLines.count() > 0)
        m_tableView->setCurrentCell(0, 0, false);
    if (viewState == zpot::g_lastViewState)
        m_tableView->refresh(true, false);
    zpot::g_lastViewState = viewState;
    m_tableView->fitColumnWidths(true);
    m_tableState = m_requestedTableState;
}

void zel_PropertyObjectInfo::writeBackTable()
{
    // What the user entered in a cell whose editor is still open (a link
    // picked in its list and not left, say) belongs to the rows written
    // back, as Enter would have put it there.
    if (m_tableView != nullptr && m_tableView->isEditing())
        m_tableView->endCellEdit(true);
    for (auto& line : m_ownedLines) {
        vc_Collection<zel_Property> values;
        line->getProperties(values, 0);
        if (values.count() <= 3 || !line->isChanged())
            continue;
        zel_Property* copy = values.at(3);
        if (line->hasLinkChoice()) {
            // The row's object goes below the object chosen for the link
            // (or out of its links): one action, as the edit line makes it.
            zel_CommandActionScope action(L"EDIT_PROP", nullptr);
            zel_PropertyEditLine::applyQuickLink(*copy, copy->accessType(), line->linkChoice());
            line->setChanged(false);
            continue;
        }
        zel_PropertyObject* owner = copy->owner();
        // Rows of the plant object's article belong to the article.
        zel_PropertyObject* target =
            owner != nullptr && owner->is_instance_of(PClassObject<ow_Article>::Pointer(), 1) ? owner : m_currentObject;
        // Stored as a cell stores what the user entered: with the stamps.
        if (target != nullptr)
            zel_PropertyEditLine::storeEdited(*target, *copy);
        line->setChanged(false);
    }
}

void zel_PropertyObjectInfo::saveSortState(bool store)
{
    if (m_tableView == nullptr)
        return;
    m_sortState0 = 0;
    m_sortState1 = 0;
    if (const zel_TableModel* model = m_tableView->tableModel()) {
        if (model->sortPosition(0) != -1)
            m_sortState0 = model->isSortAscending(0) ? 1 : 2;
        else if (model->sortPosition(1) != -1)
            m_sortState1 = model->isSortAscending(1) ? 1 : 2;
    }
    if (store) {
        wchar_t buffer[20];
        std::swprintf(buffer, 20, L"%d;%d", m_sortState0, m_sortState1);
        vc_Environment::setRegUserVar(vc_String(), zpot::kSortKey, vc_String(buffer));
    }
}

void zel_PropertyObjectInfo::restoreSortState(bool read)
{
    if (read) {
        const vc_TokenString words(vc_Environment::getRegUserVar(vc_String(), zpot::kSortKey), vc_String(L";"));
        m_sortState0 = 0;
        m_sortState1 = 0;
        if (!words.isEmpty()) {
            const vc_String first = words.word(0);
            const vc_String second = words.wordNumber() > 1 ? words.word(1) : vc_String();
            if (first == vc_String(L"1") || first == vc_String(L"2"))
                m_sortState0 = first == vc_String(L"1") ? 1 : 2;
            else if (second == vc_String(L"1") || second == vc_String(L"2"))
                m_sortState1 = second == vc_String(L"1") ? 1 : 2;
        }
    }
    if (m_tableView == nullptr)
        return;
    const int column = m_sortState0 != 0 ? 0 : 1;
    const int state = m_sortState0 != 0 ? m_sortState0 : m_sortState1;
    if (state == 1)
        m_tableView->sortAscending(column);
    else if (state == 2)
        m_tableView->sortDescending(column);
}

void zel_PropertyObjectInfo::buildSheetLine()
{
    m_groups.clear();
    groupProperties(m_groups);
    m_groups.push_back(std::make_unique<zel_PropertyGroup>(vc_String(L"P_comment"), 99));
    m_groups.push_back(std::make_unique<zel_PropertyGroup>(vc_String(L"P_revision"), 100));
    showSheetLineEntries();
    m_currentGroup = m_groups.front().get();
    selectSheet(10);
    fillTable(true);
    pressTreeSheetButton();
}

void zel_PropertyObjectInfo::onSheetLineChoice(int index)
{
    storeValues();
    if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size())
        return;
    m_currentGroup = m_groups[static_cast<std::size_t>(index)].get();
    if (m_currentGroup->name() == vc_String(L"P_comment")) {
        onSheet5();
    } else if (m_currentGroup->name() == vc_String(L"P_revision")) {
        onSheet4();
    } else {
        selectSheet(10);
        fillTable(true);
        pressTreeSheetButton();
    }
}

void zel_PropertyObjectInfo::onSheet4()
{
    m_requestedTableState = 20;
    writeBackTable();
    selectSheet(4);
    pressTreeSheetButton();
}

void zel_PropertyObjectInfo::onSheet5()
{
    m_requestedTableState = 21;
    writeBackTable();
    selectSheet(5);
    pressTreeSheetButton();
}

void zel_PropertyObjectInfo::groupProperties(std::vector<std::unique_ptr<zel_PropertyGroup>>& into)
{
    collectPropertyGroups(m_currentObject, into, true);
}

void zel_PropertyObjectInfo::collectPropertyGroups(zel_PropertyObject* shown,
                                                   std::vector<std::unique_ptr<zel_PropertyGroup>>& into,
                                                   bool gatherUngrouped)
{
    if (shown == nullptr)
        return;
    vc_Collection<zel_Property> listed;
    shown->getProperties(listed, zpot::kAllProperties);
    std::vector<zpot::Triple> ordered;
    std::vector<zpot::Triple> repeated;
    std::vector<vc_String> ungrouped;
    for (std::uint32_t i = 0; i < listed.count(); ++i) {
        zel_Property* property = listed.at(i);
        if (property == nullptr)
            continue;
        const ow_PropertyDefinition* definition = property->definition();
        const std::string name = property->name().asChar();
        if ((definition != nullptr && definition->testOption(zpot::kHiddenFromGroups)) ||
            name.find('@') != std::string::npos)
            continue;
        zel_TokenString groups = property->sheets();
        if (groups.wordNumber() == 0 && name.rfind("CONNECTION_", 0) == 0)
            groups = zel_TokenString("PRG_CONNPROP:99999", ";");
        if (groups.wordNumber() == 0 && gatherUngrouped)
            ungrouped.emplace_back(name.c_str());
        for (int w = 0; w < groups.wordNumber(); ++w) {
            const std::string word = groups.word(w).asChar();
            const std::size_t colon = word.find(':');
            zpot::Triple triple{word.substr(0, colon),
                                colon == std::string::npos ? 0 : std::atoi(word.c_str() + colon + 1),
                                vc_String(name.c_str())};
            ordered.push_back(std::move(triple));
        }
    }
    shown->deletePropertyList(listed);
    // Ordered by group name from greater to smaller, then by rising number;
    // a pair of name and number seen before goes to the end, in the order
    // met (the stable sort keeps it).
    std::vector<std::pair<std::string, int>> seen;
    std::vector<zpot::Triple> first;
    {
        std::vector<std::pair<std::string, int>> keys;
        keys.reserve(ordered.size());
        std::vector<std::size_t> index(ordered.size());
        for (std::size_t i = 0; i < ordered.size(); ++i)
            index[i] = i;
        std::vector<std::pair<std::string, int>> sortedKeys;
        for (const auto& t : ordered)
            sortedKeys.emplace_back(t.group, t.number);
        std::sort(sortedKeys.begin(), sortedKeys.end());
        std::vector<bool> taken(sortedKeys.size(), false);
        for (auto& t : ordered) {
            const auto key = std::make_pair(t.group, t.number);
            auto at = std::lower_bound(sortedKeys.begin(), sortedKeys.end(), key);
            std::size_t slot = static_cast<std::size_t>(at - sortedKeys.begin());
            // The first triple of a pair takes its place; any later one of
            // the same pair goes to the end.
            if (!taken[slot]) {
                taken[slot] = true;
                first.push_back(std::move(t));
            } else {
                repeated.push_back(std::move(t));
            }
        }
    }
    std::stable_sort(first.begin(), first.end(), [](const zpot::Triple& a, const zpot::Triple& b) {
        if (a.group != b.group)
            return a.group > b.group;
        return a.number < b.number;
    });
    first.insert(first.end(), std::make_move_iterator(repeated.begin()), std::make_move_iterator(repeated.end()));
    // Once one property names a sheet, the dialog's table shows a sheet's
    // properties only: the properties that name none are gathered on the
    // general sheet (joining the one of that name), after its own, so that
    // no row drops out of the dialog because another property got a sheet.
    // Without any sheet there is no group and the table shows them all.
    if (!first.empty())
        for (vc_String& name : ungrouped)
            first.push_back(zpot::Triple{zpot::kGeneralSheet, std::numeric_limits<int>::max(), std::move(name)});

    std::vector<std::unique_ptr<zel_PropertyGroup>> folded;
    for (const auto& t : first) {
        const vc_String group(t.group.c_str());
        bool placed = false;
        for (std::size_t g = 0; g < folded.size() && !placed; ++g) {
            if (folded[g]->name() == group) {
                folded[g]->addProperty(t.property);
                placed = true;
            } else if (folded[g]->order() > t.number) {
                auto made = std::make_unique<zel_PropertyGroup>(group, t.number);
                made->addProperty(t.property);
                folded.insert(folded.begin() + static_cast<std::ptrdiff_t>(g), std::move(made));
                placed = true;
            }
        }
        if (!placed) {
            auto made = std::make_unique<zel_PropertyGroup>(group, t.number);
            made->addProperty(t.property);
            folded.push_back(std::move(made));
        }
    }
    // The groups the user's role may not read for the object's type are no
    // sheets of the dialog.
    const ow_UserManager& users = *ow_UserManager::instance();
    const zel_String typeCode = shown->type();
    folded.erase(std::remove_if(folded.begin(), folded.end(),
                                [&](const std::unique_ptr<zel_PropertyGroup>& g) {
                                    return users.mayReadGroup(typeCode, zel_String(g->name().asChar())) == 0;
                                }),
                 folded.end());
    // By the groups' texts; equal texts keep the folded order.
    std::vector<std::pair<std::wstring, std::unique_ptr<zel_PropertyGroup>>> byText;
    for (auto& g : folded)
        byText.emplace_back(zpot::text(g->name()).wstr(), std::move(g));
    std::stable_sort(byText.begin(), byText.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : byText)
        into.push_back(std::move(entry.second));
}
