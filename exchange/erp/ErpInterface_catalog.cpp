// ErpInterface: the catalogue steps of the ERP run. Before the request is
// written, objects whose catalogue entry changed since their article was taken
// leave the selection; after the results are read, the article values the ERP
// system returned go into the catalogue entries (through the catalogue
// selector library) and each object is linked to a shared article that
// carries them.

#include "ErpInterface.h"

#include "CatalogSelectorLibrary.h"
#include "ErpLineTable.h"
#include "owu_CvcUtil.h"

#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_Article.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// One object to update: its catalogue key and stamp, and the rows (name and value, as the selector library
// reads them) that the ERP system returned.
struct Object2Update {
    zel_PropertyObject* object = nullptr;
    vc_String key;
    vc_String stamp;
    vc_ObjectCollection<vc_TokenString> rows;
};

// The objects of one catalogue, in the order met.
struct CatalogObjects2Update {
    vc_String catalogId;
    vc_ObjectCollection<Object2Update> objects;
};

// The article's value of the name; false when it has no such property.
bool articleValue(zel_Article& article, const wchar_t* name, std::wstring& value)
{
    zel_Property* property = article.getProperty(zel_UcString(name));
    if (!property)
        return false;
    value = property->value().asWChar();
    article.deleteProperty(property);
    return true;
}

void showLanguageMessage(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

bool isReturnedValue(const std::wstring& value)
{
    return !value.empty() && value != L"---" && value != L"999999999";
}

// The object to update for one object of a result line; null when it takes no part.
std::unique_ptr<Object2Update> collectObject(zel_PropertyObject* object, const vc_TokenString& properties,
                                             ErpRecord& line, std::wstring& catalogId)
{
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    if (!world)
        return nullptr;
    std::unique_ptr<zel_Article, int (*)(zel_Article*)> article(world->getArticle(), &zel_WorldObject::deleteArticle);
    if (!article)
        return nullptr;
    if (!articleValue(*article, L"CATALOG_ID", catalogId) || catalogId.empty())
        return nullptr;
    auto update = std::make_unique<Object2Update>();
    update->object = object;
    std::wstring stamp;
    articleValue(*article, L"CATALOG_TIMESTAMP", stamp);
    std::wstring configGuid;
    std::wstring guid;
    const bool hasConfigGuid = articleValue(*article, L"CFGGUID", configGuid);
    const bool hasGuid = articleValue(*article, L"CATALOG_GUID", guid);
    if (hasConfigGuid) {
        update->key = vc_String(L"CFGGUID=" + configGuid);
        if (hasGuid)
            stamp += L"=" + guid;
    }
    if (configGuid.empty()) {
        std::wstring configKey;
        if (articleValue(*article, L"CFGKEY", configKey) && configKey.find(L'(') != std::wstring::npos)
            return nullptr;
        if (guid.empty()) {
            showLanguageMessage(L"ERPCATUPDERR_NOCCC");
            return nullptr;
        }
        update->key = vc_String(L"CATALOG_GUID=" + guid);
    }
    update->stamp = vc_String(stamp);
    for (uint32_t e = 1; e < line.count(); ++e) {
        const ErpPair* pair = line.at(e);
        if (!pair)
            continue;
        if (properties.hasWord(pair->field) && isReturnedValue(pair->value.wstr()))
            update->rows.append(ErpLineTable::peerEntry({pair->field, pair->value}));
    }
    if (update->rows.count() == 0)
        return nullptr;
    return update;
}

// Gives the object an article with the returned values; nothing when none differs.
void relinkObject(Object2Update& update, const vc_TokenString* newStamp)
{
    auto* world = dynamic_cast<zel_WorldObject*>(update.object);
    if (!world)
        return;
    std::unique_ptr<zel_Article, int (*)(zel_Article*)> handle(world->getArticle(), &zel_WorldObject::deleteArticle);
    ow_Article* stored = handle ? handle->article() : nullptr;
    ow_ArticleManager* manager = world->getArticleManager();
    if (!stored || !manager)
        return;
    ow_Article copy(*stored);
    copy.setValueSource(manager);
    bool changed = false;
    for (uint32_t r = 0; r < update.rows.count(); ++r) {
        const vc_TokenString* row = update.rows.at(r);
        if (!row)
            continue;
        const zel_OwnedProperty property(stored, zel_UcString(row->word(0).asWChar()));
        if (!property)
            continue;
        const vc_String value = row->word(1);
        if (value.wstr() != property->value().asWChar()) {
            property->setValue(value.asWChar());
            copy.setProperty(property.get(), false);
            changed = true;
        }
    }
    if (!changed)
        return;
    if (newStamp && !newStamp->wstr().empty()) {
        if (zel_OwnedProperty stamp{&copy, zel_UcString(L"CATALOG_TIMESTAMP")}) {
            stamp->setValue(newStamp->word(0).asWChar());
            copy.setProperty(stamp.get(), false);
        }
    }
    ow_Article* shared = manager->getSharedArticle(&copy);
    if (!shared)
        return;
    // Relinking takes the old article's graphic entries away with it; the object's own list of them stays.
    const vc_String graphicEntries = world->getPropertyValue(L"P_articlegraphicentries");
    world->setPropertyValue(vc_String(L"P_articlegraphicentries"), L"");
    world->setArticle(zel_Article(shared, manager), false);
    world->setPropertyValue(vc_String(L"P_articlegraphicentries"), graphicEntries.asWChar());
}

void updateCatalogue(CatalogObjects2Update& catalogue)
{
    vc_Collection<vc_String> keys;
    vc_Collection<vc_String> types;
    vc_Collection<vc_Collection<vc_TokenString>> rows;
    vc_ObjectCollection<vc_TokenString> stamps;
    struct Lists {
        vc_Collection<vc_String>& keys;
        vc_Collection<vc_String>& types;
        ~Lists()
        {
            keys.clearAndDestroy();
            types.clearAndDestroy();
        }
    } owned{keys, types};
    for (uint32_t i = 0; i < catalogue.objects.count(); ++i) {
        Object2Update* update = catalogue.objects.at(i);
        keys.append(new vc_String(update->key));
        types.append(new vc_String(update->object->type().asChar()));
        rows.append(&update->rows);
        stamps.append(new vc_TokenString(update->stamp, vc_String(L"=")));
    }
    const CatalogSelectorUser user = CatalogSelectorUser::current();
    const int result = mfc_UpdateCatalogObjects(catalogue.catalogId.asWChar(), keys, types, rows, user.rights1,
                                                user.rights2, user.name, user.uid, *user.tokens, stamps);
    const struct {
        int bit;
        const wchar_t* key;
    } messages[] = {{1, L"ERPCATUPDERR_OBJNOTFOUND"},
                    {2, L"ERPCATUPDERR_CFGNOTFOUND"},
                    {4, L"ERPCATUPDERR_CFGWITHOUTCONFIGOBJ"},
                    {8, L"ERPCATUPDERR_OTHERTIMESTAMP"}};
    for (const auto& message : messages)
        if (result & message.bit)
            showLanguageMessage(message.key);
    for (uint32_t i = 0; i < catalogue.objects.count(); ++i) {
        try {
            relinkObject(*catalogue.objects.at(i), stamps.at(i));
        } catch (...) {
            // A database error on one object leaves it as it was; the others go on.
        }
    }
}

}  // namespace

void ErpInterface::removeOutdatedCatalogObjects(vc_Collection<zel_PropertyObject>& selected,
                                                vc_Collection<zel_PropertyObject>& ignored)
{
    vc_Collection<zel_PropertyObject> candidates;
    {
        std::unordered_set<zel_PropertyObject*> seen;
        for (uint32_t i = 0; i < selected.count(); ++i) {
            zel_PropertyObject* object = selected.at(i);
            auto* world = dynamic_cast<zel_WorldObject*>(object);
            if (world && seen.insert(object).second && world->hasArticle())
                candidates.append(object);
        }
    }
    owu_CvcUtil cvc;
    cvc.addObjects(candidates);
    cvc.selectCheckedObjects(candidates);

    std::unordered_set<zel_PropertyObject*> outdated;
    std::unordered_set<zel_PropertyObject*> alreadyIgnored;
    for (uint32_t i = 0; i < ignored.count(); ++i)
        alreadyIgnored.insert(ignored.at(i));
    auto ignore = [&](zel_PropertyObject* object) {
        outdated.insert(object);
        if (alreadyIgnored.insert(object).second)
            ignored.append(object);
    };

    for (uint32_t i = candidates.count(); i-- > 0;) {
        zel_PropertyObject* object = candidates.at(i);
        const vc_String status = object->getPropertyValue(L"OBJECT_STATUS");
        if (status == L"NOT_ACTUAL") {
            ignore(object);
            candidates.removeAt(i);
        } else if (status == L"MANUAL_OK") {
            candidates.removeAt(i);
        }
    }

    vc_Collection<CatalogObjects> groups;
    struct Groups {
        vc_Collection<CatalogObjects>& list;
        ~Groups() { list.clearAndDestroy(); }
    } ownedGroups{groups};
    cvc.groupByCatalog(candidates, groups);
    for (uint32_t g = 0; g < groups.count(); ++g) {
        CatalogObjects* group = groups.at(g);
        vc_ObjectCollection<vc_String> stamps;
        const int result = cvc.catalogTimeStamps(*group, stamps);
        for (uint32_t i = group->objects.count(); i-- > 0;) {
            zel_PropertyObject* object = group->objects.at(i);
            const vc_String* stamp = i < stamps.count() ? stamps.at(i) : nullptr;
            if (cvc.catalogStatus(object, stamp, result) == L"NOT_ACTUAL")
                ignore(object);
        }
    }

    if (outdated.empty())
        return;
    // One pass keeps the order of what stays.
    vc_Collection<zel_PropertyObject> kept;
    for (uint32_t i = 0; i < selected.count(); ++i)
        if (!outdated.count(selected.at(i)))
            kept.append(selected.at(i));
    while (selected.count() > 0)
        selected.removeAt(selected.count() - 1);
    selected.appendAll(kept);
}

void ErpInterface::updateCatalogObjects(const vc_TokenString& properties, zel_PropertyObject* /*project*/,
                                        ErpRecordList& results)
{
    vc_ObjectCollection<CatalogObjects2Update> catalogues;
    std::unordered_map<std::wstring, CatalogObjects2Update*> byId;
    ow_Database& database = theDatabase();
    for (uint32_t l = 0; l < results.count(); ++l) {
        ErpRecord* line = results.at(l);
        if (!line || line->count() == 0 || !line->at(0))
            continue;
        const vc_TokenString loids(line->at(0)->value, vc_String(L","));
        for (int w = 0; w < loids.wordNumber(); ++w) {
            try {
                auto* object =
                    dynamic_cast<zel_PropertyObject*>(database.objectFromLoid(zel_String(loids.word(w).asChar())));
                if (!object)
                    continue;
                std::wstring catalogId;
                std::unique_ptr<Object2Update> update = collectObject(object, properties, *line, catalogId);
                if (!update)
                    continue;
                CatalogObjects2Update*& catalogue = byId[catalogId];
                if (!catalogue) {
                    catalogue = new CatalogObjects2Update;
                    catalogue->catalogId = vc_String(catalogId);
                    catalogues.append(catalogue);
                }
                catalogue->objects.append(update.release());
            } catch (...) {
                // An object that cannot be read takes no part.
            }
        }
    }
    for (uint32_t c = 0; c < catalogues.count(); ++c) {
        try {
            updateCatalogue(*catalogues.at(c));
        } catch (...) {
            // The next catalogue goes on.
        }
    }
}
