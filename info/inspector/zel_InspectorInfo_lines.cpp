// The object inspector's sheets and property lines: the table set up for
// property lines, the sheets of each mode, the lines of the current sheet
// and the writing back of edited values.
#include "zel_InspectorInfo.h"

#include "PError.h"
#include "giu_GuiContext.h"
#include "ow_GlobalElements.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyObject.h"
#include "zel_SheetTabLine.h"
#include "zel_TableLabel.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"

#include <memory>
#include <string>

namespace zel_InspectorInfo_lines_cpp {

constexpr const char* kColumns = "P_propertyname:P_value";
constexpr const wchar_t* kSortKey = L"DLG_EDITTBLSORT";
constexpr int kCountable = 9;
constexpr int kCountAndFill = 11;

// The words of names that are members of the group, in the order of names
// (the sheet's own selection, over the label's narrow list).
zel_TokenString membersOf(const zel_PropertySheet& group, const zel_TokenString& names)
{
    const vc_TokenString wide(vc_String(names.asChar()), vc_String(names.separator().asChar()));
    const std::unique_ptr<vc_TokenString> common(group.commonProperties(wide));
    return zel_TokenString(zel_String(common->wstr().c_str()), names.separator());
}

zel_TokenString allMembers(const zel_PropertySheet& group)
{
    zel_TokenString all("", ";");
    for (int i = 0; i < group.properties().wordNumber(); ++i)
        all.addWord(zel_String(group.properties().word(i).copyAsUTF8().c_str()));
    return all;
}

zel_Property* readOnlyCopy(const char* name, const zel_UcString& value, zel_PropertyObject* owner, bool readOnly)
{
    auto* made = new zel_Property(name, value, owner);
    made->setReadOnly(readOnly);
    return made;
}

}  // namespace zel_InspectorInfo_lines_cpp

namespace ziil = zel_InspectorInfo_lines_cpp;

void zel_InspectorInfo::setUpTable()
{
    if (m_table == nullptr)
        return;
    m_table->setColumnProperties(zel_TokenString(ziil::kColumns, ":"));
    m_table->setUp();
    m_table->setConfigEnabled(false);
    m_table->setObjectCommandsEnabled(false);
    m_table->setColumnTitles(zel_UcTokenString(L"P_propertyname:P_value", L":"));
    m_table->fitColumnWidths(true);
    if (m_table->tableModel() != nullptr)
        m_table->tableModel()->setMode(1);
    m_table->setInspector(this);
    // The table's own object menu is never offered for property lines: a
    // right click brings the inspector's menu.
    m_table->setHandlers(nullptr, nullptr, [this](int, int) { showTableMenu(); });
}

zel_TableLabel* zel_InspectorInfo::inspectorLabel()
{
    if (m_object == nullptr)
        return nullptr;
    ow_GlobalElements* store = m_object->globalElements();
    if (store == nullptr)
        return nullptr;
    const std::string type = m_object->type().asChar();
    std::vector<std::string> names;
    if (ow_UtilityContext::instance().cadApplication() != nullptr)
        names.push_back("INSPECTORCAD" + type);
    names.push_back("INSPECTOR" + type);
    names.push_back(type);
    for (const std::string& name : names)
        if (zel_TableLabel* label = store->tableLabel(zel_UcString(name.c_str())))
            return label;
    return nullptr;
}

void zel_InspectorInfo::deleteLines()
{
    m_lineList.clear();
    m_lines.clear();
}

void zel_InspectorInfo::releaseGroups()
{
    m_groups.clear();
    m_ownedGroups.clear();
    m_currentGroup = nullptr;
}

zel_TableLine* zel_InspectorInfo::makeLine(zel_Property* property, zel_Property* value)
{
    auto line = std::make_unique<zel_TableLine>();
    const bool readOnly = value->isReadOnly();
    // The label, the value text and the name are the line's own texts: made
    // with the object as their owner they would be values of the object's
    // database, and looking at an object would leave changes to save. The
    // copy of the value keeps its owner, whose value it edits.
    line->setPropertyFrom(ziil::readOnlyCopy("P_propertyname", property->label(), nullptr, readOnly));
    line->setPropertyFrom(ziil::readOnlyCopy("P_value", value->value(), nullptr, readOnly));
    line->setPropertyFrom(ziil::readOnlyCopy("P_helpname", zel_UcString(property->name().asChar()), nullptr, true));
    auto* copy = new zel_Property(*value);
    const int access = value->accessType();
    if (access == ziil::kCountable || access == ziil::kCountAndFill)
        copy->setValue(value->value());
    line->setPropertyFrom(copy);
    line->setChanged(false);
    zel_TableLine* made = line.get();
    m_lines.push_back(std::move(line));
    m_lineList.append(made);
    return made;
}

void zel_InspectorInfo::refresh(zel_PropertyObject* object, bool reloadSheets, bool restoreSheet, bool force)
{
    if (!force && object == m_object && reloadSheets)
        return;
    const vc_String favouritesName(m_allSheets ? L"_TEXT_FAVORIT" : L"TEXT_FAVORIT");
    const vc_String previousName = m_currentGroup != nullptr ? m_currentGroup->name() : vc_String();
    bool favouritesShown = m_currentGroup == nullptr || previousName.wstr().find(L"TEXT_FAVORIT") != std::wstring::npos;

    if (m_table != nullptr && m_table->isEditing())
        m_table->endCellEdit(true);
    m_object = object;
    if (object == nullptr)
        return;
    setTitle(object);
    if (m_table != nullptr)
        m_table->setCurrentRow(1);
    deleteLines();

    zel_TokenString names("", ";");
    if (zel_TableLabel* label = inspectorLabel())
        names = zel_TokenString(label->getTableProperties().asChar(), ":");
    m_firstEditableLine = -1;

    if (reloadSheets && (m_allInOne || m_allSheets)) {
        releaseGroups();
        if (m_favouritesGroup != nullptr && m_favouritesGroup->name() != favouritesName)
            m_favouritesGroup.reset();
        if (m_favouritesGroup == nullptr)
            m_favouritesGroup = std::make_unique<Group>(favouritesName, 0);
        m_groups.push_back(m_favouritesGroup.get());
    }
    const vc_String previous = previousName.isEmpty() ? favouritesName : previousName;

    // In the all-sheets mode the first tab, the favourites, is marked.
    auto showEntries = [this](bool allSheetsMode) {
        if (m_sheetLine == nullptr)
            return;
        m_sheetLine->setFirstTitleIsKey(allSheetsMode);
        vc_Collection<zel_String> keys;
        std::vector<std::unique_ptr<zel_String>> owned;
        for (const Group* group : m_groups) {
            owned.push_back(std::make_unique<zel_String>(group->name().copyAsUTF8().c_str()));
            keys.append(owned.back().get());
        }
        m_sheetLine->setSheetKeys(keys);
        m_sheetLine->invalidate();
    };

    if (!m_allInOne) {
        if (reloadSheets) {
            if (!m_allSheets)
                releaseGroups();
            // The object's own sheets (the model's grouping, which also
            // gives counters and language variants their sheets), not the
            // object dialog's.
            vc_Collection<zel_PropertySheet> collected;
            object->collectPropertySheets(collected);
            for (std::uint32_t i = 0; i < collected.count(); ++i) {
                std::unique_ptr<Group> group(collected.at(i));
                if (group == nullptr || (!m_allSheets && ziil::membersOf(*group, names).wordNumber() == 0))
                    continue;
                m_groups.push_back(group.get());
                m_ownedGroups.push_back(std::move(group));
            }
            showEntries(m_allSheets);
            m_currentGroup = m_groups.empty() ? nullptr : m_groups.front();
            if (m_allSheets && restoreSheet && !m_groups.empty()) {
                bool found = false;
                for (std::size_t i = 0; i < m_groups.size() && !found; ++i) {
                    if (m_groups[i]->name() != previous)
                        continue;
                    found = true;
                    m_currentGroup = m_groups[i];
                    favouritesShown = previous.wstr().find(L"TEXT_FAVORIT") != std::wstring::npos;
                    if (m_sheetLine != nullptr)
                        m_sheetLine->selectSheet(static_cast<int>(i), true, false);
                }
                if (!found)
                    favouritesShown = true;
            }
        }
        if (m_currentGroup != nullptr) {
            if (!m_allInSheet)
                names = ziil::membersOf(*m_currentGroup, names);
            else if (!(m_allSheets && favouritesShown))
                names = ziil::allMembers(*m_currentGroup);
        }
    } else if (reloadSheets) {
        showEntries(false);
        m_currentGroup = m_groups.empty() ? nullptr : m_groups.front();
    }

    // The sort the user chose in the property tables, not on the favourites.
    int sortColumn = -1;
    bool ascending = true;
    if (m_allInSheet && !favouritesShown) {
        const vc_TokenString words(vc_Environment::getRegUserVar(vc_String(), vc_String(ziil::kSortKey)),
                                   vc_String(L";"));
        if (!words.isEmpty()) {
            const vc_String first = words.word(0);
            const vc_String second = words.wordNumber() > 1 ? words.word(1) : vc_String();
            if (first == vc_String(L"1") || first == vc_String(L"2")) {
                sortColumn = 0;
                ascending = first == vc_String(L"1");
            } else if (second == vc_String(L"1") || second == vc_String(L"2")) {
                sortColumn = 1;
                ascending = second == vc_String(L"1");
            }
        }
    }

    for (int i = 0; i < names.wordNumber(); ++i) {
        zel_OwnedProperty property(object, zel_UcString(names.word(i).asChar()));
        if (!property)
            continue;
        if (m_firstEditableLine < 0 && !property->isReadOnly())
            m_firstEditableLine = static_cast<int>(m_lines.size());
        makeLine(property.get(), property.get());
    }

    if (m_table != nullptr) {
        m_table->setObjects(&m_lineList, 0, true);
        if (sortColumn >= 0) {
            if (ascending)
                m_table->sortAscending(sortColumn);
            else
                m_table->sortDescending(sortColumn);
        }
        m_table->setCurrentRow(0);
        m_table->refresh(true, false);
    }
}

void zel_InspectorInfo::onSheetLineChoice(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size())
        return;
    m_currentGroup = m_groups[static_cast<std::size_t>(index)];
    refresh(m_object, false, false, true);
}

void zel_InspectorInfo::writeBackTable()
{
    if (m_object != nullptr) {
        for (const auto& line : m_lines) {
            if (!line->isChanged())
                continue;
            vc_Collection<zel_Property> values;
            line->getProperties(values, 0);
            // Stored as a cell stores what the user entered: with the stamps.
            if (values.count() > 3)
                zel_PropertyEditLine::storeEdited(*m_object, *values.at(3));
            line->deletePropertyList(values);
            // Stored once: a later commit stores only the lines edited since.
            line->setChanged(false);
        }
    }
    if (ow_UtilityContext::instance().cadApplication() != nullptr) {
        zel_UpdateManagerInfo::instance()->flush(false);
        if (zel_InfoManager* mainView = giu_GuiContext::instance().mainView())
            mainView->setFocus();
    }
}
