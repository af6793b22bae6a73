#include "giu_UserCopy.h"
#include "giu_PopupCommands_frame.h"

#include "CatalogSelectorLibrary.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <atomic>
#include <string>
#include <vector>

namespace giu_UserCopy_cpp {

std::atomic<giu_UserCatalog*> g_catalog{nullptr};

// The default database for the time of a scope, as the link objects are
// made and linked in the project's database.
class DefaultDatabase {
public:
    explicit DefaultDatabase(const vc_String& name)
    {
        m_db = &theDatabase();
        m_previous = m_db->defaultDatabaseName();
        m_db->setDefaultDatabase(name);
    }
    ~DefaultDatabase()
    {
        if (m_db != nullptr && !m_previous.isEmpty())
            m_db->setDefaultDatabase(m_previous);
    }
    DefaultDatabase(const DefaultDatabase&) = delete;
    DefaultDatabase& operator=(const DefaultDatabase&) = delete;

private:
    ow_Database* m_db = nullptr;
    vc_String m_previous;
};

void reportCannotCreate(const vc_String& database)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->reportFormatted(L"%s %s", zel_LangInterface::langStr(vc_String(L"ERROR_CANNOTCREATEUSERREF")).asWChar(),
                                database.asWChar());
}

}  // namespace giu_UserCopy_cpp

void giu_UserCatalog::install(giu_UserCatalog* catalog)
{
    giu_UserCopy_cpp::g_catalog.store(catalog);
}

giu_UserCatalog* giu_UserCatalog::installed()
{
    return giu_UserCopy_cpp::g_catalog.load();
}

int giu_UserCopy::indexOfType(const Objects& objects, const char* type, int start)
{
    for (std::uint32_t i = start < 0 ? 0u : static_cast<std::uint32_t>(start); i < objects.count(); ++i)
        if (typeIs(objects.at(i), type))
            return static_cast<int>(i);
    return -1;
}

giu_UserCopy::Objects giu_UserCopy::filterByType(const Objects& objects, const char* type)
{
    Objects result;
    for (int i = indexOfType(objects, type, 0); i >= 0; i = indexOfType(objects, type, i + 1))
        result.append(objects.at(static_cast<std::uint32_t>(i)));
    return result;
}

vc_String giu_UserCopy::userKey(zel_PropertyObject* object)
{
    if (object == nullptr)
        return vc_String();
    if (auto* user = dynamic_cast<ow_User*>(object))
        return user->uid();
    if (typeIs(object, "VCS-ULNK") || typeIs(object, "VCS-UGRP")) {
        vc_String uid = object->getPropertyValue(L"P_uid");
        if (uid.isEmpty()) {
            uid = object->getPropertyValue(L"P_name");
            object->setPropertyText(vc_String(L"P_uid"), uid, false);
            if (zel_OwnedProperty value{object, zel_UcString(L"P_uid")}) {
                ow_GlobalContext::instance().ensurePropertyFormat(value.get());
            }
        }
        return uid;
    }
    return object->getPropertyValue(L"P_name");
}

zel_PropertyObject* giu_UserCopy::findByKey(const Objects& objects, zel_PropertyObject* object)
{
    const vc_String key = userKey(object);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (userKey(objects.at(i)).wstr() == key.wstr())
            return objects.at(i);
    return nullptr;
}

zel_PropertyObject* giu_UserCopy::findByName(const Objects& objects, const vc_String& name)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i) != nullptr && objects.at(i)->getPropertyValue(L"P_name").wstr() == name.wstr())
            return objects.at(i);
    return nullptr;
}

void giu_UserCopy::removePresent(Objects& list, const Objects& present)
{
    std::vector<std::wstring> keys;
    for (std::uint32_t i = 0; i < present.count(); ++i)
        keys.push_back(userKey(present.at(i)).wstr());
    Objects kept;
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        const std::wstring key = userKey(list.at(i)).wstr();
        bool found = false;
        for (const std::wstring& k : keys)
            found = found || k == key;
        if (!found)
            kept.append(list.at(i));
    }
    list = kept;
}

void giu_UserCopy::removeLinked(Objects& list, const Objects& linked)
{
    for (std::uint32_t i = 0; i < linked.count(); ++i)
        if (zel_PropertyObject* match = findByKey(list, linked.at(i)))
            list.remove(match);
}

zel_PropertyObject* giu_UserCopy::createReference(zel_PropertyObject* source, const vc_String& database,
                                                  const char* type)
{
    if (source == nullptr)
        return nullptr;
    // One reference of many: the copy as a whole says what went wrong.
    zel_ObjectManager* objects = giu_sessionObjectManager(true);
    if (objects == nullptr)
        return nullptr;
    zel_WorldObject* link = nullptr;
    {
        giu_UserCopy_cpp::DefaultDatabase inProject(database);
        link = objects->createObject(zel_UcString(type).asWChar());
    }
    if (link == nullptr)
        return nullptr;
    link->setName(zel_UcString(source->getPropertyValue(L"P_name").asWChar()));

    vc_String uid;
    if (auto* user = dynamic_cast<ow_User*>(source)) {
        uid = user->uid();
    } else if (typeIs(source, "VCS-UGRP")) {
        ow_GlobalContext::instance().uidOf(source, uid);
        link->setPropertyText(vc_String(L"P_isgroupref"), vc_String(L"1"), false);
    }

    vc_Collection<zel_Property> values;
    source->getProperties(values, 8);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        const std::string name = value->name().asChar();
        if (zel_OwnedProperty own{link, zel_UcString(name.c_str())}) {
            own.reset();
            zel_Property copy(zel_String(name.c_str()), value->value(), link);
            link->setProperty(&copy, false);
        } else if (name == "P_uid") {
            link->setPropertyText(vc_String(L"P_uid"), uid, false);
            if (zel_OwnedProperty added{link, zel_UcString(L"P_uid")}) {
                ow_GlobalContext::instance().ensurePropertyFormat(added.get());
            }
        }
    }
    source->deletePropertyList(values);
    return link;
}

void giu_UserCopy::addReferences(const Objects& list, zel_PropertyObject* target, zel_PropertyObject* project,
                                 const vc_String& database, const char* type)
{
    if (target == nullptr)
        return;
    const bool userLinks = std::string(type) == "VCS-ULNK";
    Objects existing;
    if (userLinks && project != nullptr)
        project->collectSubObjectsBySpec(existing, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-ULNK", ";"),
                                         zel_TokenString("", ";"));
    // A group is linked only by a link marked as a group's: a plain user
    // link that happens to carry the group's uid is not the group's link.
    Objects groupLinks;
    for (std::uint32_t i = 0; i < existing.count(); ++i)
        if (existing.at(i)->getPropertyValue(L"P_isgroupref").wstr() == L"1")
            groupLinks.append(existing.at(i));
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* link = nullptr;
        if (userLinks)
            link = findByKey(typeIs(list.at(i), "VCS-UGRP") ? groupLinks : existing, list.at(i));
        if (link != nullptr) {
            giu_UserCopy_cpp::DefaultDatabase inProject(database);
            if (target->prepareChange())
                target->addSubObject(link, ow_LinkKind::STRUCTURE);
            continue;
        }
        link = createReference(list.at(i), database, type);
        if (link == nullptr) {
            giu_UserCopy_cpp::reportCannotCreate(database);
            continue;
        }
        if (target->prepareChange())
            target->addSubObject(link, ow_LinkKind::STRUCTURE);
    }
}

int giu_UserCopy::copyUsersToCatalog(const Objects& selection)
{
    const Objects users = filterByType(selection, "VCS-USER");
    vc_Collection<vc_String> keys;
    for (std::uint32_t i = 0; i < users.count(); ++i)
        keys.append(new vc_String(userKey(users.at(i))));
    const CatalogSelectorUser user = CatalogSelectorUser::current();
    if (giu_UserCatalog* catalog = giu_UserCatalog::installed()) {
        static const vc_TokenString noTokens;
        catalog->selector_AddUser(keys, user.name, user.uid, user.tokens != nullptr ? *user.tokens : noTokens,
                                  user.rights1, user.rights2);
    } else if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
        // No catalogue of this installation keeps users: the user is told.
        errors->showText(zel_LangInterface::langStr(vc_String(L"INFO_NO_USER_CATALOGUE")).wstr().c_str());
    }
    for (std::uint32_t i = 0; i < keys.count(); ++i)
        delete keys.at(i);
    return 1;
}
