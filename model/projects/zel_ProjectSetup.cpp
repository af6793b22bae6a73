// Source unit OPROJECT: the set-up of a new project (its numbered name, folder, user links, state and unit
// system), its refresh and deletion set with its type masters, the repair of duplicated type masters, and
// the world objects of a project found by identity.

#include "zel_Project.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckPrjManager.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_TypeMaster.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "win_path.h"
#include "zel_ChangeNotices.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {

const char kProjectSetupUnit[] = "OPROJECT";

// The links of the type masters themselves, for dropping a second link to the same type master without
// touching the type master's own link back.
struct DuplicateMasterLinks : PBiLinkVstr {
    using PBiLinkVstr::uvstr;
};

// The integer at the start of the last two characters of a name (of the whole name when it has one).
int projectTrailingNumber(const std::wstring& name)
{
    const std::wstring tail = name.size() > 2 ? name.substr(name.size() - 2) : name;
    int number = 0;
    for (wchar_t c : tail) {
        if (c < L'0' || c > L'9')
            break;
        number = number * 10 + (c - L'0');
    }
    return number;
}

// The stored values of a source taken over by the properties of the same names that a link object has.
void copyStoredValuesToLink(zel_PropertyObject* from, zel_PropertyObject* to)
{
    vc_Collection<zel_Property> values;
    from->getProperties(values, 8);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        zel_OwnedProperty own(to, zel_UcString(vc_String(value->name().asChar()).asWChar()));
        if (own) {
            own->setValue(value->value());
            to->setProperty(own.get(), true);
        }
    }
    from->deletePropertyList(values);
}

// An object of the type made by the object manager in the database of near; null when there is none.
zel_PropertyObject* createObjectNear(zel_PropertyObject* near, const char* type)
{
    ow_model::DefaultDatabaseSwitch here(near);
    return ow_ManagerServices::current().createObject(type);
}

}  // namespace

// --- set-up ----------------------------------------------------------------------------------------------------

void zel_Project::initNewProject()
{
    std::wstring database = databaseName().wstr();
    database = database.substr(0, database.find(L'@'));
    const std::vector<std::wstring> words = vc_split(database, L'.');
    std::wstring name;
    if (database.empty()) {
        name = zel_LangInterface::langStr(vc_String(L"P_project")).wstr();
    } else {
        int highest = 0;
        {
            ow_DirtyHelper keepDirty;
            const vc_String projectDb = theDatabase().projectDbName();
            // Without an open project database no project is counted.
            const PLinkVstr projects = projectDb.isEmpty()
                                           ? PLinkVstr()
                                           : PClassObject<zel_Project>::Pointer()->select(
                                                 std::string(projectDb.asChar()).c_str(), 0, PPredicate());
            for (std::size_t i = 0; i < projects.size(); ++i) {
                auto* other = static_cast<zel_Project*>(projects[i].get());
                if (!other || other == this)
                    continue;
                const std::wstring otherName = other->name().asWChar();
                if (!otherName.empty() && otherName.find(words.front()) != std::wstring::npos)
                    highest = std::max(highest, projectTrailingNumber(otherName));
            }
        }
        const int number = highest + 1;
        const std::size_t lastDot = database.rfind(L'.');
        name = lastDot == std::wstring::npos ? database : database.substr(0, lastDot);
        name += (number < 10 ? L"0" : L"") + std::to_wstring(number);
    }
    setName(zel_UcString(name.c_str()));
    setFolderName(zel_UcString(name.c_str()));
    const vc_String root(getRootDatabaseName().asChar());
    if (checkPersistent() && ow_KernelState::instance().checkMode() != 2 && !root.isEmpty() &&
        root == theDatabase().projectDbName())
        linkCurrentUser();
    if (zel_OwnedProperty units{this, zel_UcString(L"P_unit_system")}) {
        units->setValue(vc_Environment::getUnitSystem() == 1 ? L"1" : L"0");
        setProperty(units.get(), true);
    }
}

void zel_Project::linkCurrentUser()
{
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    bool connectedHere = false;
    if (!system.isEmpty() && !db.isConnected(system)) {
        connectedHere = db.connectDatabase(system);
    }
    zel_PropertyObject* user = nullptr;
    if (zel_WorldObject* users = db.userManagerObject()) {
        vc_Collection<zel_PropertyObject> subs;
        const zel_TypeNumberList none;
        users->collectSubObjects(subs, ow_LinkKind::STRUCTURE, none, none);
        const std::wstring login = vc_Environment::userName().wstr();
        for (std::uint32_t i = 0; i < subs.count() && !user; ++i) {
            ow_model::guardAccess(this, kProjectSetupUnit, __LINE__, [&] {
                zel_PropertyObject* candidate = subs.at(i);
                if (candidate && std::strcmp(candidate->type().asChar(), "VCS-USER") == 0 &&
                    win::EqualsNoCase(candidate->name().asWChar(), login))
                    user = candidate;
            });
        }
    }
    // A project that already links the user (a root project adopting a new project links it before the
    // project's own set-up does) is not linked twice.
    if (user) {
        vc_Collection<zel_PropertyObject> links;
        collectObjectsOfTypes(zel_TokenString("VCS-ULNK", ""), links);
        for (std::uint32_t i = 0; i < links.count() && user; ++i)
            if (links.at(i) && win::EqualsNoCase(links.at(i)->name().asWChar(), user->name().asWChar()))
                user = nullptr;
    }
    if (user) {
        if (zel_PropertyObject* userLink = createObjectNear(this, "VCS-ULNK")) {
            userLink->setName(user->name());
            // Asked first: a user without an identifier gets one here, which
            // the link then takes over with the user's other stored values.
            const vc_String uid = ow_ManagerServices::current().userUid(user);
            copyStoredValuesToLink(user, userLink);
            // A link type without "P_uid" gets it as a read-only text with a
            // display format of its own.
            if (!uid.isEmpty() && !zel_OwnedProperty(userLink, zel_UcString(L"P_uid"))) {
                zel_OwnedProperty made(userLink, new zel_Property("P_uid", uid.wstr().c_str(), userLink));
                userLink->setPropertyFrom(made.get());
                ow_GlobalContext::instance().ensurePropertyFormat(made.get());
            }
            addSubObject(userLink, ow_LinkKind::STRUCTURE);
            vc_Collection<zel_PropertyObject> roles;
            user->collectMajorObjectsBySpec(roles, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-ROLE", ","),
                                            zel_TokenString("VCS-ROLE", ","));
            zel_PropertyObject* role = roles.count() != 0 ? roles.at(0) : nullptr;
            zel_PropertyObject* roleLink = role ? createObjectNear(this, "VCS-RLNK") : nullptr;
            if (roleLink) {
                roleLink->setName(role->name());
                copyStoredValuesToLink(role, roleLink);
                addSubObject(roleLink, ow_LinkKind::STRUCTURE);
                roleLink->addSubObject(userLink, ow_LinkKind::STRUCTURE);
                vc_Collection<zel_PropertyObject> states;
                role->collectSubObjectsBySpec(states, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-STAT", ","),
                                              zel_TokenString("VCS-STAT", ","));
                for (std::uint32_t i = 0; i < states.count(); ++i) {
                    zel_PropertyObject* state = states.at(i);
                    if (state && state->getPropertyValue(L"DEFAULT").asInt() == 1) {
                        zel_Property value("P_prjstate", state->name(), this);
                        setProperty(&value, true);
                    }
                }
            }
        }
    }
    if (connectedHere)
        db.disconnectDatabase(system);
}

// --- refresh and deletion ----------------------------------------------------------------------------------------

int zel_Project::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_WorldObject::refresh(refreshed);
    if (result != 1)
        return result;
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        if (!pTypeMasters[i].is_pinned())
            continue;
        ow_model::guardAccess(this, kProjectSetupUnit, __LINE__, [&] {
            if (ow_TypeMaster* master = pTypeMasters.relative(i))
                master->zel_PropertyObject::refresh(refreshed);
        });
    }
    if (!pCheckPrjMgr.is_null()) {
        ow_model::guardAccess(this, kProjectSetupUnit, __LINE__, [&] {
            if (pCheckPrjMgr.is_pinned())
                if (ow_CheckPrjManager* manager = pCheckPrjMgr.get())
                    manager->zel_PropertyObject::refresh(refreshed);
        });
    }
    return result;
}

void zel_Project::collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions)
{
    zel_WorldObject::collectGraphics(objects, actions);
    for (std::size_t i = pTypeMasters.size(); i-- > 0;) {
        ow_model::guardAccess(this, kProjectSetupUnit, __LINE__, [&] {
            ow_TypeMaster* master = pTypeMasters.relative(i);
            if (master && objects.indexOf(master) < 0)
                objects.append(master);
        });
    }
    zel_RootProject* root = getRootProject();
    if (root && objects.indexOf(root) < 0) {
        root->removeSubObject(this, ow_LinkKind::STRUCTURE);
        actions.append(new vc_LinkAction(root, this, ow_LinkKind::STRUCTURE, 1));
        zel_ChangeNotices::current()->linkRemoved(root, this, ow_LinkKind::STRUCTURE);
    }
}

// --- maintenance -------------------------------------------------------------------------------------------------

bool zel_Project::mergeDuplicateTypeMasters()
{
    bool refused = false;
    for (std::size_t i = 0; i + 1 < pTypeMasters.size() && !refused; ++i) {
        ow_model::guardAccess(this, kProjectSetupUnit, __LINE__, [&] {
            ow_TypeMaster* first = pTypeMasters.relative(i);
            if (!first)
                return;
            const std::string code = first->type().asChar();
            for (std::size_t j = i + 1; j < pTypeMasters.size();) {
                ow_TypeMaster* other = pTypeMasters.relative(j);
                if (other == first) {
                    if (!prepareChange()) {
                        refused = true;
                        return;
                    }
                    // The second link of the same type master goes on this side only: the type master stays.
                    dirty();
                    (pTypeMasters.*(&DuplicateMasterLinks::uvstr)).remove_at(j);
                    continue;
                }
                if (!other || code != other->type().asChar()) {
                    ++j;
                    continue;
                }
                if (!prepareChange()) {
                    refused = true;
                    return;
                }
                vc_Collection<zel_PropertyObject> moving;
                other->collectWorldObjects(moving);
                for (std::uint32_t k = 0; k < moving.count(); ++k) {
                    auto* world = static_cast<zel_WorldObject*>(moving.at(k));
                    other->removeWorldObject(world);
                    first->addWorldObject(world);
                }
                pTypeMasters.remove(other);
                delete other;
            }
        });
    }
    return !refused;
}

bool zel_Project::convertWholePathToWide()
{
    try {
        if (!prepareChange())
            return false;
        if (pUcWholePath.length() == 0) {
            pUcWholePath = vc_String(pWholePath.asChar()).asWChar();
            pWholePath = "";
        }
        noteChangeDone();
        return true;
    } catch (...) {
        return false;
    }
}

// --- world objects by identity -------------------------------------------------------------------------------

void zel_Project::addWorldObjects(vc_Collection<zel_PropertyObject>& objects)
{
    if (!prepareChange())
        return;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        addWorldObject(objects.at(i));
    noteChangeDone();
}

zel_PropertyObject* zel_Project::findObjectByLoid(const zel_String& type, int loid1, int loid2)
{
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        zel_PropertyObject* found = nullptr;
        ow_model::guardAccess(this, kProjectSetupUnit, __LINE__, [&] {
            ow_TypeMaster* master = pTypeMasters.relative(i);
            if (master && std::strcmp(master->type().asChar(), type.asChar()) == 0)
                found = master->findWorldObjectByLoids(loid1, loid2);
        });
        if (found)
            return found;
    }
    const PPredicate wanted =
        PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer(type.asChar())) &&
        PPredicate(PAttribute("zel_PropertyObject::pLoid1") == PBuffer(loid1)) &&
        PPredicate(PAttribute("zel_PropertyObject::pLoid2") == PBuffer(loid2));
    try {
        ow_DirtyHelper keepDirty;
        const PLinkVstr found = PClassObject<zel_PropertyObject>::Pointer()->select(
            std::string(databaseName().asChar()).c_str(), 1, wanted);
        return found.size() != 0 ? static_cast<zel_PropertyObject*>(found[0].get()) : nullptr;
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kProjectSetupUnit, __LINE__);
    }
    return nullptr;
}

int zel_Project::updateCadHandles()
{
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i)
        ow_model::guardAccess(this, kProjectSetupUnit, __LINE__, [&] {
            if (ow_TypeMaster* master = pTypeMasters.relative(i))
                master->updateCadHandles();
        });
    return int(pTypeMasters.size());
}

vc_Collection<zel_PropertyObject> zel_Project::worldObjects()
{
    vc_Collection<zel_PropertyObject> result;
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i)
        ow_model::guardAccess(this, kProjectSetupUnit, __LINE__, [&] {
            if (ow_TypeMaster* master = pTypeMasters.relative(i))
                master->collectWorldObjects(result);
        });
    return result;
}
