#pragma once
// ow_OutSession: the record of an open check session, kept by the project's
// check-out manager in its pCheckSource (check-out, "VCS-COSS") or
// pCheckTarget (check-in, "VCS-CISS"). The four positions are the sizes of the
// manager's lists when the session began.

#include <cstdint>
#include <functional>

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "vc_Collection.h"
#include "vc_sortColl.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

class ow_CheckPrjManager;
class ow_CheckSession;
class zel_PropertyObject;
class zel_UcString;
class vc_String;

class ow_OutSession : public zel_WorldObject {
public:
    // No object, all positions 0, linked to no manager.
    ow_OutSession();
    // A session of the data: positions 0, the name, type code and work
    // copy's database, and the properties "STATE" ("ACTIV"), "USERNAME",
    // "HOSTNAME" (the node of a "database@node" name, else this computer),
    // "LOCAL_DB", "LOCAL_PRJ", "DATE" and "TIME" (now).
    ow_OutSession(const zel_UcString& name, const zel_String& type, const zel_UcString& user,
                  const zel_String& database, const zel_UcString& project);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_OutSession(_V_ACT* act);
    ow_OutSession(const ow_OutSession&) = delete;
    ow_OutSession& operator=(const ow_OutSession&) = delete;
    ~ow_OutSession() noexcept(false) override;

    // --- positions and objects --------------------------------------------------------------------

    void getIndexes(int& newObjects, int& deletions, int& links, int& changes) const;
    // Nothing when the session cannot be prepared for change.
    void setIndexes(int newObjects, int deletions, int links, int changes);
    std::size_t checkObjectCount() const { return pCheckObjects.size(); }
    // The manager whose pCheckSource / pCheckTarget lists the session.
    ow_CheckPrjManager* sourceManager() const;
    ow_CheckPrjManager* targetManager() const;
    const zel_String& database() const { return pDatabase; }
    // Adds the object once, at its place in identity order; false when the
    // session cannot change.
    bool addCheckObject(zel_PropertyObject* object);
    // Appends every readable object, first entry to last; entries that cannot
    // be read are passed over and kept. Answers the number of entries.
    std::size_t collectCheckObjects(vc_Collection<zel_PropertyObject>& objects);
    // Each of the session's objects that is in the set moves from it into
    // taken, and a new double with its identity words (pLoid1 low, pLoid2
    // high) into the ids, which own them; when any moved, so does the first
    // project still in the set. Entries that cannot be read are dropped.
    // True when any object was taken.
    bool takeOwnObjects(vc_SSPCollection<zel_PropertyObject>& pool, vc_SSPCollection<zel_PropertyObject>& taken,
                        vc_SortCollection<double>& objectIds);
    // Drops the entry of an object by its link (also of one already deleted).
    void dropCheckLink(const PLink& link);

    // --- the list in identity order -------------------------------------------------------------------
    // While the sorted bit (0x20 of the world options) is set, pCheckObjects
    // is in ascending order of the objects' identities and holds each object
    // once; the first search of an unsorted list sorts it.

    bool isSorted() const;
    void setSorted(bool sorted);
    // Rebuilds the list in identity order, dropping repeats; false when the
    // session cannot change.
    bool sortCheckObjects();
    // Search by halving: found with the entry's position, or not found with
    // the position where the link would go. Entries whose object is gone are
    // dropped on the way.
    bool findCheckLink(const PLink& link, long& position);
    bool findCheckObject(const zel_PropertyObject* object, long& position);
    bool containsCheckObject(const zel_PropertyObject* object);
    // Inserts the link at its place unless its object is there already.
    void insertCheckLink(const PLink& link);
    // How another session hands an object over.
    void takeOverCheckObject(zel_PropertyObject* object);
    // Every element that is an object with a kind code.
    void addCheckObjects(const vc_Collection<zel_PropertyObject>& objects);
    void addCheckObjectsFromSet(const vc_SSPCollection<zel_PropertyObject>& objects);
    // Takes the objects out and hands each to other (when given); then drops
    // the entries of objects that are no longer valid. False when the session
    // cannot change; else whether entries remain.
    bool removeCheckObjects(const vc_SSPCollection<zel_PropertyObject>& objects, ow_OutSession* other);
    // The same for the objects that the elements' identity words name (a
    // work copy's objects take their sources out of the server's session).
    bool removeCheckObjectsByLoid(const vc_SSPCollection<zel_PropertyObject>& objects, ow_OutSession* other);
    // The same, each object taken out going into the closed record instead.
    bool removeCheckObjectsByLoid(const vc_SSPCollection<zel_PropertyObject>& objects, ow_CheckSession* closed);
    // Drops the entry of every object of the set that the list holds.
    void dropCheckObjects(const vc_SSPCollection<zel_PropertyObject>& objects);
    // Every readable object, last entry first, into the set; entries whose
    // object is gone are dropped.
    void collectCheckObjectSet(vc_SSPCollection<zel_PropertyObject>& objects);
    // The session's object, or its manager's project, with the identity
    // words; entries whose object is gone are dropped. Null when none.
    zel_PropertyObject* findByLoid(o_4b first, o_4b second);
    // Who made an entry of the manager's lists: kind 1 the changes, kind 2
    // the links; true, with the session's user and host, from the session's
    // start position on.
    bool authorOf(int kind, int32_t position, vc_String& user, vc_String& host);

    // --- overridden virtual operations ----------------------------------------------------------------

    // The back links to the managers and the object list.
    bool clean(bool repair, int mode) override;
    // The session is about to be deleted: it leaves the current project and
    // its manager's list.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    ow_CheckPrjManager* checkPrjManager() override;
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // Whether the list has any entry, readable or not.
    bool hasDependents() override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pCheckObjects;
    o_4b pNewInd;
    o_4b pDelInd;
    // Position in the manager's link lists (pMajObj, pSubObj, pLinkTyp).
    o_4b pLinkInd;
    o_4b pChgInd;
    zel_String pDatabase;
    // Inverse ow_CheckPrjManager::pCheckSource.
    BiLink<ow_CheckPrjManager> pCheckSourcePrjMgr;
    // Inverse ow_CheckPrjManager::pCheckTarget.
    BiLink<ow_CheckPrjManager> pCheckTargetPrjMgr;

private:
    friend class ow_CheckPrjManager;  // registers an inverse pair
    // Out of the manager's pCheckSource ("VCS-COSS") or pCheckTarget, not deleted.
    void leaveManager();
    // Whether the manager's pCheckSource (source) or pCheckTarget lists this
    // session; entries that cannot be read are passed over.
    bool listedBy(const ow_CheckPrjManager& manager, bool source) const;
    // removeCheckObjects with the hand-over of each object taken out.
    bool takeOutCheckObjects(const vc_SSPCollection<zel_PropertyObject>& objects,
                             const std::function<void(zel_PropertyObject*)>& handOver);
};

template <>
PClass* PClassObject<ow_OutSession>::Pointer();
