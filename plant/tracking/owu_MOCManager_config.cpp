// The change-tracking manager's configuration: the project's switches, the
// ".moc" file of the global configuration folder and the activation
// conditions read from it.
#include "owu_MOCManager.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "win_path.h"
#include "win_profile.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <cwctype>
#include <string>
#include <utility>
#include <vector>

namespace moc_config {

const wchar_t kTypesSection[] = L"ObjectTypes_To_Check";
const wchar_t kActivationSection[] = L"Fields_To_Activate_Moc";
const wchar_t kTrackingSection[] = L"Fields_For_Tracking";

void report(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

std::wstring withoutTrailingBlanks(std::wstring text)
{
    while (!text.empty() && std::iswspace(text.back()))
        text.pop_back();
    return text;
}

// The reader compares key names without letter case; so does the "common" key.
bool isCommon(const std::wstring& key)
{
    if (key.size() != 6)
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (std::towlower(key[i]) != static_cast<wint_t>(L"common"[i]))
            return false;
    return true;
}

bool sameKey(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// The property's value as a project setting: null when the object lacks it.
struct Setting {
    explicit Setting(zel_PropertyObject* object, const wchar_t* name)
        : owner(object), value(object->getProperty(zel_UcString(name)))
    {}
    ~Setting()
    {
        if (value)
            owner->deleteProperty(value);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

    zel_PropertyObject* owner;
    zel_Property* value;
};

bool switchOn(zel_PropertyObject* project, const wchar_t* name)
{
    Setting setting(project, name);
    if (!setting.value)
        return false;
    const vc_String text(setting.value->value().asWChar() ? setting.value->value().asWChar() : L"");
    return !text.isEmpty() && text.asInt() == 1;
}

// The distinct keys of the section in file order (a repeated key stands once,
// with the value the reader gives for it).
std::vector<std::pair<std::wstring, std::wstring>> sectionKeys(const win::Profile& profile, const wchar_t* section)
{
    std::vector<std::pair<std::wstring, std::wstring>> result;
    for (const win::ProfileEntry& entry : profile.SectionEntries(section)) {
        bool seen = false;
        for (const auto& known : result)
            if (sameKey(known.first, entry.first))
                seen = true;
        if (seen)
            continue;
        std::wstring value;
        profile.GetString(section, entry.first, value);
        result.emplace_back(entry.first, value);
    }
    return result;
}

}  // namespace moc_config

bool owu_MOCManager::loadConfiguration()
{
    using namespace moc_config;

    const bool wasRecordingDrawings = m_recordDrawingEdit;
    m_trackingOn = false;
    m_notifyAll = false;
    m_notifyPropChange = false;
    m_notifyObjCreation = false;
    m_notifyObjDelete = false;
    m_notifyCatAttach = false;
    m_notifyCatDetach = false;
    m_notifyLinkAdd = false;
    m_notifyLinkRemove = false;
    m_recordDrawingEdit = false;
    m_trackedFieldsPresent = false;
    m_configPath = vc_String();
    m_typesToCheck.clear();
    m_activationConditions.clear();
    m_trackedFields.clear();
    m_activationCommonPresent = false;
    m_trackedCommonPresent = false;
    m_activationTypes = vc_TokenString(vc_String(), vc_String(L";"));
    m_trackedTypes = vc_TokenString(vc_String(), vc_String(L";"));

    ow_GlobalContext& global = ow_GlobalContext::instance();
    zel_PropertyObject* project = global.currentProject();
    if (!project || !global.objectManager())
        return false;

    {
        Setting mode(project, L"NOTIFICATION_MODE");
        if (mode.value)
            m_trackingOn = (mode.value->intValue() & 2) != 0;
        Setting all(project, L"NOTIFY_ALL");
        if (all.value) {
            const int type = all.value->dataType();
            if (type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE)
                m_notifyAll = all.value->doubleValue() != 0.0;
            else
                m_notifyAll = all.value->intValue() != 0;
        }
    }
    if (!m_trackingOn)
        return true;

    m_notifyPropChange = switchOn(project, L"NOTIFY_PROPCHANGE");
    m_notifyObjCreation = switchOn(project, L"NOTIFY_OBJCREATION");
    m_notifyObjDelete = switchOn(project, L"NOTIFY_OBJDELETE");
    m_notifyCatAttach = switchOn(project, L"NOTIFY_CATATTACH");
    m_notifyCatDetach = switchOn(project, L"NOTIFY_CATDETACH");
    m_notifyLinkAdd = switchOn(project, L"NOTIFY_LINKADD");
    m_notifyLinkRemove = switchOn(project, L"NOTIFY_LINKREMOVE");
    m_recordDrawingEdit = switchOn(project, L"RECORD_DRAWINGEDIT");

    if (wasRecordingDrawings != m_recordDrawingEdit)
        registerDrawingObserver(m_recordDrawingEdit);

    if (!m_notifyPropChange && !m_notifyObjCreation && !m_notifyObjDelete && !m_notifyCatAttach && !m_notifyCatDetach &&
        !m_notifyLinkAdd && !m_notifyLinkRemove && !m_recordDrawingEdit)
        return true;

    std::wstring name;
    {
        Setting file(project, L"NOTIFICATION_CONFIGURATION");
        if (!file.value) {
            report(L"MOC_NO_CONFIGURATION_AVAILABLE");
            return false;
        }
        name = withoutTrailingBlanks(file.value->value().asWChar() ? file.value->value().asWChar() : L"");
    }
    if (name.size() < 4 || name.compare(name.size() - 4, 4, L".moc") != 0)
        name += L".moc";

    // The name comes from project data: the file it names must lie inside the
    // global configuration folder, whatever "..", absolute path or link it
    // holds. The folder may hold the file in another letter case.
    std::wstring folder = vc_Environment::globalCfgPath().wstr();
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    const std::wstring root = win::ToNativePath(folder);
    std::wstring path;
    if (!root.empty()) {
        const std::wstring confined = win::ConfinePath(root, name);
        if (!confined.empty())
            path = win::ConfinePath(root, win::PathOnDiskNoCase(confined));
    }
    win::Profile profile;
    if (path.empty() || !profile.Load(path)) {
        report(L"MOC_ERR_CONFIGURATION_FILE_READ");
        return false;
    }
    m_configPath = vc_String(path);

    for (const std::wstring& entry : profile.SectionLines(kTypesSection))
        if (!entry.empty())
            m_typesToCheck.insert(entry);

    std::wstring commonConditions;
    for (const auto& [rawKey, rawValue] : sectionKeys(profile, kActivationSection)) {
        const std::wstring key = rawKey;
        const std::wstring value = vc_trimmed(rawValue);
        if (key.empty() || value.empty())
            continue;
        if (isCommon(key)) {
            if (m_activationCommonPresent)
                continue;
            m_activationCommonPresent = true;
            commonConditions = value;
            m_activationConditions.insert(m_activationConditions.begin(),
                                          vc_TokenString(vc_String(value), vc_String(L";")));
            continue;
        }
        m_activationTypes.addWord(vc_String(key));
        vc_TokenString conditions(vc_String(value), vc_String(L";"));
        if (m_activationCommonPresent)
            conditions.addWord(vc_String(commonConditions));
        m_activationConditions.push_back(conditions);
    }

    for (const auto& [rawKey, rawValue] : sectionKeys(profile, kTrackingSection)) {
        const std::wstring key = vc_trimmed(rawKey);
        const std::wstring value = vc_trimmed(rawValue);
        if (key.empty() || value.empty())
            continue;
        if (isCommon(key)) {
            if (m_trackedCommonPresent)
                continue;
            m_trackedCommonPresent = true;
            m_trackedFields.insert(m_trackedFields.begin(), vc_String(value));
            continue;
        }
        m_trackedTypes.addWord(vc_String(key));
        m_trackedFields.push_back(vc_String(value));
    }

    m_trackedFieldsPresent = !m_trackedFields.empty();
    return true;
}

bool owu_MOCManager::isTrackingActive(zel_PropertyObject* object, const vc_Collection<vc_ChangeAction>* changes)
{
    if (!object)
        return false;
    const vc_String type(object->type().asChar());
    const int own = m_activationTypes.findWord(type);
    int index = -1;
    if (own >= 0)
        index = own + (m_activationCommonPresent ? 1 : 0);
    else if (m_activationCommonPresent)
        index = 0;
    if (index < 0 || index >= static_cast<int>(m_activationConditions.size()))
        return false;
    const vc_TokenString& conditions = m_activationConditions[static_cast<std::size_t>(index)];

    int matched = 0;
    const int count = conditions.wordNumber();
    for (int i = 0; i < count; ++i) {
        const vc_TokenString condition(conditions.word(i), vc_String(L":"));
        const vc_String name = condition.word(0);
        const vc_String wanted = condition.word(1);
        if (changes) {
            for (std::uint32_t c = 0; c < changes->count(); ++c) {
                const vc_ChangeAction* change = changes->at(c);
                if (!change || change->object() != object || !(change->propertyName() == name))
                    continue;
                if (change->oldValue() == wanted)
                    return false;
                if (change->newValue() == wanted)
                    ++matched;
            }
        }
        moc_config::Setting property(object, name.asWChar());
        if (!property.value)
            continue;
        const vc_String value(property.value->value().asWChar() ? property.value->value().asWChar() : L"");
        const bool holds =
            !value.isEmpty() && !(value == wanted) && object->typeNumber() != m_modiTypeNumber && !object->isDeleted();
        if (!holds)
            return false;
        ++matched;
    }
    return matched > 0 && matched == count && m_typesToCheck.count(type.wstr()) > 0;
}

vc_String owu_MOCManager::commonTrackedFields() const
{
    if (!m_trackedCommonPresent || m_trackedFields.empty())
        return vc_String();
    return m_trackedFields.front();
}

vc_String owu_MOCManager::trackedFieldsOf(const vc_String& typeCode) const
{
    const int own = m_trackedTypes.findWord(typeCode);
    if (own < 0)
        return vc_String();
    const std::size_t index = static_cast<std::size_t>(own) + (m_trackedCommonPresent ? 1 : 0);
    return index < m_trackedFields.size() ? m_trackedFields[index] : vc_String();
}

std::wstring owu_MOCManager::switchesText() const
{
    const std::pair<const wchar_t*, bool> switches[] = {
        {L"ALL", m_notifyAll},
        {L"TRACKING", m_trackingOn},
        {L"PROPCHANGE", m_notifyPropChange},
        {L"OBJCREATION", m_notifyObjCreation},
        {L"OBJDELETE", m_notifyObjDelete},
        {L"CATATTACH", m_notifyCatAttach},
        {L"CATDETACH", m_notifyCatDetach},
        {L"LINKADD", m_notifyLinkAdd},
        {L"LINKREMOVE", m_notifyLinkRemove},
        {L"DRAWINGEDIT", m_recordDrawingEdit},
    };
    std::wstring text;
    for (const auto& [name, on] : switches) {
        if (!text.empty())
            text += L' ';
        text += name;
        text += on ? L"=1" : L"=0";
    }
    return text;
}
