// Source unit owcheckprjmgr: ow_CheckPrjManager, the single entries, the
// lookup caches, the recording of update notices and the session records.

#include "ow_CheckPrjManager.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckEntries.h"
#include "ow_CheckSession.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XConnectionMarker.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace ow_check;

namespace {

const char kRecordUnit[] = "owcheckprjmgr";

ow_Database& recordDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

// A failure of a step, reported with the language text of its key.
// The process-wide lookup caches: the lists of the manager that built them.
std::vector<zel_PropertyObject*>* g_checkNewObjects = nullptr;
std::vector<Ref>* g_checkDeletions = nullptr;
// The manager whose lists the caches hold: another manager asking builds
// them anew instead of reading a stranger's positions.
const ow_CheckPrjManager* g_newObjectsOwner = nullptr;
const ow_CheckPrjManager* g_deletionsOwner = nullptr;

bool inDatabaseNamed(zel_PropertyObject* object, const std::string& name)
{
    return std::string(object->databaseName().asChar()) == name;
}

bool skippedAccess(int type)
{
    switch (type) {
    case ow_PropertyAccessType::CALCULATE:
    case ow_PropertyAccessType::CALCALWAYS:
    case ow_PropertyAccessType::CALCONDEMAND:
    case ow_PropertyAccessType::LINKABLE:
    case ow_PropertyAccessType::FIRSTLINK:
    case ow_PropertyAccessType::DIRECTMAJOR:
        return true;
    default:
        return false;
    }
}

// The access type of the object's definition of the property; -1 when none.
int accessTypeOf(zel_PropertyObject* object, const vc_String& name)
{
    try {
        ow_PropertyManager* manager = object->propertyManager();
        if (!manager)
            return -1;
        ow_PropertyDefinition* definition = manager->definition(name.asChar(), object->type());
        return definition ? definition->accessType() : -1;
    } catch (...) {
        return -1;
    }
}

bool textHas(const vc_String& text, const wchar_t* part)
{
    return std::wstring(text.asWChar()).find(part) != std::wstring::npos;
}

// Whether a change of the property is left out of the lists.
bool skippedName(zel_PropertyObject* object, const vc_String& name)
{
    for (const wchar_t* part : {L"P_updateuser", L"P_updatedatetime", L"CHECKOUT_TIME", L"P_viewstring"})
        if (textHas(name, part))
            return true;
    const int kind = object->kindCode();
    if (textHas(name, L"P_name") && kind == 5)
        return true;
    if (textHas(name, L"P_filename") && (kind == 5 || kind == 8))
        return !settings::RenameDocInCheckout.on();
    return false;
}

}  // namespace

// --- entries -----------------------------------------------------------------------------------------

void ow_CheckPrjManager::appendRef(VEList<o_double>& list, Ref ref)
{
    list.add(fieldFromRef(ref));
}

zel_PropertyObject* ow_CheckPrjManager::newObjectAt(std::size_t i) const
{
    try {
        return pNewObj[i].get();
    } catch (...) {
        return nullptr;
    }
}

Ref ow_CheckPrjManager::deletionAt(std::size_t i) const
{
    return refFromField(pDelObj[i]);
}
Ref ow_CheckPrjManager::majorAt(std::size_t i) const
{
    return refFromField(pMajObj[i]);
}
Ref ow_CheckPrjManager::subAt(std::size_t i) const
{
    return refFromField(pSubObj[i]);
}
Ref ow_CheckPrjManager::changeObjectAt(std::size_t i) const
{
    return refFromField(pChgObj[i]);
}

std::wstring ow_CheckPrjManager::changeTextAt(std::size_t i) const
{
    try {
        if (const zel_UcString* text = pUcChgStr[i].get())
            return text->asWChar();
    } catch (...) {
    }
    return std::wstring();
}

void ow_CheckPrjManager::recordNewObject(zel_PropertyObject* object)
{
    if (!object || !prepareChange())
        return;
    dirty();
    pNewObj.add(object);
    freeNewObjectCache();
    noteChangeDone();
}

void ow_CheckPrjManager::recordChange(zel_PropertyObject* object, const vc_String& name, const vc_String& oldValue,
                                      const vc_String& newValue)
{
    if (!object || !prepareChange())
        return;
    dirty();
    if (object->loid1() == 0)
        return;
    const std::wstring text = composeChange(name.asWChar(), oldValue.asWChar(), newValue.asWChar());
    appendRef(pChgObj, sourceRefOf(*object));
    ow_model::DefaultDatabaseSwitch here(this);
    zel_UcString* stored = nullptr;
    try {
        stored = new (PClassObject<zel_UcString>::Pointer()) zel_UcString(text.c_str());
    } catch (...) {
        stored = nullptr;
    }
    // An empty link keeps the two lists the same length.
    if (stored)
        pUcChgStr.add(stored);
    else
        pUcChgStr.add(PLink());
    noteChangeDone();
}

bool ow_CheckPrjManager::linkRef(zel_PropertyObject* object, Ref& ref, bool& isNew)
{
    isNew = object->loid1() == 0;
    if (!isNew) {
        ref = sourceRefOf(*object);
        return true;
    }
    const int position = newObjectPosition(object);
    if (position < 0)
        return false;
    ref = newObjectRef(position);
    return true;
}

bool ow_CheckPrjManager::recordLink(zel_PropertyObject* major, zel_PropertyObject* sub, int kind, int mode)
{
    if (!major || !sub || !prepareChange())
        return false;
    // Whatever the entry comes to, the change the manager was prepared for ends here.
    const bool recorded = [&] {
        const bool removed = mode == 1;
        Ref majorRef = 0;
        Ref subRef = 0;
        if (kind == ow_LinkKind::ARTICLELINK || kind == ow_LinkKind::GRAPHICENTRYLINK) {
            if (major->loid1() == 0)
                return false;
            // The object by its source reference, as the recording pass does:
            // check-in finds the source object and its copy by it.
            majorRef = sourceRefOf(*major);
            subRef = ownRefOf(*sub);
        } else {
            bool majorNew = false;
            bool subNew = false;
            if (!linkRef(major, majorRef, majorNew))
                return false;
            // A link between two new objects goes with the objects themselves.
            if (majorNew && sub->loid1() == 0)
                return false;
            if (!linkRef(sub, subRef, subNew))
                return false;
            if (kind == ow_LinkKind::STRUCTURE)
                kind |= ow_check::cardinalityFlag(major, sub);
        }
        dirty();
        appendRef(pMajObj, majorRef);
        appendRef(pSubObj, subRef);
        pLinkTyp.add(encodeLink(kind, removed));
        return true;
    }();
    noteChangeDone();
    return recorded;
}

// --- lookup caches ---------------------------------------------------------------------------------------

void ow_CheckPrjManager::freeNewObjectCache()
{
    delete g_checkNewObjects;
    g_checkNewObjects = nullptr;
    g_newObjectsOwner = nullptr;
}

void ow_CheckPrjManager::freeDeletionCache()
{
    delete g_checkDeletions;
    g_checkDeletions = nullptr;
    g_deletionsOwner = nullptr;
}

int ow_CheckPrjManager::buildNewObjectCache()
{
    freeNewObjectCache();
    auto cache = std::make_unique<std::vector<zel_PropertyObject*>>();
    cache->reserve(pNewObj.size());
    for (std::size_t i = 0; i < pNewObj.size(); ++i) {
        zel_PropertyObject* object = nullptr;
        bool unreadable = false;
        try {
            object = pNewObj[i].get();
        } catch (...) {
            unreadable = true;
        }
        if (unreadable && prepareChange()) {
            dirty();
            pNewObj[i] = PLink();
        }
        cache->push_back(object);
    }
    g_checkNewObjects = cache.release();
    g_newObjectsOwner = this;
    return 1;
}

int ow_CheckPrjManager::buildDeletionCache()
{
    freeDeletionCache();
    auto cache = std::make_unique<std::vector<Ref>>();
    cache->reserve(pDelObj.size());
    for (std::size_t i = 0; i < pDelObj.size(); ++i)
        cache->push_back(refFromField(pDelObj[i]));
    g_checkDeletions = cache.release();
    g_deletionsOwner = this;
    return 1;
}

int ow_CheckPrjManager::newObjectPosition(const zel_PropertyObject* object)
{
    if (!object)
        return -1;
    if (!g_checkNewObjects || g_newObjectsOwner != this)
        buildNewObjectCache();
    for (std::size_t i = g_checkNewObjects->size(); i-- > 0;)
        if ((*g_checkNewObjects)[i] == object)
            return int(i);
    return -1;
}

int ow_CheckPrjManager::deletionPosition(Ref reference)
{
    if (!g_checkDeletions || g_deletionsOwner != this)
        buildDeletionCache();
    for (std::size_t i = g_checkDeletions->size(); i-- > 0;)
        if ((*g_checkDeletions)[i] == reference)
            return int(i);
    return -1;
}

int ow_CheckPrjManager::findNewObject(const zel_PropertyObject* object)
{
    if (!object)
        return -1;
    for (std::size_t i = pNewObj.size(); i-- > 0;) {
        zel_PropertyObject* entry = nullptr;
        try {
            entry = pNewObj[i].get();
        } catch (...) {
            if (prepareChange()) {
                dirty();
                pNewObj[i] = PLink();
            }
            continue;
        }
        if (entry == object)
            return int(i);
    }
    return -1;
}

// --- recording ------------------------------------------------------------------------------------------

bool ow_CheckPrjManager::recordActions(const vc_Collection<vc_LinkAction>& links,
                                       const vc_Collection<vc_ChangeAction>& changes,
                                       const vc_Collection<vc_Action>& created,
                                       const vc_Collection<vc_DeleteAction>& deletes)
{
    if (links.count() == 0 && changes.count() == 0 && created.count() == 0 && deletes.count() == 0)
        return true;
    vc_String previous;
    bool switched = false;
    try {
        if (pCheckTarget.size() == 0 && pCheckSource.size() == 0 && pClosedSessions.size() == 0)
            clearChangeLists();
        if (pCheckTarget.size() == 0 && pCheckSource.size() == 0)
            return true;
        freeNewObjectCache();
        freeDeletionCache();
        previous = recordDatabase().defaultDatabaseName();
        switched = recordDatabase().setDefaultDatabase(databaseName());
        recordPass(links, changes, created, deletes);
    } catch (...) {
        reportKey("CHECKPRJMANAGER DOUPDATEERROR", kRecordUnit, __LINE__);
    }
    if (switched)
        recordDatabase().setDefaultDatabase(previous);
    return true;
}

void ow_CheckPrjManager::recordPass(const vc_Collection<vc_LinkAction>& links,
                                    const vc_Collection<vc_ChangeAction>& changes,
                                    const vc_Collection<vc_Action>& created,
                                    const vc_Collection<vc_DeleteAction>& deletes)
{
    const std::string own = databaseName().asChar();
    std::vector<int64_t> deleted;
    recordChanges(changes, own);
    recordCreations(created, own);
    recordLinks(links, deletes, own);
    recordDeletions(deletes, own, deleted);
    dropDeletedObjects(deleted);
}

// Value changes of objects of this database that the check lists count.
void ow_CheckPrjManager::recordChanges(const vc_Collection<vc_ChangeAction>& changes, const std::string& own)
{
    ow_Database& db = recordDatabase();
    for (uint32_t i = 0; i < changes.count(); ++i) {
        try {
            const vc_ChangeAction* action = changes.at(i);
            zel_PropertyObject* object = action ? action->object() : nullptr;
            if (!object || !db.isValidObject(object, true) || !inDatabaseNamed(object, own) || object->loid1() == 0)
                continue;
            const vc_String& name = action->propertyName();
            if (skippedAccess(accessTypeOf(object, name)) || skippedName(object, name))
                continue;
            recordChange(object, name, action->oldValue(), action->newValue());
        } catch (...) {
            reportKey("CHECKPRJMANAGER CHANGEACTION DOUPDATEERROR", kRecordUnit, __LINE__);
        }
    }
}

// New objects of this database (of no particular kind only connection
// points and connection markers count); an object deleted and made again
// cancels its deletion.
void ow_CheckPrjManager::recordCreations(const vc_Collection<vc_Action>& created, const std::string& own)
{
    ow_Database& db = recordDatabase();
    for (uint32_t i = 0; i < created.count(); ++i) {
        try {
            const vc_Action* action = created.at(i);
            zel_PropertyObject* object = action ? action->object() : nullptr;
            if (!object || !db.isValidObject(object, true))
                continue;
            // Of the objects of no particular kind only connection points
            // and connection markers count.
            if (object->kindCode() == 0 && !object->is_instance_of(PClassObject<zel_ConnectionPoint>::Pointer()) &&
                !object->is_instance_of(PClassObject<zel_XConnectionMarker>::Pointer()))
                continue;
            if (!inDatabaseNamed(object, own))
                continue;
            if (object->loid1() != 0) {
                // Deleted and made again: the deletion is cancelled.
                const int position = deletionPosition(sourceRefOf(*object));
                if (position >= 0) {
                    if (prepareChange()) {
                        dirty();
                        pDelObj.set(std::size_t(position), fieldFromRef(0));
                        if (g_checkDeletions && g_deletionsOwner == this)
                            (*g_checkDeletions)[std::size_t(position)] = 0;
                        noteChangeDone();
                    }
                    continue;
                }
            }
            if (prepareChange()) {
                dirty();
                pNewObj.add(object);
                if (g_checkNewObjects && g_newObjectsOwner == this)
                    g_checkNewObjects->push_back(object);
                noteChangeDone();
            }
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kRecordUnit, __LINE__);
        } catch (...) {
            reportKey("CHECKPRJMANAGER NEWACTION DOUPDATEERROR", kRecordUnit, __LINE__);
        }
    }
}

// Links made or removed between objects of this database; a link of an
// object that the same notice deletes afterwards goes with the deletion.
void ow_CheckPrjManager::recordLinks(const vc_Collection<vc_LinkAction>& links,
                                     const vc_Collection<vc_DeleteAction>& deletes, const std::string& own)
{
    ow_Database& db = recordDatabase();
    for (uint32_t i = 0; i < links.count(); ++i) {
        try {
            const vc_LinkAction* action = links.at(i);
            if (!action)
                continue;
            // A link of an object that the same notice deletes afterwards goes with the deletion.
            bool superseded = false;
            for (uint32_t d = 0; d < deletes.count() && !superseded; ++d) {
                const vc_DeleteAction* deletion = deletes.at(d);
                if (!deletion)
                    continue;
                const bool concerned = (action->objectKey() != 0 && deletion->objectKey() == action->objectKey()) ||
                                       (action->linkedKey() != 0 && deletion->objectKey() == action->linkedKey());
                superseded = concerned && deletion->time().compare(action->time()) >= 0;
            }
            if (superseded)
                continue;
            zel_PropertyObject* object = action->object();
            zel_PropertyObject* linked = action->linkedObject();
            const int kind = action->linkKind();
            const bool removed = action->removed() == 1;
            if (!object || !linked || !db.isValidObject(object, false) || !db.isValidObject(linked, false))
                continue;
            if (kind == ow_LinkKind::ARTICLELINK || kind == ow_LinkKind::GRAPHICENTRYLINK) {
                if (object->loid1() == 0 || !prepareChange())
                    continue;
                dirty();
                linked->setLoidFromObject(linked);
                appendRef(pMajObj, sourceRefOf(*object));
                appendRef(pSubObj, ownRefOf(*linked));
                pLinkTyp.add(encodeLink(kind, removed));
                noteChangeDone();
                continue;
            }
            if (object == ow_GlobalContext::instance().currentProject() || !inDatabaseNamed(object, own) ||
                !inDatabaseNamed(linked, own))
                continue;
            Ref majorRef = 0;
            Ref subRef = 0;
            bool majorNew = false;
            bool subNew = false;
            if (!linkRef(object, majorRef, majorNew))
                continue;
            if (majorNew && linked->loid1() == 0)
                continue;
            if (!linkRef(linked, subRef, subNew))
                continue;
            if (!prepareChange())
                continue;
            int flagged = kind;
            if (kind == ow_LinkKind::STRUCTURE)
                flagged |= ow_check::cardinalityFlag(object, linked);
            dirty();
            appendRef(pMajObj, majorRef);
            appendRef(pSubObj, subRef);
            pLinkTyp.add(encodeLink(flagged, removed));
            noteChangeDone();
        } catch (...) {
            reportKey("CHECKPRJMANAGER LINKACTION DOUPDATEERROR", kRecordUnit, __LINE__);
        }
    }
}

// Deleted objects of this database; deleted gets their keys, each once.
void ow_CheckPrjManager::recordDeletions(const vc_Collection<vc_DeleteAction>& deletes, const std::string& own,
                                         std::vector<int64_t>& deleted)
{
    ow_Database& db = recordDatabase();
    for (uint32_t i = 0; i < deletes.count(); ++i) {
        try {
            const vc_DeleteAction* action = deletes.at(i);
            if (!action)
                continue;
            // The words were taken before the object went: the object itself
            // is usually gone from the session by now.
            zel_PropertyObject* object = nullptr;
            if (action->loidText().length() > 0) {
                zel_PersistentObject* found = nullptr;
                try {
                    found = db.objectFromLoid(zel_String(action->loidText().asChar()));
                } catch (...) {
                    found = nullptr;
                }
                if (found && found->is_instance_of(PClassObject<zel_PropertyObject>::Pointer()) &&
                    db.isValidObject(found, false))
                    object = static_cast<zel_PropertyObject*>(found);
            }
            const Ref ref = object ? sourceRefOf(*object) : action->sourceWords();
            const bool ownDatabase =
                object ? inDatabaseNamed(object, own) : std::string(action->databaseName().asChar()) == own;
            if (firstWord(ref) == 0 || !ownDatabase || !prepareChange())
                continue;
            dirty();
            appendRef(pDelObj, ref);
            if (g_checkDeletions && g_deletionsOwner == this)
                g_checkDeletions->push_back(ref);
            const int64_t key = action->objectKey();
            if (key != 0 && std::find(deleted.begin(), deleted.end(), key) == deleted.end())
                deleted.push_back(key);
            noteChangeDone();
        } catch (...) {
            reportKey("CHECKPRJMANAGER DELACTION DOUPDATEERROR", kRecordUnit, __LINE__);
        }
    }
}

void ow_CheckPrjManager::dropDeletedObjects(const std::vector<int64_t>& deleted)
{
    // Deleted objects also leave the sessions (by identity: the objects are
    // gone), and a new-object entry of one becomes empty.
    for (const int64_t key : deleted) {
        const PLink link = PLink::fromLoid(odb::Loid(key));
        forEachOutSession([&](ow_OutSession* session) { session->dropCheckLink(link); });
        for (std::size_t i = pNewObj.size(); i-- > 0;) {
            if (pNewObj[i] == link && prepareChange()) {
                dirty();
                pNewObj[i] = PLink();
                freeNewObjectCache();
                noteChangeDone();
            }
        }
    }
}

// --- session records ---------------------------------------------------------------------------------------

ow_OutSession* ow_CheckPrjManager::openSession(const zel_UcString& name, const char* type, const zel_UcString& user,
                                               const zel_String& database, BiLinkVstr<ow_OutSession>& into,
                                               const zel_UcString* project)
{
    // Asked first, so that no record is made that cannot be linked.
    if (!prepareChange())
        return nullptr;
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    const zel_UcString projectName = project ? *project : current ? current->name() : zel_UcString(L"");
    ow_OutSession* session = nullptr;
    {
        ow_model::DefaultDatabaseSwitch here(this);
        session = new (PClassObject<ow_OutSession>::Pointer())
            ow_OutSession(name, zel_String(type), user, database, projectName);
    }
    session->setIndexes(int(pNewObj.size()), int(pDelObj.size()), int(pMajObj.size()), int(pChgObj.size()));
    dirty();
    into.add(session);
    noteChangeDone();
    return session;
}

ow_OutSession* ow_CheckPrjManager::createOutSession(const zel_String& name, const zel_UcString& user,
                                                    const zel_String& database)
{
    return openSession(zel_UcString(name.asChar()), "VCS-COSS", user, database, pCheckSource);
}

ow_OutSession* ow_CheckPrjManager::createTargetSession(const zel_UcString& name, const zel_UcString& user,
                                                       const zel_String& database)
{
    return openSession(name, "VCS-CISS", user, database, pCheckTarget);
}

ow_CheckSession* ow_CheckPrjManager::createClosedSession(zel_PropertyObject* from, int newFrom, int deletionsFrom,
                                                         int linksFrom, int changesFrom)
{
    if (!from || !prepareChange())
        return nullptr;
    const vc_String user = from->getPropertyValue(L"USERNAME");
    const vc_String db = from->getPropertyValue(L"LOCAL_DB");
    const vc_String project = from->getPropertyValue(L"LOCAL_PRJ");
    // The record constructor writes the whole set of session texts, the
    // host, date and time of the closing among them.
    ow_CheckSession* session = nullptr;
    {
        ow_model::DefaultDatabaseSwitch here(this);
        session = new (PClassObject<ow_CheckSession>::Pointer())
            ow_CheckSession(from->name(), zel_String("VCS-COSS"), zel_String(user.asChar()), zel_String(db.asChar()),
                            zel_UcString(project.asWChar()));
    }
    if (session->prepareChange()) {
        session->dirty();
        session->pNewIndFrom = newFrom;
        session->pDelIndFrom = deletionsFrom;
        session->pLinkIndFrom = linksFrom;
        session->pChgIndFrom = changesFrom;
        session->pNewIndTo = int(pNewObj.size());
        session->pDelIndTo = int(pDelObj.size());
        session->pLinkIndTo = int(pMajObj.size());
        session->pChgIndTo = int(pChgObj.size());
        session->noteChangeDone();
    }
    dirty();
    pClosedSessions.add(session);
    noteChangeDone();
    return session;
}

ow_OutSession* ow_CheckPrjManager::createOutSessionFrom(zel_PropertyObject* from)
{
    if (!from)
        return nullptr;
    const vc_String user = from->getPropertyValue(L"USERNAME");
    const vc_String db = from->getPropertyValue(L"LOCAL_DB");
    const zel_UcString project(from->getPropertyValue(L"LOCAL_PRJ").asWChar());
    return openSession(from->name(), "VCS-COSS", zel_UcString(user.asWChar()), zel_String(db.asChar()), pCheckSource,
                       &project);
}

ow_OutSession* ow_CheckPrjManager::createTargetSessionFrom(zel_PropertyObject* from)
{
    if (!from)
        return nullptr;
    const vc_String user = from->getPropertyValue(L"USERNAME");
    const vc_String db = from->getPropertyValue(L"LOCAL_DB");
    const zel_UcString project(from->getPropertyValue(L"LOCAL_PRJ").asWChar());
    return openSession(from->name(), "VCS-CISS", zel_UcString(user.asWChar()), zel_String(db.asChar()), pCheckTarget,
                       &project);
}

ow_OutSession* ow_CheckPrjManager::findTargetSession(const std::function<bool(ow_OutSession*)>& takeObjects)
{
    for (std::size_t i = pCheckTarget.size(); i-- > 0;) {
        ow_OutSession* session = nullptr;
        bool unreadable = false;
        try {
            session = pCheckTarget.relative(i);
            unreadable = !session || session->isDeleted();
        } catch (...) {
            reportCaughtException(kRecordUnit, __LINE__);
            unreadable = true;
        }
        if (unreadable) {
            if (prepareChange()) {
                dirty();
                pCheckTarget.shift_over_index(i);
                noteChangeDone();
            }
            continue;
        }
        // The check-in asks once per session: the objects of the older
        // sessions stay in the selection for the next call, so that each
        // session gets its own objects and positions.
        if (takeObjects(session))
            return session;
    }
    return nullptr;
}

ow_OutSession* ow_CheckPrjManager::nextTargetSession(vc_SSPCollection<zel_PropertyObject>& pool,
                                                     vc_SSPCollection<zel_PropertyObject>& objects,
                                                     vc_SortCollection<double>& objectIds)
{
    return findTargetSession([&](ow_OutSession* session) { return session->takeOwnObjects(pool, objects, objectIds); });
}

void ow_CheckPrjManager::collectSessionNewObjects(int linkPosition, int newPosition, const ObjectSet& selection,
                                                  ObjectSet& result, const RefSet& references)
{
    for (std::size_t i = std::size_t(std::max(linkPosition, 0)); i < pSubObj.size(); ++i) {
        const Ref sub = refFromField(pSubObj[i]);
        if (!isNewObjectRef(sub) || int(uint32_t(secondWord(sub))) < newPosition)
            continue;
        zel_PropertyObject* object = newObjectAt(std::size_t(uint32_t(secondWord(sub))));
        if (object && recordDatabase().isValidObject(object, true) && references.count(refFromField(pMajObj[i])) != 0 &&
            selection.count(object) != 0)
            result.insert(object);
    }
    for (std::size_t i = std::size_t(std::max(newPosition, 0)); i < pNewObj.size(); ++i) {
        zel_PropertyObject* object = newObjectAt(i);
        if (!object || selection.count(object) != 0)
            continue;
        vc_SSPCollection<zel_PropertyObject> majors;
        object->collectMajorObjectSet(majors, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                      zel_TypeNumberList(), 0);
        for (uint32_t k = 0; k < majors.count(); ++k)
            if (result.count(majors.at(k)) != 0) {
                result.insert(object);
                break;
            }
    }
}

void ow_CheckPrjManager::collectNewObjects(int /*linkPosition*/, int newPosition, const ObjectSet& /*selection*/,
                                           ObjectSet& result)
{
    for (std::size_t i = std::size_t(std::max(newPosition, 0)); i < pNewObj.size(); ++i) {
        zel_PropertyObject* object = newObjectAt(i);
        if (object && recordDatabase().isValidObject(object, true))
            result.insert(object);
    }
}

void ow_CheckPrjManager::collectCheckedOutObjects(vc_SSPCollection<zel_PropertyObject>& result,
                                                  const zel_String& database)
{
    const uint32_t before = result.count();
    for (std::size_t i = 0; i < pCheckSource.size(); ++i)
        ow_model::guardAccess(this, kRecordUnit, __LINE__, [&] {
            ow_OutSession* session = pCheckSource.relative(i);
            if (session && std::string(session->database().asChar()) == database.asChar())
                session->collectCheckObjectSet(result);
        });
    if (result.count() != before)
        if (zel_Project* owner = project())
            result.insert(owner);
}

void ow_CheckPrjManager::releaseCheckedOutObjects(const vc_SSPCollection<zel_PropertyObject>& objects,
                                                  const zel_String& database, ow_OutSession* keep)
{
    for (std::size_t i = 0; i < pCheckSource.size(); ++i)
        ow_model::guardAccess(this, kRecordUnit, __LINE__, [&] {
            ow_OutSession* session = pCheckSource.relative(i);
            if (session && session != keep && std::string(session->database().asChar()) == database.asChar())
                session->dropCheckObjects(objects);
        });
}

template <class Session>
bool ow_CheckPrjManager::removeSession(BiLinkVstr<Session>& sessions, Session* session, bool deleteSession,
                                       bool prepareFirst)
{
    if (!session || !session->prepareChange())
        return false;
    // Every change granted here ends on every way out: a session or manager
    // left counted as in use would be taken up again by each release instead
    // of committed.
    bool sessionEnded = false;
    const auto endSessionChange = [&] {
        if (!sessionEnded)
            session->noteChangeDone();
        sessionEnded = true;
    };
    if (prepareFirst && !prepareChange()) {
        endSessionChange();
        return false;
    }
    bool removed = false;
    for (std::size_t i = 0; i < sessions.size() && !removed; ++i)
        ow_model::guardAccess(this, kRecordUnit, __LINE__, [&] {
            if (sessions.relative(i) != session || !prepareChange())
                return;
            dirty();
            sessions.remove(session);
            noteChangeDone();
            removed = true;
            endSessionChange();
            if (deleteSession)
                delete session;
        });
    if (prepareFirst)
        noteChangeDone();
    if (removed)
        return true;
    endSessionChange();
    if (pCheckSource.size() == 0 && pCheckTarget.size() == 0)
        clearChangeLists();
    return false;
}

template <class Session>
void ow_CheckPrjManager::relistSession(BiLinkVstr<Session>& sessions, Session* session)
{
    if (!session || sessions.contains(session) || !prepareChange())
        return;
    dirty();
    sessions.add(session);
    noteChangeDone();
}

void ow_CheckPrjManager::relistSourceSession(ow_OutSession* session)
{
    relistSession(pCheckSource, session);
}

void ow_CheckPrjManager::relistTargetSession(ow_OutSession* session)
{
    relistSession(pCheckTarget, session);
}

void ow_CheckPrjManager::relistClosedSession(ow_CheckSession* session)
{
    relistSession(pClosedSessions, session);
}

bool ow_CheckPrjManager::removeSourceSession(ow_OutSession* session, bool deleteSession)
{
    return removeSession(pCheckSource, session, deleteSession, true);
}

bool ow_CheckPrjManager::removeTargetSession(ow_OutSession* session, bool deleteSession)
{
    return removeSession(pCheckTarget, session, deleteSession, false);
}

bool ow_CheckPrjManager::removeClosedSession(ow_CheckSession* session, bool deleteSession)
{
    return removeSession(pClosedSessions, session, deleteSession, false);
}

void ow_CheckPrjManager::forEachOutSession(const std::function<void(ow_OutSession*)>& visit)
{
    for (BiLinkVstr<ow_OutSession>* sessions : {&pCheckTarget, &pCheckSource})
        for (std::size_t i = 0; i < sessions->size(); ++i)
            ow_model::guardAccess(this, kRecordUnit, __LINE__, [&] {
                if (ow_OutSession* session = sessions->relative(i))
                    visit(session);
            });
}

int ow_CheckPrjManager::resetSessionPositions()
{
    forEachOutSession([](ow_OutSession* session) { session->setIndexes(0, 0, 0, 0); });
    return int(pCheckSource.size());
}

ow_OutSession* ow_CheckPrjManager::sourceSessionAt(std::size_t i) const
{
    return pCheckSource.relative(i);
}
ow_OutSession* ow_CheckPrjManager::targetSessionAt(std::size_t i) const
{
    return pCheckTarget.relative(i);
}
ow_CheckSession* ow_CheckPrjManager::closedSessionAt(std::size_t i) const
{
    return pClosedSessions.relative(i);
}

ow_CheckSession* ow_CheckPrjManager::closedSessionNamed(const vc_String& checkInSession) const
{
    for (std::size_t i = 0; i < pClosedSessions.size(); ++i) {
        try {
            ow_CheckSession* session = pClosedSessions.relative(i);
            if (session && session->getPropertyValue(L"CHECKIN_SESSION") == checkInSession)
                return session;
        } catch (...) {
        }
    }
    return nullptr;
}

void ow_CheckPrjManager::addClosedPair(ow_CheckSession* session, zel_PropertyObject* sourceSide, Ref original)
{
    if (!session || !sourceSide || !session->prepareChange())
        return;
    session->dirty();
    session->pNewObj.add(sourceSide);
    session->pSubObj.add(fieldFromRef(original));
    session->noteChangeDone();
}

std::size_t ow_CheckPrjManager::closedPairCount(const ow_CheckSession* session) const
{
    return session ? std::min(session->pNewObj.size(), session->pSubObj.size()) : 0;
}

zel_PropertyObject* ow_CheckPrjManager::closedPairSource(const ow_CheckSession* session, std::size_t i) const
{
    try {
        return session->pNewObj[i].get();
    } catch (...) {
        return nullptr;
    }
}

Ref ow_CheckPrjManager::closedPairOriginal(const ow_CheckSession* session, std::size_t i) const
{
    return refFromField(session->pSubObj[i]);
}
