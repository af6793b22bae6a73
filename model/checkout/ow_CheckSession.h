#pragma once
// ow_CheckSession: the record of a closed check session, kept by the project's
// check-out manager in its pClosedSessions. Its lists have the form of the
// manager's; the From positions are those of the closed session, the To
// positions the sizes of the manager's lists when it was closed.

#include "PBiLink.h"
#include "PLink.h"
#include "VEList.h"
#include "odb_types.h"
#include "vc_Collection.h"
#include "zel_PropertyObject.h"

#include <cstdint>
#include <string>

class ow_CheckPrjManager;
class zel_String;
class zel_UcString;

class ow_CheckSession : public zel_PropertyObject {
public:
    // Nothing recorded, all positions 0, linked to no manager.
    ow_CheckSession();
    // Named; the two further arguments of the longer form are not used.
    explicit ow_CheckSession(const zel_UcString& name);
    ow_CheckSession(const zel_UcString& name, int, int);
    // A closed record of the data: the name, type code, and the properties
    // "STATE" ("CLOSED"), "USERNAME", "HOSTNAME" (the host of a
    // "database@host" name, else this computer), "LOCAL_DB", "LOCAL_PRJ",
    // "DATE" and "TIME" (now).
    ow_CheckSession(const zel_UcString& name, const zel_String& type, const zel_String& user,
                    const zel_String& database, const zel_UcString& project);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_CheckSession(_V_ACT* act);
    ow_CheckSession(const ow_CheckSession&) = delete;
    ow_CheckSession& operator=(const ow_CheckSession&) = delete;
    // Leaves its manager's pClosedSessions (without being deleted by it).
    ~ow_CheckSession() noexcept(false) override;

    // --- overridden virtual operations ----------------------------------------------------------

    // The back link to the manager: true when the manager does not list the
    // record; repair clears the link, mode 2 lists the record again.
    bool clean(bool repair, int mode) override;
    // The record is about to be deleted: it leaves the current project (a
    // removed structure link, told to the update manager) and its manager.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    ow_CheckPrjManager* checkPrjManager() override;
    // The record's objects as structure sub objects (CAD-side objects and
    // objects without kind left out); unreadable entries are dropped.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // "SESS_CLOSED", whatever type code is stored.
    zel_String* typeCopy() const override;

    // --- own operations -----------------------------------------------------------------------------

    // Nothing when the record cannot be changed.
    void setFromIndexes(int32_t newObjects, int32_t deletions, int32_t links, int32_t changes);
    void setToIndexes(int32_t newObjects, int32_t deletions, int32_t links, int32_t changes);
    // Appends without any test but for write access.
    void addCheckObject(zel_PropertyObject* object);
    // Append every element that is an object with a kind code and neither a
    // connection marker nor a property text, in the collection's order
    // (repeats stay). Answer the collection's length, 0 when the record
    // cannot be changed.
    uint32_t addCheckObjects(const vc_Collection<zel_PropertyObject>& objects);
    uint32_t addCheckObjectsFromSet(const vc_SSPCollection<zel_PropertyObject>& objects);
    // The same for the objects that the elements' identity words name;
    // elements that name none are passed over.
    uint32_t addCheckObjectsByLoid(const vc_Collection<zel_PropertyObject>& objects);
    void addCheckObjectsByLoidSet(const vc_SSPCollection<zel_PropertyObject>& objects);
    bool containsCheckObject(const zel_PropertyObject* object) const;
    std::size_t checkObjectCount() const { return pCheckObjects.size(); }
    // The last position of the object in pNewObj; -1 when it is not there.
    long indexOfNewObject(const zel_PropertyObject* object) const;
    // The entries a kept copy holds itself (ow_CheckPrjManager::keepSessionCopy),
    // in the manager's form: deletions, links (major, sub, encoded kind) and
    // changes with their texts ("name|old|new").
    std::size_t keptDeletionCount() const { return pDelObj.size(); }
    uint64_t keptDeletionAt(std::size_t i) const;
    std::size_t keptLinkCount() const { return pMajObj.size(); }
    uint64_t keptLinkMajorAt(std::size_t i) const;
    uint64_t keptLinkSubAt(std::size_t i) const;
    o_2b keptLinkValueAt(std::size_t i) const { return pLinkTyp[i]; }
    std::size_t keptChangeCount() const { return pChgObj.size(); }
    uint64_t keptChangeObjectAt(std::size_t i) const;
    // Empty for an entry whose text cannot be read.
    std::wstring keptChangeTextAt(std::size_t i) const;
    // The stretch in the manager's lists: new objects, deletions, links, changes.
    void stretch(int32_t from[4], int32_t to[4]) const;
    // Who made an entry of the manager's lists: kind 1 the changes, kind 2
    // the links; true, with the record's user and host, when the position
    // lies in the record's stretch of that list (its end, the next
    // session's first entry, not included).
    bool authorOf(int kind, int32_t position, vc_String& user, vc_String& host);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pCheckObjects;
    LinkVstr<zel_PropertyObject> pNewObj;
    VEList<o_double> pDelObj;
    VEList<o_double> pMajObj;
    VEList<o_double> pSubObj;
    VEList<o_2b> pLinkTyp;
    VEList<o_double> pChgObj;
    LinkVstr<zel_String> pChgStr;
    o_4b pNewIndFrom;
    o_4b pDelIndFrom;
    o_4b pLinkIndFrom;
    o_4b pChgIndFrom;
    o_4b pNewIndTo;
    o_4b pDelIndTo;
    o_4b pLinkIndTo;
    o_4b pChgIndTo;
    // Inverse ow_CheckPrjManager::pClosedSessions.
    BiLink<ow_CheckPrjManager> pCheckPrjMgr;

private:
    friend class ow_CheckPrjManager;  // registers an inverse pair
    void setStretchEnds(o_4b* ends[4], const int32_t values[4]);
};

template <>
PClass* PClassObject<ow_CheckSession>::Pointer();
