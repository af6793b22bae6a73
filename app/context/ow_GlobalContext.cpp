#include "ow_GlobalContext.h"
#include "ow_ConfigSetEntry.h"
#include "ow_ContextServices.h"

#include "OwHyperlinkManager.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

struct ow_GlobalContext::Data {
    vc_String language;
    vc_String counterMode;
    NormNameMap normNames;
    UcStringMap userWindowsIds;
    UcStringMap unitMapping;
    zel_UcString changeOrderNumber;
    zel_String applicationName{"notdefined"};
};

namespace {

std::atomic<zel_ErrorManager*> g_errorManager{nullptr};

// The current project's settings, as the object model reads them.
vc_String projectValueText(zel_PropertyObject* project, const wchar_t* name)
{
    vc_String text;
    bool real = false;
    if (!ow_ModelServices::current().projectSetting(project, name, text, real))
        return vc_String();
    return text;
}

// The truth value of the property, or nothing when the project has no such
// property (a REAL or MAGNITUDE value is true when not zero, any other when
// its integer is not zero).
std::optional<bool> projectFlag(zel_PropertyObject* project, const wchar_t* name)
{
    vc_String text;
    bool real = false;
    if (!ow_ModelServices::current().projectSetting(project, name, text, real))
        return std::nullopt;
    return real ? text.asDouble() != 0.0 : text.asInt() != 0;
}

// The integer value of the property; 0 when the project has no such property.
int32_t projectInteger(zel_PropertyObject* project, const wchar_t* name)
{
    vc_String text;
    bool real = false;
    if (!ow_ModelServices::current().projectSetting(project, name, text, real))
        return 0;
    return text.asInt();
}

// The check-out manager of the project records the update manager's notices
// while its project is current.
void startCheckOutObserver(zel_PropertyObject* project)
{
    ow_ModelServices::current().projectEntered(project);
}
void stopCheckOutObserver(zel_PropertyObject* project)
{
    ow_ModelServices::current().projectLeft(project);
}

// The value lists read from files depend on the current project: the tables
// read from list files are read again for the new current project.
void dropCachedValueLists()
{
    ow_ModelServices::current().resetValueLists();
}

bool environmentIsImperial()
{
    return settings::UnitSystem.text() == L"IMPERIAL";
}

}  // namespace

ow_GlobalContext& ow_GlobalContext::instance()
{
    // Never destroyed: layers reach it until the very end of the process.
    static ow_GlobalContext* context = new ow_GlobalContext();
    return *context;
}

ow_GlobalContext::ow_GlobalContext() : m_data(std::make_unique<Data>())
{
    m_imperial = environmentIsImperial();
    // From now on texts sort in the user's language; numbers keep the point.
    useLocaleCollation.store(true);
    std::setlocale(LC_COLLATE, "");
    std::setlocale(LC_CTYPE, "");
}

ow_GlobalContext::~ow_GlobalContext() = default;

void ow_GlobalContext::clearSettingCaches()
{
    m_languageKnown = false;
    m_data->language.clear();
    m_updateMode = -1;
    m_counterModeKnown = false;
    m_data->counterMode.clear();
}

int32_t ow_GlobalContext::setCurrentProject(zel_PropertyObject* project, bool notify)
{
    if (project != m_currentProject) {
        if (m_currentProject != nullptr)
            stopCheckOutObserver(m_currentProject);
        m_currentProject = project;
        clearSettingCaches();
        if (notify)
            m_data->changeOrderNumber.clear();
        if (project != nullptr)
            startCheckOutObserver(project);
        if (notify)
            ow_ManagerServices::current().evaluateProjectRights(project);
        m_unitSystem = -1;
        updateImperial();
    }
    if (project != nullptr)
        dropCachedValueLists();
    // Also the same project again gets its settings read anew.
    clearSettingCaches();
    if (project == nullptr)
        return 0;
    // The current project is a zel_Project in practice.
    return zel_ChangeNotices::current()->projectOpened(project);
}

void ow_GlobalContext::storeCurrentProject(zel_PropertyObject* project)
{
    m_currentProject = project;
    clearSettingCaches();
    m_unitSystem = -1;
}

vc_String ow_GlobalContext::language()
{
    if (!m_languageKnown) {
        vc_String text;
        if (m_currentProject != nullptr)
            text = projectValueText(m_currentProject, L"LANGUAGE");
        m_data->language = text.isEmpty() ? vc_Environment::language() : text;
        m_languageKnown = true;
    }
    return m_data->language;
}

void ow_GlobalContext::setLanguage(const vc_String& language)
{
    m_data->language = language.isEmpty() ? vc_Environment::language() : language;
    m_languageKnown = true;
}

bool ow_GlobalContext::isUpdateMode()
{
    if (m_updateMode == -1 && m_currentProject != nullptr) {
        // A project without the property is asked again next time.
        if (const std::optional<bool> on = projectFlag(m_currentProject, L"UPDATEMODE"))
            m_updateMode = *on ? 1 : 0;
    }
    return m_updateMode == 1;
}

void ow_GlobalContext::setUpdateMode(bool on)
{
    m_updateMode = on ? 1 : 0;
}

vc_String ow_GlobalContext::counterMode()
{
    if (!m_counterModeKnown) {
        m_data->counterMode =
            m_currentProject != nullptr ? projectValueText(m_currentProject, L"COUNTERMODE") : vc_String();
        m_counterModeKnown = true;
    }
    return m_data->counterMode;
}

void ow_GlobalContext::setCounterMode(const vc_String& mode)
{
    m_data->counterMode = mode;
    m_counterModeKnown = true;
}

int32_t ow_GlobalContext::unitSystem()
{
    if (m_unitSystem == -1)
        m_unitSystem = m_currentProject != nullptr ? projectInteger(m_currentProject, L"P_unit_system")
                                                   : vc_Environment::getUnitSystem();
    return m_unitSystem;
}

void ow_GlobalContext::updateImperial()
{
    m_imperial =
        m_currentProject != nullptr ? projectInteger(m_currentProject, L"P_unit_system") == 1 : environmentIsImperial();
}

// ---- norm names ------------------------------------------------------------------------

void ow_GlobalContext::normName(int32_t number, zel_UcString& name) const
{
    const auto found = m_data->normNames.find(number);
    if (found != m_data->normNames.end())
        name = found->second;
}

int32_t ow_GlobalContext::normNumber(const zel_UcString& name) const
{
    for (const auto& [number, text] : m_data->normNames)
        if (text == name)
            return number;
    return -1;
}

void ow_GlobalContext::addNormName(int32_t number, const zel_UcString& name)
{
    m_data->normNames.emplace(number, name);
}

void ow_GlobalContext::copyNormNames(NormNameMap& target) const
{
    target.insert(m_data->normNames.begin(), m_data->normNames.end());
}

// ---- Windows accounts --------------------------------------------------------------------

void ow_GlobalContext::userWindowsId(const zel_UcString& uid, zel_UcString& windowsId)
{
    if (m_data->userWindowsIds.empty())
        ow_ManagerServices::current().loadWindowsAccounts();
    const auto found = m_data->userWindowsIds.find(uid);
    if (found != m_data->userWindowsIds.end())
        windowsId = found->second;
    else
        windowsId.clear();
}

void ow_GlobalContext::setUserWindowsId(const zel_UcString& uid, const zel_UcString& windowsId)
{
    m_data->userWindowsIds.erase(uid);
    m_data->userWindowsIds.emplace(uid, windowsId);
}

void ow_GlobalContext::userUidOfWindowsId(zel_UcString& uid, const zel_UcString& windowsId)
{
    if (m_data->userWindowsIds.empty())
        ow_ManagerServices::current().loadWindowsAccounts();
    uid.clear();
    for (const auto& [user, account] : m_data->userWindowsIds)
        if (account == windowsId)
            uid = user;
}

void ow_GlobalContext::copyUserWindowsIds(UcStringMap& target) const
{
    target.insert(m_data->userWindowsIds.begin(), m_data->userWindowsIds.end());
}

// ---- units -------------------------------------------------------------------------------

void ow_GlobalContext::mapUnit(const zel_UcString& unit, zel_UcString& mapped)
{
    UcStringMap& mapping = m_data->unitMapping;
    if (mapping.empty()) {
        // A missing file leaves the map empty, and it is looked for again next time.
        vc_FileReader reader;
        if (reader.open(win::PathOnDiskNoCase((vc_Environment::globalCfgPath() + L"\\UnitsMapping.cfg").wstr()))) {
            while (!reader.eof()) {
                const vc_TokenString words{reader.getLine(), vc_String(L";")};
                if (words.wordNumber() == 2)
                    mapping.emplace(zel_UcString(words.word(0).asWChar()), zel_UcString(words.word(1).asWChar()));
            }
        }
    }
    for (const auto& [from, to] : mapping) {
        if (from == unit) {
            mapped = to;
            return;
        }
    }
    mapped = unit;
}

void ow_GlobalContext::markDataChanged()
{
    kernelState().setChangesPending(true);
    kernelState().setDataChanged(true);
}

void* ow_GlobalContext::allocate(std::size_t size)
{
    return std::malloc(size);
}

void ow_GlobalContext::releaseServices()
{
    ow_ManagerServices::current().releaseUpdateManager();
}

// ---- application-wide objects --------------------------------------------------------------

// ---- property services -------------------------------------------------------------------

void ow_GlobalContext::ensurePropertyFormat(zel_Property* value)
{
    ow_ModelServices::current().ensurePropertyFormat(value);
}

void ow_GlobalContext::assignNewUid(zel_PropertyObject* object)
{
    ow_ModelServices::current().assignNewUid(object);
}

void ow_GlobalContext::uidOf(zel_PropertyObject* object, vc_String& text)
{
    ow_ModelServices::current().uidOf(object, text);
}

bool ow_GlobalContext::addLanguageVariant(zel_PropertyObject* object, const vc_TokenString& name)
{
    return ow_ModelServices::current().addLanguageVariant(object, name);
}

void ow_GlobalContext::defineProperty(zel_Property* value, const vc_TokenString& line, bool steps)
{
    ow_ModelServices::current().defineProperty(value, line, steps);
}

void ow_GlobalContext::listConfigSets(vc_Collection<ow_ConfigSetEntry>& entries, bool compare, const vc_String& module,
                                      const vc_String& subType)
{
    entries.clearAndDestroy();
    ow_ModelServices::current().listConfigSets(entries, compare, module, subType);
}

OwDynPropManager* ow_GlobalContext::dynPropManager() const
{
    return m_dynPropManager;
}

ow_ListFromFile* ow_GlobalContext::listFromFile() const
{
    return m_listFromFile;
}

zel_CalculationManager* ow_GlobalContext::calculationManager() const
{
    return m_calculationManager;
}

OwHyperlinkManager* ow_GlobalContext::hyperlinkManager() const
{
    static OwHyperlinkManager manager;
    return &manager;
}

ow_KernelState& ow_GlobalContext::kernelState() const
{
    return ow_KernelState::instance();
}

const zel_UcString& ow_GlobalContext::changeOrderNumber() const
{
    return m_data->changeOrderNumber;
}

void ow_GlobalContext::setChangeOrderNumber(const zel_UcString& number)
{
    m_data->changeOrderNumber = number;
}

const zel_String& ow_GlobalContext::emptyString() const
{
    static const zel_String empty;
    return empty;
}

const zel_UcString& ow_GlobalContext::emptyUcString() const
{
    static const zel_UcString empty;
    return empty;
}

const vc_String& ow_GlobalContext::emptyVcString() const
{
    static const vc_String empty;
    return empty;
}

const zel_String& ow_GlobalContext::applicationName() const
{
    return m_data->applicationName;
}

void ow_GlobalContext::setApplicationName(const zel_String& name)
{
    m_data->applicationName = name;
}

zel_ErrorManager* ow_GlobalContext::errorManager() const
{
    return g_errorManager.load();
}

void ow_GlobalContext::setErrorManager(zel_ErrorManager* manager)
{
    std::lock_guard<std::recursive_mutex> lock(zel_ErrorManager::registrationLock());
    g_errorManager.store(manager);
}

void ow_GlobalContext::setPasteContainer(ow_NamedContainer* container)
{
    if (m_pasteContainer == nullptr || container == nullptr)
        m_pasteContainer = container;
}

void ow_GlobalContext::setReportContainer(ow_NamedContainer* container)
{
    if (m_reportContainer == nullptr || container == nullptr)
        m_reportContainer = container;
}

// ---- the user manager's values ----------------------------------------------------------------

const zel_UcString& ow_GlobalContext::currentUserName() const
{
    return ow_ManagerServices::current().currentUserName();
}

const wchar_t* ow_GlobalContext::currentUserUid() const
{
    return ow_ManagerServices::current().currentUserUid();
}

vc_TokenString& ow_GlobalContext::selectorTokens() const
{
    return ow_ManagerServices::current().selectorTokens();
}

void ow_GlobalContext::rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values) const
{
    ow_ManagerServices::current().rightLists(names, values);
}

// ===== the drawing a project selection opens =====
// The context is the process's one: the two texts are kept beside it.
namespace ow_GlobalContext_drawing {
std::string& drawingLoid()
{
    static std::string text;
    return text;
}
std::wstring& drawingDatabase()
{
    static std::wstring name;
    return name;
}
}  // namespace ow_GlobalContext_drawing

const char* ow_GlobalContext::drawingLoidText() const
{
    return ow_GlobalContext_drawing::drawingLoid().c_str();
}

void ow_GlobalContext::setDrawingLoidText(const char* text)
{
    ow_GlobalContext_drawing::drawingLoid() = text != nullptr ? text : "";
}

const wchar_t* ow_GlobalContext::drawingDatabaseName() const
{
    return ow_GlobalContext_drawing::drawingDatabase().c_str();
}

void ow_GlobalContext::setDrawingDatabaseName(const wchar_t* name)
{
    ow_GlobalContext_drawing::drawingDatabase() = name != nullptr ? name : L"";
}
