// owu_ConnectionManager: the pipe specification of a joint, parts taken from the catalogue through the clone
// cache of prototypes, the standard aliases of StandardAlias.cfg, and the safe building of query words.

#include "owu_ConnectionManager.h"

#include "owu_CatalogCopies.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DeletePool.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "owu_PipingSupport.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "win_profile.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <string>
#include <vector>

namespace {

using owu_piping::kReportMode;
using owu_piping::kUnit;

constexpr const wchar_t* kAliasFile = L"\\StandardAlias.cfg";
constexpr std::size_t kSectionNamesBuffer = 8192;
constexpr std::size_t kAliasValueLength = 1024;

vc_String lang(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// The valid major objects of the object of the type codes, through the link kinds.
void majorsOfType(zel_PropertyObject* object, int linkKinds, const char* codes, vc_Collection<zel_PropertyObject>& out)
{
    vc_Collection<zel_PropertyObject> majors;
    // The first list filters the project owner, the second the composite and structure majors: both get
    // the codes, or a drawn component's drawing would count as one of its pipe lines.
    const zel_TokenString wanted(codes, ";");
    ow_model::guardAccess(
        object, kUnit, __LINE__, [&] { object->collectMajorObjectsBySpec(majors, linkKinds, wanted, wanted); },
        kReportMode);
    for (uint32_t i = 0; i < majors.count(); ++i)
        if (isValid(majors.at(i)))
            out.append(majors.at(i));
}

// The pipe-specification name a component gives: "PIPE_SPEC", or "CATALOG_SPEC" when that is missing or
// empty; only for a component that lies in exactly one pipe line.
vc_String specNameOf(zel_PropertyObject* owner, const vc_Collection<zel_PropertyObject>& pipeLines)
{
    if (pipeLines.count() != 1)
        return vc_String();
    vc_String name;
    ow_model::guardAccess(
        owner, kUnit, __LINE__,
        [&] {
            name = getPropertyValueOf(owner, L"PIPE_SPEC");
            if (name.isEmpty())
                name = getPropertyValueOf(owner, L"CATALOG_SPEC");
        },
        kReportMode);
    return name;
}

// The words of the list joined by "||", leaving out words that could not stand inside one query word.
vc_String joinedAlternatives(const vc_TokenString& list)
{
    vc_String text;
    bool first = true;
    for (int i = 0; i < list.wordNumber(); ++i) {
        const vc_String word = list.word(i);
        if (word.find(vc_String(L";")) >= 0)
            continue;
        if (!first)
            text += L"||";
        text += word;
        first = false;
    }
    return text;
}

bool selectFromCatalog(zel_PropertyObject* part, vc_TokenString& query, const vc_String& pipeSpecName)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (!errors)
        return false;
    vc_Collection<vc_TokenString> queries;
    queries.append(&query);
    return errors->selectCatalogObject(part, queries, pipeSpecName);
}

// The first copy of the object, every copy and its connection points without the deleted mark, or null.
zel_PropertyObject* copyOf(zel_PropertyObject* object)
{
    zel_ObjectCopier copier;
    return owu_catalog::copyCatalogObject(object, true, copier);
}

}  // namespace

// ===== query words =====================================================================================

bool owu_ConnectionManager::isQueryWord(const vc_String& text)
{
    return text.find(vc_String(L";")) < 0 && text.find(vc_String(L"||")) < 0;
}

void owu_ConnectionManager::addCriterion(vc_TokenString& query, const vc_String& name, const vc_String& op,
                                         const vc_String& value)
{
    if (!isQueryWord(name) || !isQueryWord(op)) {
        query.addWord(vc_String());
        query.addWord(vc_String(L"<>"));
        query.addWord(vc_String());
        return;
    }
    if (!isQueryWord(value)) {
        query.addWord(name);
        query.addWord(op);
        query.addWord(vc_String());
        query.addWord(vc_String());
        query.addWord(vc_String(L"<>"));
        query.addWord(vc_String());
        return;
    }
    query.addWord(name);
    query.addWord(op);
    query.addWord(value);
}

vc_String owu_ConnectionManager::cloneCacheKey(const vc_String& typeCode, const vc_String& specName,
                                               const vc_String& query)
{
    auto part = [](const vc_String& text) { return std::to_wstring(text.length()) + L":" + text.wstr(); };
    return vc_String(part(typeCode) + L"@" + part(specName) + L"#" + part(query));
}

// ===== pipe specification ==============================================================================

bool owu_ConnectionManager::findPipeSpec(zel_ConnectionPoint* a, zel_ConnectionPoint* b)
{
    if (!isValid(a) || !isValid(b))
        return false;
    zel_ObjectWithGraphic* ownerA = nullptr;
    zel_ObjectWithGraphic* ownerB = nullptr;
    ow_model::guardAccess(
        a, kUnit, __LINE__, [&] { ownerA = a->getGraphicObject(); }, kReportMode);
    ow_model::guardAccess(
        b, kUnit, __LINE__, [&] { ownerB = b->getGraphicObject(); }, kReportMode);
    if (!isValid(ownerA) || !isValid(ownerB)) {
        debugMessage(vc_String(L"CP ohne WorldObjects !"));
        return false;
    }
    vc_Collection<zel_PropertyObject> linesA;
    vc_Collection<zel_PropertyObject> linesB;
    majorsOfType(ownerA, ow_LinkKind::STRUCTURE, "ZEL-PLIN", linesA);
    majorsOfType(ownerB, ow_LinkKind::STRUCTURE, "ZEL-PLIN", linesB);

    vc_String nameA = specNameOf(ownerA, linesA);
    vc_String nameB = specNameOf(ownerB, linesB);
    if (isUndefined(nameA))
        nameA = vc_String();
    if (isUndefined(nameB))
        nameB = vc_String();

    if (nameA.isEmpty() && nameB.isEmpty()) {
        vc_Collection<zel_PropertyObject> holdersA;
        vc_Collection<zel_PropertyObject> holdersB;
        const int both = ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;
        majorsOfType(ownerA, both, "ZEL-PFIT;ZEL-TANK", holdersA);
        majorsOfType(ownerB, both, "ZEL-PFIT;ZEL-TANK", holdersB);
        if (holdersA.count() == 0 || holdersB.count() == 0)
            addUserMessage(lang("INFO_CCM_NO_CATALOG"));
        return false;
    }

    const vc_Collection<zel_PropertyObject>* chosenLines = nullptr;
    vc_String chosen;
    if (!nameA.isEmpty() && (nameB.isEmpty() || nameA == nameB)) {
        chosen = nameA;
        chosenLines = &linesA;
    } else if (nameA.isEmpty()) {
        chosen = nameB;
        chosenLines = &linesB;
    } else {
        addUserMessage(lang("INFO_CCM_NO_CATALOG"));
        debugMessage(vc_String(L"Kein Katalog gefunden !"));
        return false;
    }

    const bool changed = !(chosen == pipeSpecName);
    pipeSpecName = chosen;
    if (changed) {
        pipeSpec = nullptr;
        if (chosenLines->count() > 0) {
            vc_Collection<zel_PropertyObject> specs;
            majorsOfType(chosenLines->at(0), ow_LinkKind::STRUCTURE, "ZEL-PSPC", specs);
            if (specs.count() > 0)
                pipeSpec = specs.at(0);
        }
    }
    return true;
}

// ===== cloning from the catalogue ======================================================================

bool owu_ConnectionManager::isPrototypeUsable(uint32_t position)
{
    if (position >= clonePrototypes.count() || position >= m_prototypeLoids.size())
        return false;
    zel_PropertyObject* prototype = clonePrototypes.at(position);
    ow_Database& db = theDatabase();
    zel_PersistentObject* found = nullptr;
    try {
        found = db.objectFromLoid(m_prototypeLoids[position]);
    } catch (...) {
        return false;
    }
    // The LOID may lead to another kind of object at the prototype's old
    // address (a database of another session numbers its objects afresh):
    // only a property object can still be the prototype.
    if (!prototype || found != prototype || dynamic_cast<zel_PropertyObject*>(found) == nullptr)
        return false;
    // A prototype lies in a delete pool, so it is valid without its deleted mark counting against it.
    if (!db.isValidObject(prototype, false))
        return false;
    try {
        ow_WasteBasket* basket = db.wasteBasket(db.databaseNameOf(prototype));
        if (!basket || !db.isValidObject(basket, false))
            return false;
        for (std::size_t i = 0; i < basket->poolCount(); ++i) {
            ow_DeletePool* pool = basket->poolAt(i);
            if (pool && pool->holds(prototype))
                return true;
        }
    } catch (const PError&) {
    } catch (...) {
    }
    return false;
}

zel_PropertyObject* owu_ConnectionManager::cloneFromCatalog(const vc_String& typeCode, vc_TokenString& query,
                                                            const vc_TokenString* alternatives, bool quiet)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* objects = context.objectManager();
    if (!objects || !ow_UtilityContext::instance().cadApplication())
        return nullptr;

    // The pipe specification may narrow the choice of a part type to one selection type.
    if (isValid(pipeSpec)) {
        std::wstring name = L"SELTYPE_" + typeCode.wstr();
        for (wchar_t& c : name)
            if (c == L'-')
                c = L'_';
        ow_model::guardAccess(
            pipeSpec, kUnit, __LINE__,
            [&] {
                zel_OwnedProperty property(pipeSpec, zel_UcString(name.c_str()));
                if (!property)
                    return;
                const bool empty = property->isEmpty();
                const vc_String value(property->value().asWChar());
                property.reset();
                if (!empty && !value.isEmpty())
                    addCriterion(query, selTypeProperty, vc_String(L"="), value);
            },
            kReportMode);
    }

    const vc_String key = cloneCacheKey(typeCode, pipeSpecName, query);

    // A prototype can go stale (its basket emptied, its database disconnected): such an entry is dropped
    // and the request goes on to the selection.
    for (uint32_t i = 0; i < cloneKeys.count();) {
        const vc_String* cached = cloneKeys.at(i);
        if (!cached || !(*cached == key)) {
            ++i;
            continue;
        }
        if (!isPrototypeUsable(i)) {
            delete cloneKeys.removeAt(i);
            clonePrototypes.removeAt(i);
            m_prototypeLoids.erase(m_prototypeLoids.begin() + i);
            continue;
        }
        zel_PropertyObject* prototype = clonePrototypes.at(i);
        zel_PropertyObject* copy = nullptr;
        ow_model::guardAccess(
            prototype, kUnit, __LINE__, [&] { copy = copyOf(prototype); }, kReportMode);
        if (copy)
            return copy;
        ++i;
    }

    zel_PropertyObject* part = nullptr;
    {
        ow_model::DefaultDatabaseSwitch inProject(context.currentProject());
        part = objects->createObject(typeCode.asWChar());
    }
    if (!isValid(part)) {
        if (!quiet) {
            addUserMessage(lang("INFO_CCM_NO_OBJECT_CLONED1") + zel_LangInterface::langStr(typeCode) +
                           lang("INFO_CCM_NO_OBJECT_CLONED2"));
            debugMessage(vc_String(L"cloneObject hat nicht funktioniert!"));
        }
        return nullptr;
    }

    // A catalogue module that breaks down must not leave the new, unfilled part in the project: the run's
    // guard handles the failure, but it takes back only the parts the run generated.
    bool found = false;
    try {
        found = selectFromCatalog(part, query, pipeSpecName);

        // The standard may be known by other names.
        vc_TokenString aliased(query);
        vc_TokenString* current = &query;
        if (!found) {
            const int at = query.findWord(vc_String(L"STANDARD2"));
            vc_TokenString aliases;
            if (at >= 0 && !query.word(at + 2).isEmpty() && getStandardAliases(query.word(at + 2), aliases)) {
                aliased.replaceWord(at + 2, joinedAlternatives(aliases));
                current = &aliased;
                found = selectFromCatalog(part, aliased, pipeSpecName);
            }
        }

        // Alternative pressure ratings, in order.
        if (!found && alternatives && alternatives->wordNumber() > 0) {
            const int at = current->findWord(vc_String(L"PNFLANGE2"));
            if (at >= 0) {
                vc_TokenString alternative(*current);
                for (int i = 0; i < alternatives->wordNumber() && !found; ++i) {
                    const vc_String rating = alternatives->word(i);
                    if (!isQueryWord(rating))
                        continue;
                    alternative.replaceWord(at + 2, rating);
                    found = selectFromCatalog(part, alternative, pipeSpecName);
                }
            }
        }
    } catch (...) {
        zel_ObjectDeleter().deleteObject(part, 0, false, false, true);
        throw;
    }

    if (found) {
        zel_PropertyObject* copy = nullptr;
        ow_model::guardAccess(
            part, kUnit, __LINE__,
            [&] {
                if (!part->setPropertyValue(vc_String(L"MADE_BY"), L"CCM"))
                    part->setPropertyText(vc_String(L"MADE_BY"), vc_String(L"CCM"), false);
                copy = copyOf(part);
            },
            kReportMode);
        ow_Database& db = theDatabase();
        ow_WasteBasket* basket = nullptr;
        ow_model::guardAccess(
            part, kUnit, __LINE__, [&] { basket = db.wasteBasket(db.databaseNameOf(part)); }, kReportMode);
        if (basket) {
            cloneKeys.append(new vc_String(key));
            clonePrototypes.append(part);
            m_prototypeLoids.push_back(db.loidText(part));
            ow_model::guardAccess(
                part, kUnit, __LINE__, [&] { basket->putObject(part, 0, true); }, kReportMode);
        } else {
            // Without a basket the filled part would stay among the project's objects: it serves this once.
            zel_ObjectDeleter().deleteObject(part, 0, false, false, true);
        }
        return copy;
    }

    if (!quiet) {
        addUserMessage(lang("INFO_CCM_NO_OBJECT_FOUND1") + zel_LangInterface::langStr(typeCode) +
                       lang("INFO_CCM_NO_OBJECT_FOUND2") + vc_String(query.asWChar()) +
                       lang("INFO_CCM_NO_OBJECT_FOUND3"));
        debugMessage(vc_String(L"Kein passendes Objekt im KELVORN gefunden!"));
    }
    zel_ObjectDeleter().deleteObject(part, 0, false, false, true);
    return nullptr;
}

// ===== standard aliases ================================================================================

bool owu_ConnectionManager::getStandardAliases(const vc_String& standard, vc_TokenString& aliases)
{
    if (!aliasesLoaded) {
        const std::wstring path = owu_piping::globalCfgFile(kAliasFile);
        win::Profile file;
        if (!path.empty() && file.Load(path)) {
            std::vector<std::wstring> sections;
            file.SectionNames(sections, kSectionNamesBuffer);
            for (const std::wstring& section : sections) {
                std::wstring value;
                file.GetString(section, L"ALIAS", value);
                if (value.size() > kAliasValueLength - 1)
                    value.resize(kAliasValueLength - 1);
                const vc_String name(section);
                auto known = standardAliases.find(name);
                if (known == standardAliases.end()) {
                    vc_TokenString list(vc_String(value), vc_String(L"||"));
                    list.addWord(name);
                    standardAliases.emplace(name, list);
                } else {
                    known->second.addWord(vc_String(value));
                }
            }
        }
        aliasesLoaded = true;
    }
    auto found = standardAliases.find(standard);
    if (found == standardAliases.end())
        return false;
    aliases = found->second;
    return true;
}

void owu_ConnectionManager::clearCloneCache()
{
    cloneKeys.clearAndDestroy();
    clonePrototypes.clear();
    m_prototypeLoids.clear();
    pipeSpec = nullptr;
}
