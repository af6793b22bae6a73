// Source unit OROOTPRJ: zel_RootProject, its construction and stored layout, and its root path.

#include "zel_RootProject.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_TableLine.h"

#include <atomic>
#include <cwctype>
#include <string>
#include <vector>

using namespace zel_schema;

namespace {

// The create rights of the project's user and role link types, given for the set-up of a project alone: only
// the rights that were missing are given, and they are taken back when the scope ends, also when the set-up
// fails.
class LinkCreateRights {
public:
    LinkCreateRights() = default;
    // Grants the create right of each link type the user lacks it for.
    void grant()
    {
        for (const char* type : {"VCS-ULNK", "VCS-RLNK"})
            if (!services().mayCreate(type)) {
                services().setMayCreate(type, true);
                m_granted.push_back(type);
            }
    }
    // Withdraws every right granted, the last one first.
    void withdraw()
    {
        while (!m_granted.empty()) {
            const char* type = m_granted.back();
            m_granted.pop_back();
            services().setMayCreate(type, false);
        }
    }
    ~LinkCreateRights()
    {
        // Only when an exception passes the caller's own withdrawal; a right
        // that cannot be withdrawn then has been reported there already.
        try {
            withdraw();
        } catch (...) {
        }
    }
    LinkCreateRights(const LinkCreateRights&) = delete;
    LinkCreateRights& operator=(const LinkCreateRights&) = delete;

private:
    static ow_ManagerServices& services() { return ow_ManagerServices::current(); }
    std::vector<const char*> m_granted;
};

constexpr const char* kRootProjectUnit = "OROOTPRJ";

std::atomic<zel_RootProject::UsedRootPaths> g_usedRootPaths{nullptr};

// A refused folder name is the user's to read: shown as a message (a box
// where the program has a main view, the console otherwise), as the
// project's own refusals are.
void showInfo(const wchar_t* key)
{
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

}  // namespace

zel_RootProject::zel_RootProject() : zel_WorldObject(zel_String("RootProject"), 6)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_RootProject>::Pointer()->vppConstruct(this);
    setKindCode(6);
    initFromDatabase();
}

zel_RootProject::zel_RootProject(const zel_String& databaseName) : zel_RootProject()
{
    if (!vpp_o_during_scap_p())
        pDBName = databaseName;
}

void zel_RootProject::initFromDatabase()
{
    pDBName = zel_String(databaseName().asChar());
    const std::wstring name = vc_String(pDBName.asChar()).wstr();
    // Outside a database the name would be the program's name and version;
    // the base library keeps neither, so such a root project has the fixed
    // name (docs/paths.md).
    setName(zel_UcString(name.empty() ? L"rootprj1" : name.c_str()));
    if (name.empty())
        return;
    // The database's information line (its id, kind, owner, creation time and version) as stored values.
    zel_TableLine* line = getDatabaseMgr()->getDatabase()->databaseInfoLine(vc_String(name.c_str()));
    if (!line)
        return;
    vc_Collection<zel_Property> values;
    line->getProperties(values, 8);
    for (std::uint32_t i = 0; i < values.count(); ++i)
        if (zel_Property* value = values.at(i))
            setPropertyText(vc_String(value->name().asChar()), vc_String(value->value().asWChar()), false);
    line->deletePropertyList(values);
    delete line;
}

zel_RootProject::zel_RootProject(const zel_RootProject& other) : zel_WorldObject(other)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_RootProject>::Pointer()->vppConstruct(this);
}

zel_RootProject* zel_RootProject::copyPersistent() const
{
    try {
        return new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kRootProjectUnit, __LINE__);
    }
    return nullptr;
}

zel_RootProject::zel_RootProject(_V_ACT* act) : zel_WorldObject(act), pDBName(act) {}

zel_RootProject::~zel_RootProject() noexcept(false) {}

void zel_RootProject::installUsedRootPaths(UsedRootPaths reader)
{
    g_usedRootPaths = reader;
}

void zel_RootProject::setDBName(const zel_String& name)
{
    if (prepareChange()) {
        pDBName = name;
        noteChangeDone();
    }
}

void zel_RootProject::addProject(zel_Project* project)
{
    if (!project || !prepareChange() || !project->prepareChange())
        return;
    zel_RootProject* previous = project->getRootProject();
    if (previous && previous != this)
        previous->removeSubObject(project, ow_LinkKind::STRUCTURE);
    addSubObject(project, ow_LinkKind::STRUCTURE);
    getDatabaseMgr()->getDatabase()->rememberObject(this, true);
    noteChangeDone();
    project->noteChangeDone();
    // The project's folder lies below the root path: it exists from here on.
    getPath();
    // The user and role links are the project's own bookkeeping, made whatever the user may create. The
    // project is the root project's already: a failing step is reported and the next one still runs, so
    // that a right granted here is withdrawn again whatever happened in between.
    LinkCreateRights rights;
    const auto step = [](int line, const auto& work) {
        try {
            work();
        } catch (...) {
            reportCaughtException(kRootProjectUnit, line);
        }
    };
    step(__LINE__, [&] { rights.grant(); });
    step(__LINE__, [&] { project->linkCurrentUser(); });
    step(__LINE__, [&] { rights.withdraw(); });
}

void zel_RootProject::makeRootPathUnique(zel_UcString& path)
{
    if (!settings::UniqueRootPath.on())
        return;
    std::vector<std::wstring> used;
    if (UsedRootPaths reader = g_usedRootPaths.load()) {
        try {
            used = reader();
        } catch (...) {
            ow_model::reportAccessFailure(this, kRootProjectUnit, __LINE__);
        }
    }
    const std::wstring base = path.asWChar();
    for (unsigned n = 0;; ++n) {
        const std::wstring candidate = n == 0 ? base : base + L"_" + std::to_wstring(n);
        bool taken = false;
        for (const std::wstring& other : used)
            taken = taken || win::EqualsNoCase(other, candidate);
        if (!taken) {
            path = zel_UcString(candidate.c_str());
            return;
        }
    }
}

zel_UcString zel_RootProject::getPath()
{
    zel_OwnedProperty stored(this, zel_WorldObject::getProperty(zel_UcString(L"P_path")));
    std::wstring value = stored ? stored->value().asWChar() : L"";
    if (!value.empty()) {
        return zel_UcString(value.c_str());
    }
    std::wstring candidate = databaseName().wstr();
    for (wchar_t& c : candidate)
        if (!std::iswalnum(wint_t(c)))
            c = L'_';
    zel_UcString path(candidate.c_str());
    makeRootPathUnique(path);
    if (stored) {
        stored->setValue(path);
        setProperty(stored.get(), true);
        stored.reset();
    } else if (prepareChange()) {
        zel_Property made("P_path", path, this);
        setPropertyFrom(&made);
        getDatabaseMgr()->getDatabase()->rememberObject(this, false);
        noteChangeDone();
    }
    return path;
}

bool zel_RootProject::setPath(const zel_UcString& name)
{
    if (!ow_FileUtil::isValidFolderName(vc_String(name.asWChar())) ||
        (name.length() > 0 && !isSingleFolderName(name.asWChar()))) {
        if (!ow_KernelState::instance().isCalculationOff())
            showInfo(L"SYSINFO_FOLDER_NOTCHANGED");
        return false;
    }
    if (!mayChangePath())
        return false;
    zel_OwnedProperty stored(this, zel_WorldObject::getProperty(zel_UcString(L"P_path")));
    if (!stored) {
        if (!prepareChange())
            return false;
        zel_Property made("P_path", name, this);
        setPropertyFrom(&made);
        getDatabaseMgr()->getDatabase()->rememberObject(this, false);
        noteChangeDone();
        return true;
    }
    if (std::wstring(stored->value().asWChar()) != name.asWChar()) {
        stored->setValue(name);
        setProperty(stored.get(), true);
    }
    return true;
}

bool zel_RootProject::mayChangePath()
{
    const bool calculationOff = ow_KernelState::instance().isCalculationOff();
    for (std::size_t i = 0; i < pWorldObjects.size(); ++i) {
        zel_Project* project = nullptr;
        ow_model::guardAccess(this, kRootProjectUnit, __LINE__,
                              [&] { project = dynamic_cast<zel_Project*>(pWorldObjects.relative(i)); });
        if (!project)
            continue;
        vc_Collection<zel_PropertyObject> documents;
        project->getDocuments(documents);
        for (uint32_t d = 0; d < documents.count(); ++d) {
            auto* document = dynamic_cast<ow_Document*>(documents.at(d));
            if (!document || document->hasNoFile() || calculationOff)
                continue;
            showInfo(L"SYSINFO_DIRPATH_NOTCHANGED");
            return false;
        }
    }
    return true;
}

int zel_RootProject::setProperty(zel_Property* value, bool recalculate)
{
    if (!value)
        return SET_NO_SUCH_PROPERTY;
    const std::string name = value->name().asChar();
    int result = SET_NO_SUCH_PROPERTY;
    if (name == "P_path") {
        if (!mayChangePath())
            return SET_NOT_STORED;
        zel_UcString unique = value->value();
        // A path that is already this root project's own counts as free.
        const std::wstring current = getPropertyValue(L"P_path").wstr();
        if (!win::EqualsNoCase(current, unique.asWChar()))
            makeRootPathUnique(unique);
        if (std::wstring(unique.asWChar()) == value->value().asWChar()) {
            zel_WorldObject::setProperty(value, recalculate);
        } else {
            zel_Property numbered(*value);
            numbered.setValue(unique);
            zel_WorldObject::setProperty(&numbered, recalculate);
        }
        result = SET_STORED;
    } else {
        result = zel_WorldObject::setProperty(value, recalculate);
    }
    if (name != "P_viewstring" && (result == 2 || result == 0))
        getDatabaseMgr()->getDatabase()->rememberObject(this, false);
    return result;
}

void zel_RootProject::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    zel_WorldObject::getProperties(values, flags);
    if (flags != 4)
        return;
    if (zel_OwnedProperty stored{this, zel_WorldObject::getProperty(zel_UcString(L"P_path"))}) {
        values.append(new zel_Property("P_path", stored->value(), this));
    }
}

zel_WorldObject* zel_RootProject::getDatabaseObject()
{
    if (zel_WorldObject* entry = zel_WorldObject::getDatabaseObject())
        return entry;
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    const vc_String systemDb = db.systemDbName();
    if (systemDb.isEmpty() || !db.isConnected(systemDb))
        return nullptr;
    zel_PersistentObject* found = nullptr;
    try {
        found = ow_DatabaseManagers::current().findDbNetworkByName(systemDb, databaseName());
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kRootProjectUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kRootProjectUnit, __LINE__);
    }
    return found && found->is_instance_of(PClassObject<zel_WorldObject>::Pointer())
               ? static_cast<zel_WorldObject*>(found)
               : nullptr;
}

void zel_RootProject::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                        const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    // The projects are all a root project has below it; every other link
    // kind gives nothing.
    (void)listB;
    if (!(linkKinds & ow_LinkKind::PROJECT))
        return;
    for (std::size_t i = 0; i < pWorldObjects.size(); ++i) {
        ow_model::guardAccess(this, kRootProjectUnit, __LINE__, [&] {
            zel_WorldObject* object = pWorldObjects.relative(i);
            if (!object || object->kindCode() != 4)
                return;
            if (listA.count() > 0 && listA.indexOf(object->typeNumber()) < 0)
                return;
            if (result.indexOf(object) < 0)
                result.append(object);
        });
    }
}

int zel_RootProject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_RootProject> p(obj);
    zel_RootProject* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_RootProject>::Pointer(), 43);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pDBName, "pDBName");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_RootProject, 27)
