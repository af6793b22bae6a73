// zel_ObjectManager: its construction, its stored layout and its lists of
// default objects, definition objects, hidden types and definitions.

#include "zel_ObjectManager.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_KeySearch.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerDetail.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_WorldObject.h"

#include <cstring>
#include <cwctype>

using namespace zel_schema;

// --- shared helpers --------------------------------------------------------------------------------------

namespace objmgr {

void reportKey(const wchar_t* key, int32_t line)
{
    zel_ReportScope scope;
    if (scope)
        scope->reportFormatted(L"%ls  ( %ls / %d )", zel_LangInterface::langStr(vc_String(key)).asWChar(),
                               vc_String(kUnit).asWChar(), int(line));
}

void message(const vc_String& text)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(text.asWChar());
}

void message(const wchar_t* key)
{
    message(zel_LangInterface::langStr(vc_String(key)));
}

void hint(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->statusText(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

vc_String property(zel_PropertyObject* object, const wchar_t* name)
{
    return object ? object->getPropertyValue(name) : vc_String();
}

bool hasProperty(zel_PropertyObject* object, const wchar_t* name)
{
    if (!object)
        return false;
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    return true;
}

}  // namespace objmgr

using objmgr::kUnit;

namespace {

// Deletes every stored object of the list, last first, and empties the list;
// a failure on one is reported and the others are still deleted. Each entry
// leaves the list before its object goes: a default object that is deleted
// takes itself out of the list (and may take others), so the list is read
// afresh for each one.
template <class T, class Report>
void deleteEntries(LinkVstr<T>& list, Report report)
{
    while (list.size() > 0) {
        const std::size_t last = list.size() - 1;
        T* object = nullptr;
        try {
            if (!list[last].is_null())
                object = list[last].get();
        } catch (...) {
            report();
        }
        list.remove_at(last);
        try {
            delete object;
        } catch (...) {
            report();
        }
    }
}

bool sameType(zel_PropertyObject* object, const char* type)
{
    return object && type && std::strcmp(object->type().asChar(), type) == 0;
}

bool sameName(zel_PropertyObject* object, const zel_UcString& name)
{
    return object && std::wcscmp(object->name().asWChar(), name.asWChar()) == 0;
}

bool sameShortName(zel_PropertyObject* object, const zel_UcString& name)
{
    const vc_String shortName = objmgr::property(object, L"P_shortname");
    return !shortName.isEmpty() && vc_equalsNoCase(shortName.asWChar(), name.asWChar());
}

}  // namespace

// --- construction ------------------------------------------------------------------------------------------

zel_ObjectManager::zel_ObjectManager() : pSelectedObject(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ObjectManager>::Pointer()->vppConstruct(this);
    pHiddenTypes.setSeparator(";");
}

zel_ObjectManager::zel_ObjectManager(_V_ACT* act)
    : zel_PropertyObject(act), pDefaultObjects(act), pDefinitionObjects(act), pLinkTypes(act), pGraphicLinkTypes(act),
      pPlaceCommands(act), pConnectionTypes(act), pHiddenTypes(act), pAddRules(act)
{}

zel_ObjectManager::~zel_ObjectManager() noexcept(false)
{
    if (vpp_o_during_scap_p())
        return;
    try {
        deleteDefinitions(pLinkTypes);
        deleteDefinitions(pGraphicLinkTypes);
        deleteDefinitions(pAddRules);
    } catch (...) {
        objmgr::reportKey(L"ERROR_IN_CATCH", __LINE__);
    }
    if (ow_GlobalContext::instance().objectManager() == this)
        ow_GlobalContext::instance().setObjectManager(nullptr);
}

int zel_ObjectManager::findUseCountPosition(const vc_Collection<zel_PropertyObject>& objects, int32_t count,
                                            int32_t& position, const int32_t* offsets)
{
    return vc_findKeyPosition(objects, count, position, offsets,
                              [](zel_PropertyObject* object) {
                                  auto* world = dynamic_cast<zel_WorldObject*>(object);
                                  return world ? world->defaultObjectCount() : 0;
                              })
               ? 1
               : 0;
}

// --- reading and deleting list elements ---------------------------------------------------------------------

zel_WorldObject* zel_ObjectManager::readEntry(LinkVstr<zel_WorldObject>& list, std::size_t i, int line)
{
    zel_WorldObject* object = nullptr;
    ow_model::guardAccess(this, kUnit, line, [&] {
        if (!list[i].is_null())
            object = list[i].get();
    });
    return object;
}

zel_TokenString* zel_ObjectManager::readEntry(LinkVstr<zel_TokenString>& list, std::size_t i, int line)
{
    zel_TokenString* definition = nullptr;
    ow_model::guardAccess(this, kUnit, line, [&] {
        if (!list[i].is_null())
            definition = list[i].get();
    });
    return definition;
}

void zel_ObjectManager::deleteDefinitions(LinkVstr<zel_TokenString>& list)
{
    deleteEntries(list, [] { objmgr::reportKey(L"Wrong Delete", __LINE__); });
}

// --- default objects ----------------------------------------------------------------------------------------

int zel_ObjectManager::defaultObjectCount() const
{
    return static_cast<int>(pDefaultObjects.size());
}

zel_WorldObject* zel_ObjectManager::defaultObjectAt(int index)
{
    if (index < 0 || index >= defaultObjectCount())
        return nullptr;
    try {
        return pDefaultObjects[std::size_t(index)].is_null() ? nullptr : pDefaultObjects[std::size_t(index)].get();
    } catch (...) {
        objmgr::reportKey(L"ERROR_IN_CATCH", __LINE__);
    }
    return nullptr;
}

zel_WorldObject* zel_ObjectManager::defaultObjectOfType(const char* type)
{
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__); sameType(object, type))
            return object;
    return nullptr;
}

void zel_ObjectManager::defaultObjectsOfType(const char* type, int, vc_Collection<zel_WorldObject>& result)
{
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__); sameType(object, type))
            result.append(object);
}

vc_Collection<zel_WorldObject> zel_ObjectManager::defaultObjectList()
{
    vc_Collection<zel_WorldObject> result;
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__))
            result.append(object);
    return result;
}

void zel_ObjectManager::defaultObjects(vc_Collection<zel_WorldObject>& result)
{
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__))
            result.append(object);
}

void zel_ObjectManager::libraryObjects(vc_Collection<zel_WorldObject>& result)
{
    result.clear();
    defaultObjects(result);
}

zel_WorldObject* zel_ObjectManager::addDefaultObject(zel_WorldObject* object)
{
    if (!object)
        return nullptr;
    if (pDefaultObjects.contains(object))
        return object;
    zel_WorldObject* added = nullptr;
    ow_model::guardAccess(this, kUnit, __LINE__, [&] {
        if (object->databaseName() == databaseName() && prepareChange()) {
            pDefaultObjects.add(object);
            added = object;
        }
    });
    if (!added)
        objmgr::reportKey(L"ERROR_IN_ObjectManager_add", __LINE__);
    return added;
}

zel_WorldObject* zel_ObjectManager::removeDefaultObject(zel_WorldObject* object)
{
    if (!object || !prepareChange())
        return nullptr;
    return pDefaultObjects.remove(object) ? object : nullptr;
}

void zel_ObjectManager::clearDefaultObjects()
{
    if (prepareChange())
        deleteEntries(pDefaultObjects, [] { objmgr::reportKey(L"Wrong Delete", __LINE__); });
}

zel_WorldObject* zel_ObjectManager::findDefaultObject(const char* type, const zel_UcString& name,
                                                      const zel_UcString& library)
{
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (sameName(object, name) && sameType(object, type) &&
            libraryOf(object).wstr() == std::wstring(library.asWChar()))
            return object;
    }
    return nullptr;
}

zel_WorldObject* zel_ObjectManager::findDefaultObjectByName(const zel_UcString& name)
{
    if (name.length() == 0)
        return nullptr;
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__); sameName(object, name))
            return object;
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__); object && sameShortName(object, name))
            return object;
    return nullptr;
}

zel_WorldObject* zel_ObjectManager::defaultObjectNamed(const zel_UcString& name)
{
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
            object && (sameName(object, name) || sameShortName(object, name)))
            return object;
    return nullptr;
}

zel_PropertyObject* zel_ObjectManager::findObjectByName(const zel_UcString& name)
{
    if (zel_WorldObject* named = defaultObjectNamed(name))
        return named;
    return definitionObject(vc_String(name.asWChar()).asChar());
}

// --- definition objects ----------------------------------------------------------------------------------------

zel_WorldObject* zel_ObjectManager::definitionObject(const char* type)
{
    for (std::size_t i = 0; i < pDefinitionObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefinitionObjects, i, __LINE__); sameType(object, type))
            return object;
    return nullptr;
}

int zel_ObjectManager::definitionObjects(vc_Collection<zel_WorldObject>& result)
{
    for (std::size_t i = 0; i < pDefinitionObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefinitionObjects, i, __LINE__))
            result.append(object);
    return static_cast<int>(pDefinitionObjects.size());
}

void zel_ObjectManager::addDefinitionObject(zel_WorldObject* object)
{
    if (!object || !prepareChange())
        return;
    if (definitionObject(object->type().asChar())) {
        objmgr::message(L"W2003");
        return;
    }
    pDefinitionObjects.add(object);
}

void zel_ObjectManager::removeDefinitionObject(zel_WorldObject* object)
{
    if (object && prepareChange())
        pDefinitionObjects.remove(object);
}

void zel_ObjectManager::clearDefinitions()
{
    if (!prepareChange())
        return;
    deleteEntries(pDefinitionObjects, [] { objmgr::hint(L"Wrong Delete"); });
    deleteEntries(pPlaceCommands, [] { objmgr::hint(L"Wrong Delete"); });
}

// --- hidden types -------------------------------------------------------------------------------------------------

bool zel_ObjectManager::isHiddenType(const char* type) const
{
    return type && pHiddenTypes.findWord(zel_String(type), false) >= 0;
}

void zel_ObjectManager::addHiddenType(const char* type)
{
    if (!type || !*type || isHiddenType(type) || !prepareChange())
        return;
    pHiddenTypes.addWord(zel_String(type));
}

void zel_ObjectManager::clearHiddenTypes()
{
    if (prepareChange())
        pHiddenTypes.assign("");
}

// --- definition lists -------------------------------------------------------------------------------------------------

void zel_ObjectManager::linkTypes(vc_Collection<zel_TokenString>& result)
{
    for (std::size_t i = 0; i < pLinkTypes.size(); ++i)
        if (zel_TokenString* definition = readEntry(pLinkTypes, i, __LINE__))
            result.append(definition);
}

void zel_ObjectManager::addDefinition(LinkVstr<zel_TokenString>& list, const zel_TokenString& definition)
{
    if (!prepareChange())
        return;
    // The definition is stored with the manager.
    ow_model::DefaultDatabaseSwitch here(this);
    auto* stored = new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(definition);
    list.add(stored);
}

void zel_ObjectManager::addLinkType(const zel_TokenString& definition)
{
    addDefinition(pLinkTypes, definition);
}

void zel_ObjectManager::addGraphicLinkType(const zel_TokenString& definition)
{
    addDefinition(pGraphicLinkTypes, definition);
}

void zel_ObjectManager::addConnectionType(const zel_TokenString& definition)
{
    addDefinition(pConnectionTypes, definition);
}

void zel_ObjectManager::addPlaceCommand(const zel_TokenString& definition)
{
    addDefinition(pPlaceCommands, definition);
}

void zel_ObjectManager::addAddRule(const zel_TokenString& rule)
{
    addDefinition(pAddRules, rule);
}

void zel_ObjectManager::getAddRules(vc_Collection<zel_TokenString>& result)
{
    for (std::size_t i = 0; i < pAddRules.size(); ++i)
        if (zel_TokenString* rule = readEntry(pAddRules, i, __LINE__))
            result.append(rule);
}

void zel_ObjectManager::clearConnectionTypes()
{
    if (prepareChange())
        deleteDefinitions(pConnectionTypes);
}

zel_String zel_ObjectManager::placeCommand(const char* type)
{
    for (std::size_t i = 0; i < pPlaceCommands.size(); ++i) {
        zel_TokenString* command = readEntry(pPlaceCommands, i, __LINE__);
        if (command && type && std::strcmp(command->word(0).asChar(), type) == 0)
            return command->word(1);
    }
    return zel_String();
}

// --- other operations --------------------------------------------------------------------------------------------------

zel_PersistentObject* zel_ObjectManager::selectedObject()
{
    // Held in memory only: an object deleted since is no selection.
    return pSelectedObject && odb::isLiveObject(pSelectedObject) ? static_cast<zel_PersistentObject*>(pSelectedObject)
                                                                 : nullptr;
}

zel_PersistentObject* zel_ObjectManager::setSelectedObject(zel_PersistentObject* object)
{
    if (prepareChange())
        pSelectedObject = static_cast<PObject*>(object);
    return selectedObject();
}

vc_String zel_ObjectManager::definitionFiles()
{
    zel_ObjectManager* session = ow_GlobalContext::instance().objectManager();
    return session ? objmgr::property(session, L"P_objm") : vc_String();
}

void zel_ObjectManager::refreshDefaultObjects()
{
    // The manager first: its lists then hold the default objects another
    // session added since it was read.
    vc_SSPCollection<zel_PersistentObject> refreshed;
    refresh(refreshed);
    // Then every property object of the definition database in one call;
    // the session's own changes are kept.
    ow_DirtyHelper keepDirty;
    const vc_String definitions = theDatabase().definitionDbName();
    const PLinkVstr all =
        PClassObject<zel_PropertyObject>::Pointer()->select(definitions.asAsciiChar(), 1, PPredicate());
    dom->refreshobjs(all, definitions.asAsciiChar(), NOLOCK);
}

bool zel_ObjectManager::clean(bool repair, int mode)
{
    if (mode == 3)
        return true;
    bool broken = false;
    auto check = [&](PLinkVstr& list, bool words) {
        for (std::size_t i = list.size(); i-- > 0;) {
            bool bad = list[i].is_null();
            if (!bad) {
                try {
                    PObject* object = list[i].get();
                    bad = object == nullptr;
                    if (!bad && words) {
                        auto* definition = static_cast<zel_TokenString*>(object);
                        for (int w = 0; w < 4; ++w)
                            (void)definition->word(w);
                    }
                } catch (...) {
                    objmgr::reportKey(L"ERROR_IN_CATCH", __LINE__);
                    bad = true;
                }
            }
            if (!bad)
                continue;
            broken = true;
            if (repair && prepareChange())
                list.remove_at(i);
        }
    };
    check(pDefaultObjects, false);
    check(pDefinitionObjects, false);
    check(pLinkTypes, true);
    return broken;
}

// --- stored layout ---------------------------------------------------------------------------------------------------

int zel_ObjectManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ObjectManager> p(obj);
    zel_ObjectManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ObjectManager>::Pointer(), 33);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pSelectedObject, "pSelectedObject", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultObjects, "pDefaultObjects", 8, -1, "zel_WorldObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefinitionObjects, "pDefinitionObjects", 8, -1, "zel_WorldObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLinkTypes, "pLinkTypes", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicLinkTypes, "pGraphicLinkTypes", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPlaceCommands, "pPlaceCommands", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pConnectionTypes, "pConnectionTypes", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pHiddenTypes, "pHiddenTypes");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAddRules, "pAddRules", 8, -1, "zel_TokenString");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ObjectManager, 39)
