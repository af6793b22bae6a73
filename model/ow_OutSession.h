#pragma once
// ow_OutSession: the record of an open check session, kept by the project's
// check-out manager in its pCheckSource (check-out, "VCS-COSS") or
// pCheckTarget (check-in, "VCS-CISS"). The four positions are the sizes of the
// manager's lists when the session began.

#include <cstdint>
#include <set>

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "vc_Collection.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

class ow_CheckPrjManager;
class ow_CheckSession;
class zel_PropertyObject;
class zel_UcString;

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

    void getPositions(int& newObjects, int& deletions, int& links, int& changes) const;
    // Nothing when the session cannot be prepared for change.
    void setPositions(int newObjects, int deletions, int links, int changes);
    std::size_t checkObjectCount() const { return pCheckObjects.size(); }
    // The manager whose pCheckSource / pCheckTarget lists the session.
    ow_CheckPrjManager* sourceManager() const;
    ow_CheckPrjManager* targetManager() const;
    const zel_String& database() const { return pDatabase; }
    // Adds the object once; false when the session cannot change.
    bool addCheckObject(zel_PropertyObject* object);
    bool holdsCheckObject(const zel_PropertyObject* object) const;
    // The checked-out object whose pLoid1/pLoid2 are the words (links that
    // cannot be read are passed over), else the project of the session's
    // manager when its words are these, else null.
    zel_PropertyObject* findCheckObject(o_4b first, o_4b second);
    // The checked-out objects, last entry first.
    void collectCheckObjects(vc_Collection<zel_PropertyObject>& objects);
    // Takes the objects out; nothing for an empty list or when the session
    // cannot change. True while objects remain.
    bool removeCheckObjects(const vc_Collection<zel_PropertyObject>& objects);
    // Each checked-out object in the selection moves from it into taken, its
    // source reference into references; when any moved, so does the first
    // project still in the selection. Entries that cannot be read are
    // dropped. True when any object was taken.
    bool takeSelectedObjects(std::set<zel_PropertyObject*>& selection, std::set<zel_PropertyObject*>& taken,
                             std::set<uint64_t>& references);
    // The source objects of the given work-copy objects leave the session
    // and join the check session (when given); entries of objects no longer
    // valid are dropped. False when the session cannot change; else true
    // while objects remain.
    bool releaseSourceObjects(const vc_Collection<zel_PropertyObject>& objects, ow_CheckSession* checkSession);
    // Drops the entry of an object by its link (also of one already deleted).
    void dropCheckLink(const PLink& link);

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
};

template <>
PClass* PClassObject<ow_OutSession>::Pointer();
