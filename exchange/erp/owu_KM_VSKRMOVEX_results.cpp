// owu_KM_VSKRMOVEX: what the item run does around the exchange: the "Send to
// Movex" marks of the sent objects, the list of objects that ended in error,
// and the item numbers Movex returned, given to the objects' catalogue
// articles and reported to the catalogue selector library per catalogue.

#include "owu_KM_VSKRMOVEX.h"

#include "CatalogSelectorLibrary.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "win_codepage.h"
#include "zel_Article.h"
#include "zel_ErrorReport.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace owu_KM_VSKRMOVEX_results_cpp {

const char kUnit[] = "owu_KM_VSKRMOVEX";
const wchar_t kStateName[] = L"KMST_STATE";
const wchar_t kItemIdName[] = L"KMST_ITEMID";

// A property read from an object, given back when the holder goes.
class HeldProperty {
public:
    HeldProperty(zel_PropertyObject& owner, const wchar_t* name)
        : m_owner(owner), m_property(owner.getProperty(zel_UcString(name)))
    {}
    ~HeldProperty()
    {
        if (m_property)
            m_owner.deleteProperty(m_property);
    }
    HeldProperty(const HeldProperty&) = delete;
    HeldProperty& operator=(const HeldProperty&) = delete;

    explicit operator bool() const { return m_property != nullptr; }
    zel_Property* operator->() const { return m_property; }
    zel_Property* get() const { return m_property; }
    std::wstring value() const { return m_property ? std::wstring(m_property->value().asWChar()) : std::wstring(); }

private:
    zel_PropertyObject& m_owner;
    zel_Property* m_property;
};

// Text as it is after a trip through the ANSI code page: characters the code
// page lacks do not come back unchanged.
std::wstring throughAnsi(const std::wstring& text)
{
    return win::ansiToWide(win::wideToAnsi(text));
}

// The item number Movex returned per LOID: of the lines whose first pair
// holds the LOID, the first whose first item-number pair is not empty.
std::unordered_map<std::wstring, std::wstring> returnedNumbers(ErpRecordList& results)
{
    std::unordered_map<std::wstring, std::wstring> numbers;
    for (uint32_t r = 0; r < results.count(); ++r) {
        ErpRecord* record = results.at(r);
        if (!record || record->count() == 0 || !record->at(0))
            continue;
        const std::wstring loid = record->at(0)->value.wstr();
        if (numbers.count(loid))
            continue;
        for (uint32_t p = 0; p < record->count(); ++p) {
            const ErpPair* pair = record->at(p);
            if (!pair)
                continue;
            vc_String name = pair->field;
            if (name.toUpper() != kItemIdName)
                continue;
            const vc_String& number = pair->value;
            if (!number.isEmpty())
                numbers.emplace(loid, number.wstr());
            break;
        }
    }
    return numbers;
}

// The default database of the database layer switched to another one for
// the life of the holder.
class DefaultDatabase {
public:
    explicit DefaultDatabase(const vc_String& name) : m_database(theDatabase())
    {
        m_previous = m_database.defaultDatabaseName();
        if (!name.isEmpty() && name != m_previous)
            m_switched = m_database.setDefaultDatabase(name);
    }
    ~DefaultDatabase()
    {
        if (m_switched)
            m_database.setDefaultDatabase(m_previous);
    }
    DefaultDatabase(const DefaultDatabase&) = delete;
    DefaultDatabase& operator=(const DefaultDatabase&) = delete;

private:
    ow_Database& m_database;
    vc_String m_previous;
    bool m_switched = false;
};

// Links the object to a copy of its article that carries the number.
void relinkToNumberedCopy(zel_WorldObject& world, ow_Article& linked, zel_Property& numberProperty,
                          const std::wstring& number)
{
    ow_ArticleManager* manager = world.getArticleManager();
    if (!manager)
        return;
    DefaultDatabase inObjectsDatabase(world.databaseName());
    ow_Article copy(linked);
    copy.setValueSource(manager);
    numberProperty.setValue(number.c_str());
    copy.setProperty(&numberProperty, true);
    // The manager stores the copy, or hands back an equal article it holds,
    // so that objects given the same number share one article; the old
    // article stays as it was.
    world.setArticle(zel_Article(&copy, manager), false);
}

struct CatalogueGroup {
    vc_String catalogId;
    std::vector<zel_PropertyObject*> objects;
};

// Reports the item numbers of the group's objects that Movex answered
// without an error.
void reportGroup(const CatalogueGroup& group)
{
    vc_Collection<vc_String> ids;
    vc_Collection<vc_String> types;
    vc_Collection<vc_String> numbers;
    struct Lists {
        vc_Collection<vc_String>* lists[3];
        ~Lists()
        {
            for (vc_Collection<vc_String>* list : lists)
                list->clearAndDestroy();
        }
    } owned{{&ids, &types, &numbers}};
    for (zel_PropertyObject* object : group.objects) {
        try {
            HeldProperty number(*object, kItemIdName);
            if (number.value().empty())
                continue;
            HeldProperty state(*object, kStateName);
            if (!state || !state.value().empty())
                continue;
            HeldProperty guid(*object, L"CATALOG_GUID");
            if (!guid)
                continue;
            ids.append(new vc_String(guid.value()));
            types.append(new vc_String(object->type().asChar()));
            numbers.append(new vc_String(number.value()));
        } catch (...) {
            // An object that cannot be read is not reported; the others are.
        }
    }
    const CatalogSelectorUser user = CatalogSelectorUser::current();
    mfc_updateMovexItemId(group.catalogId.asWChar(), ids, types, user.rights1, user.rights2, user.name, user.uid,
                          *user.tokens, numbers);
}

}  // namespace owu_KM_VSKRMOVEX_results_cpp

void owu_KM_VSKRMOVEX::markSentObjects(vc_Collection<zel_PropertyObject>& objects)
{
    using namespace owu_KM_VSKRMOVEX_results_cpp;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        try {
            HeldProperty state(*object, kStateName);
            if (!state)
                continue;
            state->setValue(L"Send to Movex");
            object->setProperty(state.get(), true);
        } catch (...) {
            // An object that cannot be marked stays as it was; the next follows.
        }
    }
}

void owu_KM_VSKRMOVEX::collectErrorObjects(ErpRecordList& results, vc_Collection<zel_PropertyObject>& errorObjects)
{
    using namespace owu_KM_VSKRMOVEX_results_cpp;
    // The objects that still carry a state stay, in their order; one pass.
    vc_Collection<zel_PropertyObject> kept;
    for (uint32_t i = 0; i < errorObjects.count(); ++i) {
        zel_PropertyObject* object = errorObjects.at(i);
        bool stays = true;
        if (object) {
            try {
                HeldProperty state(*object, kStateName);
                stays = state && !state.value().empty();
            } catch (const PError& error) {
                reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2, kUnit,
                                          __LINE__);
            } catch (...) {
                reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, kUnit, __LINE__);
            }
        }
        if (stays)
            kept.append(object);
    }
    while (errorObjects.count() > 0)
        errorObjects.removeAt(errorObjects.count() - 1);
    errorObjects.appendAll(kept);

    std::unordered_set<zel_PropertyObject*> listed;
    for (uint32_t i = 0; i < errorObjects.count(); ++i)
        listed.insert(errorObjects.at(i));
    ow_Database& database = theDatabase();
    for (uint32_t r = 0; r < results.count(); ++r) {
        try {
            ErpRecord* record = results.at(r);
            const ErpPair* state = findPair(record, vc_String(kStateName));
            if (!state || state->value.isEmpty())
                continue;
            const ErpPair* loid = findPair(record, vc_String(L"P_loid"));
            if (!loid)
                continue;
            auto* object = dynamic_cast<zel_PropertyObject*>(database.objectFromLoid(zel_String(loid->value.asChar())));
            if (object && listed.insert(object).second)
                errorObjects.append(object);
        } catch (...) {
            // A line whose object cannot be found adds nothing.
        }
    }
}

void owu_KM_VSKRMOVEX::updateItemArticles(vc_Collection<zel_PropertyObject>& sent, ErpRecordList& results)
{
    using namespace owu_KM_VSKRMOVEX_results_cpp;
    const std::unordered_map<std::wstring, std::wstring> numbers = returnedNumbers(results);
    std::vector<CatalogueGroup> groups;
    std::unordered_map<std::wstring, size_t> groupOf;

    for (uint32_t i = 0; i < sent.count(); ++i) {
        zel_PropertyObject* object = sent.at(i);
        auto* world = dynamic_cast<zel_WorldObject*>(object);
        if (!world)
            continue;
        try {
            std::wstring catalogId;
            std::wstring loid;
            {
                HeldProperty catalog(*object, L"CATALOG_ID");
                if (!catalog)
                    continue;
                catalogId = throughAnsi(catalog.value());
                HeldProperty loidProperty(*object, L"P_loid");
                if (!loidProperty)
                    continue;
                loid = loidProperty.value();
            }
            if (!world->hasArticle())
                continue;
            std::unique_ptr<zel_Article, int (*)(zel_Article*)> handle(world->getArticle(),
                                                                       &zel_WorldObject::deleteArticle);
            ow_Article* linked = handle ? handle->article() : nullptr;
            if (!linked)
                continue;
            HeldProperty number(*linked, kItemIdName);
            if (!number)
                continue;
            const auto found = numbers.find(loid);
            const std::wstring returned = found == numbers.end() ? std::wstring() : found->second;
            // No number back is no new number: the article keeps the one it has.
            if (returned.empty() || win::wideToAnsi(returned) == win::wideToAnsi(number.value()))
                continue;
            relinkToNumberedCopy(*world, *linked, *number.get(), throughAnsi(returned));

            const auto [at, added] = groupOf.emplace(catalogId, groups.size());
            if (added)
                groups.push_back({vc_String(catalogId), {}});
            groups[at->second].objects.push_back(object);
        } catch (...) {
            // An object that cannot be handled keeps its article; the next follows.
        }
    }

    for (const CatalogueGroup& group : groups) {
        try {
            reportGroup(group);
        } catch (...) {
            // The next catalogue goes on.
        }
    }
}
