// ow_NamedContainer and ow_LogiContainer: the contained objects, the done
// container and progress of task containers, the network entry, and the
// error entries of a check result.
//
// Adding many objects is linear: what the container holds is looked up in a
// set of LOIDs built once per call, not by a walk per object.

#include "ow_LogiContainer.h"
#include "ow_NamedContainer.h"

#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_ErrorReport.h"
#include "zel_ListProperty.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

const char kContainerUnit[] = "ownamedcontainer";
const char kLogiUnit[] = "owLogiContainer";

odb::Loid loidOfObject(const PObject* object)
{
    return object != nullptr ? object->getloid() : 0;
}

// The contained object at the position; null when it cannot be read.
zel_PropertyObject* readAt(LinkVstr<zel_PropertyObject>& links, std::size_t i)
{
    try {
        return links[i].get();
    } catch (...) {
        return nullptr;
    }
}

bool isContainer(const zel_PropertyObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<ow_NamedContainer>::Pointer(), 1);
}

}  // namespace

bool ow_NamedContainer::isTaskContainer() const
{
    return type() == zel_String("CTN-TASK");
}

void ow_NamedContainer::rememberIfTask()
{
    if (isTaskContainer())
        theDatabase().rememberContainer(this);
}

void ow_NamedContainer::addObject(zel_PropertyObject* object)
{
    if (object == nullptr || !prepareChange())
        return;
    pObjects.add(object);
    updateProgress();
    rememberIfTask();
}

void ow_NamedContainer::addObjects(vc_Collection<zel_PropertyObject>& objects)
{
    std::unordered_set<odb::Loid> held;
    {
        vc_Collection<zel_PropertyObject> contained;
        collectObjects(contained);
        held.reserve(contained.count());
        for (std::uint32_t i = 0; i < contained.count(); ++i)
            held.insert(loidOfObject(contained.at(i)));
    }
    for (std::uint32_t i = objects.count(); i-- > 0;) {
        const odb::Loid loid = loidOfObject(objects.at(i));
        if (loid == 0 || held.count(loid) != 0)
            objects.removeAt(i);
    }
    if (objects.count() == 0 || !prepareChange())
        return;
    std::uint32_t added = 0;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        try {
            pObjects.add(object);
            zel_UpdateManager::instance()->linkAdded(this, object, ow_LinkKind::STRUCTURE);
            ++added;
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, this, 0, kContainerUnit,
                                      __LINE__);
        } catch (...) {
            reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), this, 0, kContainerUnit, __LINE__);
        }
    }
    updateProgress();
    if (added > 0)
        rememberIfTask();
}

void ow_NamedContainer::removeObject(zel_PropertyObject* object)
{
    if (!prepareChange())
        return;
    const odb::Loid loid = loidOfObject(object);
    for (std::size_t i = pObjects.size(); i-- > 0;) {
        if (loid == 0 || pObjects[i].loid() != loid)
            continue;
        pObjects.remove_at(i);
        zel_UpdateManager::instance()->linkRemoved(this, object, ow_LinkKind::STRUCTURE);
        updateProgress();
        rememberIfTask();
    }
    if (pObjects.size() == 0) {
        // The project's view of its containers changed.
        if (zel_PropertyObject* current = ow_GlobalContext::instance().currentProject())
            theDatabase().rememberObject(current, true);
    }
}

void ow_NamedContainer::clearObjects()
{
    deleteDoneContainer();
    if (!prepareChange())
        return;
    for (std::size_t i = pObjects.size(); i-- > 0;)
        pObjects.remove_at(i);
}

void ow_NamedContainer::deleteAllObjects()
{
    if (!prepareChange())
        return;
    for (std::size_t i = 0; i < pObjects.size(); ++i) {
        try {
            if (zel_PropertyObject* object = pObjects[i].get())
                static_cast<PObject*>(object)->deleteobj();
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"ERROR_IN_CATCH"), e, this, 0, kContainerUnit, __LINE__);
        } catch (...) {
            reportObjectError(vc_String(L"ERROR_IN_CATCH"), this, 0, kContainerUnit, __LINE__);
        }
    }
    pObjects.set_size_bytes(0);
}

void ow_NamedContainer::collectObjects(vc_Collection<zel_PropertyObject>& objects)
{
    ow_Database& db = theDatabase();
    const bool task = isTaskContainer();
    for (std::size_t i = 0; i < pObjects.size(); ++i) {
        zel_PropertyObject* object = readAt(pObjects, i);
        if (object == nullptr || !db.isValidObject(object, false))
            continue;
        if (task && isContainer(object))
            continue;
        objects.append(object);
    }
}

zel_PropertyObject* ow_NamedContainer::project()
{
    ow_Database& db = theDatabase();
    for (std::size_t i = 0; i < pObjects.size(); ++i) {
        zel_PropertyObject* object = readAt(pObjects, i);
        if (object == nullptr || !db.isValidObject(object, false))
            continue;
        try {
            if (zel_PropertyObject* found = object->project())
                return found;
        } catch (...) {
            // An object that cannot tell is passed over.
        }
    }
    return nullptr;
}

bool ow_NamedContainer::belongsToProject(bool emptyCounts, zel_PropertyObject* wanted)
{
    if (wanted == nullptr)
        wanted = ow_GlobalContext::instance().currentProject();
    if (wanted == nullptr)
        return false;
    ow_Database& db = theDatabase();
    for (std::size_t i = 0; i < pObjects.size(); ++i) {
        zel_PropertyObject* object = readAt(pObjects, i);
        if (object == nullptr || !db.isValidObject(object, false))
            continue;
        try {
            if (object->project() == wanted)
                return true;
        } catch (...) {
        }
    }
    return emptyCounts && pObjects.size() == 0;
}

ow_NamedContainer* ow_NamedContainer::subContainer(const char* wantedType)
{
    if (!isTaskContainer())
        return nullptr;
    for (std::size_t i = 0; i < pObjects.size(); ++i) {
        zel_PropertyObject* object = readAt(pObjects, i);
        if (isContainer(object) && object->type() == zel_String(wantedType))
            return static_cast<ow_NamedContainer*>(object);
    }
    if (!prepareChange())
        return nullptr;
    auto* made = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer();
    made->setType(wantedType);
    pObjects.add(made);
    return made;
}

void ow_NamedContainer::setObjectsDone(const vc_Collection<zel_PropertyObject>& objects, bool done)
{
    if (!isTaskContainer())
        return;
    std::unordered_set<odb::Loid> chosen;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        chosen.insert(loidOfObject(objects.at(i)));
    const auto marked = [&](zel_PropertyObject* object) {
        return object != nullptr && !isContainer(object) &&
               object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer(), 1) &&
               chosen.count(loidOfObject(object)) != 0;
    };
    if (done) {
        vc_Collection<zel_PropertyObject> toMark;
        vc_Collection<zel_PropertyObject> contained;
        collectObjects(contained);
        for (std::uint32_t i = 0; i < contained.count(); ++i)
            if (marked(contained.at(i)))
                toMark.append(contained.at(i));
        if (toMark.count() > 0)
            if (ow_NamedContainer* doneContainer = subContainer("CTN-DONE"))
                doneContainer->addObjects(toMark);
    } else if (ow_NamedContainer* doneContainer = subContainer("CTN-DONE")) {
        vc_Collection<zel_PropertyObject> held;
        doneContainer->collectObjects(held);
        for (std::uint32_t i = 0; i < held.count(); ++i)
            if (marked(held.at(i)))
                doneContainer->removeObject(held.at(i));
    }
    updateProgress();
}

void ow_NamedContainer::deleteDoneContainer()
{
    if (!isTaskContainer() || !prepareChange())
        return;
    for (std::size_t i = 0; i < pObjects.size(); ++i) {
        try {
            zel_PropertyObject* object = pObjects[i].get();
            if (!isContainer(object) || object->type() != zel_String("CTN-DONE"))
                continue;
            pObjects.remove_at(i);
            static_cast<PObject*>(object)->deleteobj();
            return;
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"ERROR_IN_CATCH"), e, this, 0, kContainerUnit, __LINE__);
        } catch (...) {
            reportObjectError(vc_String(L"ERROR_IN_CATCH"), this, 0, kContainerUnit, __LINE__);
        }
    }
}

void ow_NamedContainer::updateProgress()
{
    if (!isTaskContainer())
        return;
    vc_Collection<zel_PropertyObject> all;
    collectObjects(all);
    if (all.count() == 0)
        return;
    std::size_t done = 0;
    if (ow_NamedContainer* doneContainer = subContainer("CTN-DONE"))
        done = doneContainer->pObjects.size();
    zel_OwnedProperty progress(this, zel_UcString(L"TASK_PROGRESS"));
    if (!progress)
        return;
    const std::wstring text = std::to_wstring(done) + L"/" + std::to_wstring(all.count());
    progress->setValue(text.c_str());
    setProperty(progress.get(), true);
}

bool ow_NamedContainer::isReadOnly()
{
    if (!isTaskContainer())
        return zel_PropertyObject::isReadOnly();
    // The task container administrator, and an administrator (whose rights
    // let every access check pass), are held by the base rule alone.
    ow_UserManager* users = ow_UserManager::instance();
    if (users->isTaskContainerAdmin() || users->isAdministrator())
        return zel_PropertyObject::isReadOnly();
    const std::wstring own = name().asWChar();
    const std::wstring uid = users->currentUserUid() != nullptr ? users->currentUserUid() : L"";
    if (!uid.empty() && own == L"U:" + uid)
        return false;
    const auto named = [&](const wchar_t* prefix, vc_TokenString& words) {
        for (int i = 0; i < words.wordNumber(); ++i) {
            const std::wstring word = words.word(i).wstr();
            if (!word.empty() && own == prefix + word)
                return true;
        }
        return false;
    };
    if (named(L"G:", users->selectorTokens()) || named(L"R:", users->projectRoleNames()))
        return false;
    return true;
}

std::wstring ow_NamedContainer::ownerId() const
{
    // The word at index 1 of the name split at ":".
    const std::wstring own = name().asWChar();
    const std::size_t first = own.find(L':');
    if (first == std::wstring::npos)
        return std::wstring();
    const std::size_t second = own.find(L':', first + 1);
    return own.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
}

std::wstring ow_NamedContainer::ownerName() const
{
    const std::wstring own = name().asWChar();
    ow_UserManager* users = ow_UserManager::instance();
    if (own.rfind(L"U:", 0) == 0)
        return users->userNameOfUid(vc_String(ownerId())).wstr();
    if (own.rfind(L"G:", 0) == 0)
        return users->groupNameOfUid(vc_String(ownerId())).wstr();
    if (own.rfind(L"R:", 0) == 0)
        return own.substr(2);
    return own;
}

zel_Property* ow_NamedContainer::getProperty(const zel_UcString& wanted)
{
    const std::string key = vc_String(wanted.asWChar()).asChar();
    const auto made = [&](const std::wstring& text) {
        auto* value = new zel_Property(key.c_str(), text.c_str(), this);
        value->setReadOnly(true);
        return value;
    };
    if (key == "P_objectcount")
        return made(std::to_wstring(pObjects.size()));
    if (key == "P_projectname") {
        zel_PropertyObject* found = project();
        return made(found != nullptr ? std::wstring(found->name().asWChar()) : std::wstring());
    }
    if (key == "P_containerdbname") {
        auto* owner = dynamic_cast<zel_Project*>(project());
        return made(owner != nullptr ? std::wstring(vc_String(owner->getRootDatabaseName().asChar()).wstr())
                                     : std::wstring());
    }
    if (key == "P_ownerid")
        return made(ownerId());
    if (key == "P_ownername")
        return made(ownerName());
    if (key.rfind("P_tcobjects", 0) == 0 && (key.size() == 11 || key[11] == '.'))
        return listOfObjects(key.size() > 12 ? key.substr(12) : std::string());
    return zel_PropertyObject::getProperty(wanted);
}

zel_Property* ow_NamedContainer::listOfObjects(const std::string& selector)
{
    auto* value = new zel_ListProperty(zel_String("P_tcobjects"), L"", this);
    value->setOwnsElements(false);
    value->setReadOnly(true);
    vc_Collection<zel_PropertyObject> chosen;
    if (selector == "ALL") {
        collectObjects(chosen);
    } else if (selector == "DONE" || selector == "NOTDONE") {
        vc_Collection<zel_PropertyObject> done;
        if (ow_NamedContainer* sub = subContainer("CTN-DONE"))
            sub->collectObjects(done);
        if (selector == "DONE") {
            for (std::uint32_t i = 0; i < done.count(); ++i)
                chosen.append(done.at(i));
        } else {
            std::unordered_set<odb::Loid> doneLoids;
            for (std::uint32_t i = 0; i < done.count(); ++i)
                doneLoids.insert(loidOfObject(done.at(i)));
            vc_Collection<zel_PropertyObject> all;
            collectObjects(all);
            for (std::uint32_t i = 0; i < all.count(); ++i)
                if (doneLoids.count(loidOfObject(all.at(i))) == 0)
                    chosen.append(all.at(i));
        }
    }
    value->setValueList(chosen);
    return value;
}

void ow_NamedContainer::setName(const zel_UcString& newName)
{
    const bool changed = std::wstring(name().asWChar()) != newName.asWChar();
    zel_PropertyObject::setName(newName);
    if (changed)
        rememberIfTask();
}

const zel_UcString& ow_NamedContainer::name() const
{
    return zel_PropertyObject::name();
}

int ow_NamedContainer::setProperty(zel_Property* value, bool recalculate)
{
    const int result = zel_PropertyObject::setProperty(value, recalculate);
    if (result == 0 || result == 2)
        rememberIfTask();
    return result;
}

void ow_NamedContainer::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int,
                                          const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    ow_Database& db = theDatabase();
    const bool filtered = listA.count() != 0 || listB.count() != 0;
    for (std::size_t i = 0; i < pObjects.size();) {
        zel_PropertyObject* object = nullptr;
        try {
            object = pObjects[i].get();
        } catch (const PError&) {
            if (prepareChange()) {
                pObjects.remove_at(i);
                continue;
            }
            ++i;
            continue;
        } catch (...) {
            ++i;
            continue;
        }
        ++i;
        try {
            if (object == nullptr || !db.isValidObject(object, false) ||
                !object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer(), 1))
                continue;
            if (filtered) {
                const o_2b number = object->typeNumber();
                if (listA.indexOf(number) < 0 && listB.indexOf(number) < 0)
                    continue;
            }
            result.append(object);
        } catch (...) {
        }
    }
}

void ow_NamedContainer::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    zel_PropertyObject::getProperties(values, flags);
    if ((flags & 4) == 0)
        return;
    for (const char* pseudo : {"P_objectcount", "P_projectname", "P_containerdbname", "P_ownerid", "P_ownername"})
        values.append(new zel_Property(pseudo, L"", this));
}

ow_DbNetwork* ow_NamedContainer::databaseEntry()
{
    ow_Database& db = theDatabase();
    if (db.systemDbName().isEmpty() || !db.isConnected(db.systemDbName()))
        return nullptr;
    const zel_String key = db.loidText(this);
    PLinkVstr entries;
    try {
        ow_DirtyHelper guard;
        entries = PClassObject<ow_DbNetwork>::Pointer()->select(
            db.systemDbName().asAsciiChar(), 0,
            PPredicate(PAttribute("ow_DbNetwork::pLoid.zel_String::pStr") == PBuffer(key.asChar())));
    } catch (const PError& e) {
        reportObjectDatabaseError(vc_String(L"ERROR_IN_CATCH"), e, this, 0, kContainerUnit, __LINE__);
        return nullptr;
    }
    if (entries.size() == 0)
        return nullptr;
    const vc_String own = databaseName();
    ow_DbNetwork* match = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* entry = static_cast<ow_DbNetwork*>(entries[i].get());
        try {
            ow_DbNetwork* database = ow_DbNetwork::databaseEntryAbove(entry);
            if (database != nullptr && vc_String(database->name().asWChar()) == own)
                match = entry;
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, this, 0, kContainerUnit,
                                      __LINE__);
        }
    }
    return match != nullptr ? match : static_cast<ow_DbNetwork*>(entries[0].get());
}

// --- the logistic container ---------------------------------------------------------------------------

zel_PropertyObject* ow_LogiContainer::checkObject() const
{
    return m_pCheckObject.get();
}

void ow_LogiContainer::setCheckObject(zel_PropertyObject* object)
{
    if (!prepareChange())
        return;
    m_pCheckObject = object;
}

bool ow_LogiContainer::isCheckObjectInCurrentProject()
{
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (current == nullptr)
        return false;
    zel_PropertyObject* check = checkObject();
    return check != nullptr && check->project() == current;
}

void ow_LogiContainer::addError(zel_TokenString* entry)
{
    if (entry != nullptr)
        m_pTokErrorList.add(entry);
}

void ow_LogiContainer::collectErrors(vc_Collection<zel_TokenString>& entries)
{
    for (std::size_t i = 0; i < m_pTokErrorList.size(); ++i) {
        try {
            if (zel_TokenString* entry = m_pTokErrorList[i].get())
                entries.append(entry);
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, this, 0, kLogiUnit,
                                      __LINE__);
        }
    }
}

void ow_LogiContainer::clearErrors()
{
    if (!prepareChange())
        return;
    for (std::size_t i = m_pTokErrorList.size(); i-- > 0;) {
        try {
            if (zel_TokenString* entry = m_pTokErrorList[i].get())
                static_cast<PObject*>(entry)->deleteobj();
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"ERROR_IN_CATCH"), e, this, 0, kLogiUnit, __LINE__);
        }
    }
    m_pTokErrorList.set_size_bytes(0);
}

void ow_LogiContainer::dropErrorEntries()
{
    for (std::size_t i = m_pTokErrorList.size(); i-- > 0;) {
        try {
            if (zel_TokenString* entry = m_pTokErrorList[i].get())
                static_cast<PObject*>(entry)->deleteobj();
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, this, 0, kLogiUnit,
                                      __LINE__);
        } catch (...) {
            reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), this, 0, kLogiUnit, __LINE__);
        }
    }
    m_pTokErrorList.set_size_bytes(0);
}
