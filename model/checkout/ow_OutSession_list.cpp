// ow_OutSession: the object list in identity order, the session's overridden
// virtual operations and who recorded which entry.
//
// The list is searched by halving on the objects' identities, so adding n
// objects costs n log n reads, not n² (a walk per added object).

#include "ow_OutSession.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_SessionRecords.h"
#include "ow_SortedLinks.h"
#include "vc_Action.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"

#include <vector>

namespace {

const char kOutSessionListUnit[] = "OW_OUTSESSION";
constexpr uint32_t kOutSessionSortedBit = 0x20;

// The object of an entry, quietly null when it cannot be read.
zel_PropertyObject* outSessionObject(const Link<zel_PropertyObject>& link)
{
    try {
        return link.get();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

bool ow_OutSession::isSorted() const
{
    return hasOptionBits(kOutSessionSortedBit);
}

void ow_OutSession::setSorted(bool sorted)
{
    setOptionBits(kOutSessionSortedBit, sorted);
}

bool ow_OutSession::sortCheckObjects()
{
    if (!prepareChange())
        return false;
    dirty();
    std::vector<PLink> links;
    links.reserve(pCheckObjects.size());
    for (std::size_t i = 0; i < pCheckObjects.size(); ++i)
        links.push_back(pCheckObjects[i]);
    while (pCheckObjects.size() != 0)
        pCheckObjects.remove_at(pCheckObjects.size() - 1);
    setSorted(true);
    for (const PLink& link : links)
        insertCheckLink(link);
    noteChangeDone();
    return true;
}

bool ow_OutSession::findCheckLink(const PLink& link, long& position)
{
    if (!isSorted())
        sortCheckObjects();
    const uint64_t key = ow_session::orderKey(link);
    int at = 0;
    // An entry whose object is gone is dropped (the answer of prepareChange
    // does not matter here) and the search starts over.
    const bool found = ow_model::findInSortedLinks(
        pCheckObjects, kOutSessionListUnit, __LINE__,
        [&](zel_PropertyObject* listed) {
            const uint64_t held = ow_session::orderKey(PLink(listed));
            return key < held ? -1 : key > held ? 1 : 0;
        },
        [&] {
            prepareChange();
            dirty();
            noteChangeDone();
        },
        at);
    position = at;
    return found;
}

bool ow_OutSession::findCheckObject(const zel_PropertyObject* object, long& position)
{
    return findCheckLink(PLink(object), position);
}

bool ow_OutSession::containsCheckObject(const zel_PropertyObject* object)
{
    long position = 0;
    return object && findCheckObject(object, position);
}

void ow_OutSession::insertCheckLink(const PLink& link)
{
    if (link.is_null() || !prepareChange())
        return;
    long position = 0;
    // A link listed already: the change ends without one.
    if (findCheckLink(link, position)) {
        noteChangeDone();
        return;
    }
    dirty();
    if (std::size_t(position) >= pCheckObjects.size())
        pCheckObjects.add(link);
    else
        pCheckObjects.insert(std::size_t(position), link);
    noteChangeDone();
}

void ow_OutSession::takeOverCheckObject(zel_PropertyObject* object)
{
    if (object)
        insertCheckLink(PLink(object));
}

void ow_OutSession::addCheckObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (zel_PropertyObject* object = objects.at(i); object && object->kindCode() != 0)
            insertCheckLink(PLink(object));
}

void ow_OutSession::addCheckObjectsFromSet(const vc_SSPCollection<zel_PropertyObject>& objects)
{
    addCheckObjects(objects.collection());
}

bool ow_OutSession::removeCheckObjects(const vc_SSPCollection<zel_PropertyObject>& objects, ow_OutSession* other)
{
    return takeOutCheckObjects(objects, [other](zel_PropertyObject* object) {
        if (other)
            other->takeOverCheckObject(object);
    });
}

bool ow_OutSession::takeOutCheckObjects(const vc_SSPCollection<zel_PropertyObject>& objects,
                                        const std::function<void(zel_PropertyObject*)>& handOver)
{
    if (!prepareChange())
        return false;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        long position = 0;
        if (!object || !findCheckObject(object, position))
            continue;
        dirty();
        pCheckObjects.remove_at(std::size_t(position));
        handOver(object);
    }
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    for (std::size_t i = 0; i < pCheckObjects.size();) {
        try {
            zel_PropertyObject* object = pCheckObjects[i].get();
            if (!db.isValidObject(object, false)) {
                dirty();
                pCheckObjects.remove_at(i);
                continue;
            }
        } catch (const PError& e) {
            // A deleted object is no valid object either; other failures
            // (a lock, a database not connected now) leave the entry.
            if (ow_model::isGoneForGood(e)) {
                dirty();
                pCheckObjects.remove_at(i);
                continue;
            }
            ow_model::reportAccessFailure(e, this, kOutSessionListUnit, __LINE__);
        } catch (...) {
            ow_model::reportAccessFailure(this, kOutSessionListUnit, __LINE__);
        }
        ++i;
    }
    noteChangeDone();
    return pCheckObjects.size() != 0;
}

namespace {

// The objects that the elements' identity words name; elements that name
// none are passed over.
vc_SSPCollection<zel_PropertyObject> objectsOfLoidWords(const vc_SSPCollection<zel_PropertyObject>& objects)
{
    vc_SSPCollection<zel_PropertyObject> named;
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (zel_PropertyObject* object = objects.at(i) ? objectFromLoidWords(objects.at(i)) : nullptr)
            named.insert(object);
    return named;
}

}  // namespace

bool ow_OutSession::removeCheckObjectsByLoid(const vc_SSPCollection<zel_PropertyObject>& objects, ow_OutSession* other)
{
    return removeCheckObjects(objectsOfLoidWords(objects), other);
}

bool ow_OutSession::removeCheckObjectsByLoid(const vc_SSPCollection<zel_PropertyObject>& objects,
                                             ow_CheckSession* closed)
{
    return takeOutCheckObjects(objectsOfLoidWords(objects), [closed](zel_PropertyObject* object) {
        if (closed)
            closed->addCheckObject(object);
    });
}

void ow_OutSession::dropCheckObjects(const vc_SSPCollection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0 || !prepareChange())
        return;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        long position = 0;
        if (objects.at(i) && findCheckObject(objects.at(i), position)) {
            dirty();
            pCheckObjects.remove_at(std::size_t(position));
        }
    }
    noteChangeDone();
}

void ow_OutSession::collectCheckObjectSet(vc_SSPCollection<zel_PropertyObject>& objects)
{
    for (std::size_t i = pCheckObjects.size(); i-- > 0;) {
        if (zel_PropertyObject* object = outSessionObject(pCheckObjects[i])) {
            objects.insert(object);
        } else {
            dirty();
            pCheckObjects.remove_at(i);
        }
    }
}

zel_PropertyObject* ow_OutSession::findByLoid(o_4b first, o_4b second)
{
    for (std::size_t i = pCheckObjects.size(); i-- > 0;) {
        zel_PropertyObject* object = outSessionObject(pCheckObjects[i]);
        if (!object) {
            dirty();
            pCheckObjects.remove_at(i);
            continue;
        }
        if (object->hasLoid(first, second))
            return object;
    }
    try {
        if (ow_CheckPrjManager* manager = checkPrjManager())
            if (zel_Project* project = manager->project(); project && project->hasLoid(first, second))
                return project;
    } catch (...) {
    }
    return nullptr;
}

bool ow_OutSession::authorOf(int kind, int32_t position, vc_String& user, vc_String& host)
{
    if (kind == 1 ? position < pChgInd : kind == 2 ? position < pLinkInd : true)
        return false;
    ow_session::authorTexts(*this, user, host);
    return true;
}

bool ow_OutSession::listedBy(const ow_CheckPrjManager& manager, bool source) const
{
    const std::size_t count = source ? manager.sourceSessionCount() : manager.targetSessionCount();
    for (std::size_t i = 0; i < count; ++i) {
        try {
            if ((source ? manager.sourceSessionAt(i) : manager.targetSessionAt(i)) == this)
                return true;
        } catch (...) {
        }
    }
    return false;
}

// --- overridden virtual operations ------------------------------------------------------------------------

bool ow_OutSession::clean(bool repair, int mode)
{
    bool result = zel_WorldObject::clean(repair, mode);
    for (BiLink<ow_CheckPrjManager>* back : {&pCheckSourcePrjMgr, &pCheckTargetPrjMgr}) {
        const bool source = back == &pCheckSourcePrjMgr;
        try {
            ow_CheckPrjManager* manager = back->get();
            if (!manager || listedBy(*manager, source))
                continue;
            result = true;
            // The repair drops the link; the thorough mode then links both sides
            // again through the manager's list, this side winning.
            if (repair) {
                dirty();
                back->clear();
                if (mode == 2 && source)
                    manager->relistSourceSession(this);
                else if (mode == 2)
                    manager->relistTargetSession(this);
            }
        } catch (...) {
            result = true;
            if (repair) {
                dirty();
                back->clear();
            }
        }
    }
    for (std::size_t i = pCheckObjects.size(); i-- > 0;) {
        if (outSessionObject(pCheckObjects[i]))
            continue;
        result = true;
        if (repair) {
            dirty();
            pCheckObjects.remove_at(i);
        }
    }
    return result;
}

void ow_OutSession::collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions)
{
    ow_session::leaveCurrentProject(*this, actions);
    leaveManager();
    zel_WorldObject::collectGraphics(objects, actions);
}

ow_CheckPrjManager* ow_OutSession::checkPrjManager()
{
    if (ow_CheckPrjManager* manager = pCheckSourcePrjMgr.get())
        return manager;
    return pCheckTargetPrjMgr.get();
}

void ow_OutSession::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                      const zel_TypeNumberList&, const zel_TypeNumberList& types)
{
    // The second list filters, as a world object's structure children are filtered; the first is not read.
    ow_session::collectRecordObjects(*this, pCheckObjects, result, linkKinds, types, true);
}

bool ow_OutSession::hasDependents()
{
    return pCheckObjects.size() != 0;
}

void ow_OutSession::leaveManager()
{
    try {
        const bool checkOut = std::string(type().asChar()) == "VCS-COSS";
        if (ow_CheckPrjManager* manager = checkPrjManager()) {
            if (checkOut)
                manager->removeSourceSession(this, false);
            else
                manager->removeTargetSession(this, false);
        }
    } catch (...) {
        // A manager that cannot be read lists nothing to leave.
    }
}
