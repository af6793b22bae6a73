// The property assignment dialog of a graphic entry: the lists of system and
// graphic properties, the assigned list, and the writing after OK.
#include "zel_PropertyAssignment.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_WorldObjectUtil_scope.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "zel_CadDrawing.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

V_CLASS_DEFINE(zel_PropertyAssignment, zel_InfoObject)

namespace zel_PropertyAssignment_cpp {

const wchar_t* const kDirectionEntries[] = {L" | - | ", L"   - > ", L" < -   ", L" < - > "};
const wchar_t* const kDirectionTexts[] = {L"|-| ", L" -> ", L"<- ", L"<-> "};

// Every property of every kind, as the object hands them out.
constexpr int kAllKinds = 255;

template <class Name, class Text>
Text lookUp(const std::vector<Name>& from, const std::vector<Text>& to, const Name& given, const Text& otherwise)
{
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i] == given)
            return to[i];
    return otherwise;
}

}  // namespace zel_PropertyAssignment_cpp

using namespace zel_PropertyAssignment_cpp;

const wchar_t* zel_PropertyAssignment::directionEntry(int code)
{
    return code >= 0 && code < kDirectionCount ? kDirectionEntries[code] : L"";
}

const wchar_t* zel_PropertyAssignment::directionText(int code)
{
    return code >= 0 && code < kDirectionCount ? kDirectionTexts[code] : L"";
}

zel_PropertyAssignment::zel_PropertyAssignment() = default;

zel_PropertyAssignment::zel_PropertyAssignment(VWindow* owner) : zel_InfoObject(owner) {}

zel_PropertyAssignment::~zel_PropertyAssignment() = default;

VObject* zel_PropertyAssignment::create()
{
    return new zel_PropertyAssignment();
}

bool zel_PropertyAssignment::edit(zel_GraphicEntry* handle, zel_PropertyObject* systemObject,
                                  zel_XObjectGraphic* graphic)
{
    if (!systemObject || !handle || !handle->entry())
        return false;
    loadDialog(vc_String(L"igendlgc.vrf"), vc_String(L"Propertyassignment"));
    {
        // New assignment records belong to the entry's database.
        giu_DefaultDatabaseScope scope(handle->entry()->databaseName());
        m_entry = *handle;
        m_systemObject = systemObject;
        m_stored.clear();
        vc_Collection<zel_TokenString> assignments;
        m_entry.getPropertyAssignments(assignments);
        for (std::uint32_t i = 0; i < assignments.count(); ++i)
            if (const zel_TokenString* token = assignments.at(i))
                m_stored.emplace_back(token->asChar());
        m_pending = m_stored;
        setUpControls();
        showModal();
        // The right is tested here again: a disabled OK button is not the
        // only guard against writing what the user may not change.
        if (wasAccepted() && mayChange()) {
            writePending();
            if (graphic)
                graphic->setGraphicEntryFrom(m_entry);
            else
                *handle = m_entry;
        }
        zel_UpdateManagerInfo::instance()->flushPendingWithHost();
    }
    return true;
}

bool zel_PropertyAssignment::mayChange() const
{
    if (!m_systemObject)
        return false;
    ow_Database& database = theDatabase();
    if (!database.sameDatabase(database.databaseNameOf(m_systemObject), database.definitionDbName()))
        return true;
    return ow_UserManager::instance()->mayCreateAccount() != 0;
}

void zel_PropertyAssignment::writePending()
{
    if (m_pending == m_stored)
        return;
    // The working copy takes copies of these texts; the manager shares the
    // result. The entry that other objects link keeps its assignments.
    vc_Collection<zel_TokenString> assignments;
    for (const zel_String& text : m_pending)
        assignments.append(new zel_TokenString(text, ","));
    if (m_pending.empty())
        m_entry.deletePropertyAssignments();
    else
        m_entry.setPropertyAssignments(assignments);
    assignments.clearAndDestroy();
}

void zel_PropertyAssignment::setUpControls()
{
    bindStandardControls(m_systemObject);
    fillSystemProperties();
    if (auto* button = kit_cast<VButton>(findControl(L"assignbutton")))
        button->uponClick([this] { onAssign(); });
    if (auto* button = kit_cast<VButton>(findControl(L"deleteassignment")))
        button->uponClick([this] { onDeleteAssignment(); });
    // The layout gives both property lists as multiple-selection list boxes.
    m_systemList = kit_cast<VListBox>(findControl(L"systempropertylist"));
    m_graphicList = kit_cast<VListBox>(findControl(L"graphicpropertylist"));
    showSystemProperties();
    fillGraphicProperties();
    m_assignedList = kit_cast<VListBox>(findControl(L"assignedpropertylist"));
    showAssignments();
    m_directionList = kit_cast<VListBox>(findControl(L"selectassignment"));
    if (m_directionList) {
        std::vector<zel_UcString> entries;
        for (int code = 0; code < kDirectionCount; ++code)
            entries.emplace_back(directionEntry(code));
        fillList(m_directionList, entries);
        m_directionList->setChosenRow(3);
    }
    if (okButton() && !mayChange())
        okButton()->disable();
}

void zel_PropertyAssignment::fillList(VListBox* list, const std::vector<zel_UcString>& lines)
{
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(lines.size());
    for (const zel_UcString& line : lines)
        rows.push_back({std::wstring(line.asWChar())});
    list->setRows({}, {std::max(list->frame().width - 24, 40)}, std::move(rows));
}

void zel_PropertyAssignment::fillSystemProperties()
{
    if (!m_systemObject)
        return;
    m_systemNames.clear();
    m_systemTexts.clear();
    vc_Collection<zel_Property> values;
    m_systemObject->getProperties(values, kAllKinds);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        if (!value)
            continue;
        m_systemNames.push_back(value->name());
        m_systemTexts.push_back(value->label());
    }
    m_systemObject->deletePropertyList(values);
}

void zel_PropertyAssignment::showSystemProperties()
{
    if (m_systemObject && m_systemList)
        fillList(m_systemList, m_systemTexts);
}

void zel_PropertyAssignment::fillGraphicProperties()
{
    if (!m_graphicList)
        return;
    const vc_TokenString ofType = vc_Environment::getGraphicProperties(vc_String(m_entry.graphicTypeName().asWChar()));
    for (int i = 0; i < ofType.wordNumber(); ++i) {
        const zel_String name(ofType.word(i).asChar());
        if (name.length() == 0)
            continue;
        m_graphicNames.push_back(name);
        const bool solid = std::strncmp(name.asChar(), "VC3D", 4) == 0;
        const std::string key = solid ? std::string(name.asChar()) : std::string(name.asChar()) + "_ObjectGraphic";
        m_graphicTexts.emplace_back(zel_LangInterface::langStr(vc_String(key.c_str())).wstr().c_str());
    }
    // The drawing's own properties and those of the default drawing.
    const std::wstring prefix = zel_LangInterface::langStr(vc_String(L"TEXT_CADDRAWING")).wstr() + L".";
    auto addDrawingProperties = [&](zel_PropertyObject& owner, vc_Collection<zel_Property>& values) {
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* value = values.at(i);
            if (!value)
                continue;
            m_graphicNames.emplace_back((std::string("CadDrawing.") + value->name().asChar()).c_str());
            m_graphicTexts.emplace_back((prefix + value->label().asWChar()).c_str());
        }
        owner.deletePropertyList(values);
    };
    {
        auto drawing = std::make_unique<zel_CadDrawing>();
        vc_Collection<zel_Property> values;
        drawing->getProperties(values, kAllKinds);
        addDrawingProperties(*drawing, values);
    }
    if (zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager())
        if (zel_WorldObject* pattern = manager->defaultObjectOfType("CadDrawing")) {
            vc_Collection<zel_Property> values;
            pattern->getStoredProperties(values);
            addDrawingProperties(*pattern, values);
        }
    fillList(m_graphicList, m_graphicTexts);
}

zel_UcString zel_PropertyAssignment::assignmentLine(const zel_String& assignment) const
{
    const zel_TokenString words(assignment, ",");
    std::wstring line = systemDisplayText(words.word(1)).asWChar();
    line += L" ";
    const zel_String code = words.word(2);
    if (code.length() > 0 && std::strspn(code.asChar(), "0123456789") == std::strlen(code.asChar()) &&
        code.length() < 3)
        line += directionText(std::atoi(code.asChar()));
    line += graphicDisplayText(words.word(0)).asWChar();
    return zel_UcString(line.c_str());
}

void zel_PropertyAssignment::showAssignments()
{
    if (!m_assignedList)
        return;
    std::vector<zel_UcString> lines;
    lines.reserve(m_pending.size());
    for (const zel_String& assignment : m_pending)
        lines.push_back(assignmentLine(assignment));
    fillList(m_assignedList, lines);
}

void zel_PropertyAssignment::onAssign()
{
    if (!m_graphicList || !m_systemList)
        return;
    const int graphicRow = m_graphicList->chosenRow();
    const int systemRow = m_systemList->chosenRow();
    if (graphicRow < 0 || systemRow < 0 || graphicRow >= int(m_graphicTexts.size()) ||
        systemRow >= int(m_systemTexts.size()))
        return;
    const zel_String graphicName = graphicPropertyName(m_graphicTexts[graphicRow]);
    const zel_String systemName = systemPropertyName(m_systemTexts[systemRow]);
    const int code = m_directionList ? m_directionList->chosenRow() : -1;
    std::string text = std::string(graphicName.asChar()) + "," + systemName.asChar() + ",";
    text += std::to_string(code);
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    for (std::size_t i = 0; i < m_pending.size();) {
        const zel_TokenString words(m_pending[i], ",");
        if (words.word(0) != graphicName || words.word(1) != systemName) {
            ++i;
            continue;
        }
        const bool replace =
            view && view->askYesNo(false, zel_LangInterface::langStr(vc_String(L"TITLE_ASSIGNPROP")).wstr().c_str(),
                                   zel_LangInterface::langStr(vc_String(L"YESNO_ASSIGNALREADYEXIST")).wstr().c_str());
        if (!replace)
            return;
        m_pending.erase(m_pending.begin() + std::ptrdiff_t(i));
    }
    m_pending.emplace_back(text.c_str());
    showAssignments();
}

void zel_PropertyAssignment::onDeleteAssignment()
{
    if (!m_assignedList)
        return;
    const int row = m_assignedList->chosenRow();
    if (row >= 0 && row < int(m_pending.size()))
        m_pending.erase(m_pending.begin() + row);
    showAssignments();
}

zel_UcString zel_PropertyAssignment::systemDisplayText(const zel_String& name) const
{
    return lookUp(m_systemNames, m_systemTexts, name, zel_UcString(name));
}

zel_String zel_PropertyAssignment::systemPropertyName(const zel_UcString& text) const
{
    return lookUp(m_systemTexts, m_systemNames, text, zel_String(text.asWChar()));
}

zel_UcString zel_PropertyAssignment::graphicDisplayText(const zel_String& name) const
{
    return lookUp(m_graphicNames, m_graphicTexts, name, zel_UcString(name));
}

zel_String zel_PropertyAssignment::graphicPropertyName(const zel_UcString& text) const
{
    return lookUp(m_graphicTexts, m_graphicNames, text, zel_String(text.asWChar()));
}
