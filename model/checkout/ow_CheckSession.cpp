// ow_CheckSession: the record of a closed check session: its construction,
// its object list, its stretch of the manager's lists and its stored layout.

#include "ow_CheckSession.h"

#include "PError.h"
#include "ow_CheckEntries.h"
#include "ow_CheckPrjManager.h"
#include "ow_SessionRecords.h"
#include "vc_DateTime.h"
#include "win_codepage.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaListTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

using namespace zel_schema;

namespace {

// Objects of the check-in that belong in the record: real objects of a kind,
// no CAD-side markers or texts.
bool closedRecordTakes(zel_PropertyObject* object)
{
    return object && object->kindCode() != 0 &&
           !object->is_instance_of(PClassObject<zel_XConnectionMarker>::Pointer()) &&
           !object->is_instance_of(PClassObject<zel_XPropertyText>::Pointer());
}

bool closedRecordListedBy(const ow_CheckPrjManager& manager, const ow_CheckSession* record)
{
    for (std::size_t i = 0; i < manager.closedSessionCount(); ++i)
        if (manager.closedSessionAt(i) == record)
            return true;
    return false;
}

}  // namespace

ow_CheckSession::ow_CheckSession()
    : pNewIndFrom(0), pDelIndFrom(0), pLinkIndFrom(0), pChgIndFrom(0), pNewIndTo(0), pDelIndTo(0), pLinkIndTo(0),
      pChgIndTo(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_CheckSession>::Pointer()->vppConstruct(this);
}

ow_CheckSession::ow_CheckSession(const zel_UcString& name) : ow_CheckSession()
{
    if (!vpp_o_during_scap_p())
        setName(name);
}

ow_CheckSession::ow_CheckSession(const zel_UcString& name, int, int) : ow_CheckSession(name) {}

ow_CheckSession::ow_CheckSession(const zel_UcString& name, const zel_String& type, const zel_String& user,
                                 const zel_String& database, const zel_UcString& project)
    : ow_CheckSession()
{
    if (vpp_o_during_scap_p())
        return;
    setName(name);
    setType(type.asChar());
    ow_session::writeSessionProperties(*this, L"CLOSED", vc_String(user.asChar()), database.asChar(),
                                       vc_String(project.asWChar()),
                                       vc_DateTime::getTimeStampString(vc_DateTime::now()));
}

ow_CheckSession::ow_CheckSession(_V_ACT* act)
    : zel_PropertyObject(act), pCheckObjects(act), pNewObj(act), pDelObj(act), pMajObj(act), pSubObj(act),
      pLinkTyp(act), pChgObj(act), pChgStr(act), pCheckPrjMgr(act)
{}

ow_CheckSession::~ow_CheckSession() noexcept(false)
{
    // The change texts of a kept copy are its own.
    for (std::size_t i = 0; i < pChgStr.size(); ++i) {
        try {
            delete pChgStr[i].get();
        } catch (...) {
        }
    }
    try {
        if (ow_CheckPrjManager* manager = pCheckPrjMgr.get())
            manager->removeClosedSession(this, false);
    } catch (...) {
        // A manager that cannot be read lists nothing to leave.
    }
}

// --- overridden virtual operations ------------------------------------------------------------------------

bool ow_CheckSession::clean(bool repair, int mode)
{
    bool result = zel_PropertyObject::clean(repair, mode);
    try {
        ow_CheckPrjManager* manager = pCheckPrjMgr.get();
        if (!manager || closedRecordListedBy(*manager, this))
            return result;
        // The repair drops the link; the thorough mode then links both sides
        // again through the manager's list, this side winning.
        if (repair) {
            dirty();
            pCheckPrjMgr.clear();
            if (mode == 2)
                manager->relistClosedSession(this);
        }
        return true;
    } catch (...) {
        if (repair) {
            dirty();
            pCheckPrjMgr.clear();
        }
        return true;
    }
}

void ow_CheckSession::collectGraphics(vc_Collection<zel_PersistentObject>&, vc_Collection<vc_LinkAction>& actions)
{
    ow_session::leaveCurrentProject(*this, actions);
    try {
        if (ow_CheckPrjManager* manager = pCheckPrjMgr.get())
            manager->removeClosedSession(this, false);
    } catch (...) {
    }
}

ow_CheckPrjManager* ow_CheckSession::checkPrjManager()
{
    return pCheckPrjMgr.get();
}

void ow_CheckSession::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                        const zel_TypeNumberList&, const zel_TypeNumberList& types)
{
    // The second list filters, as a world object's structure children are filtered; the first is not read.
    ow_session::collectRecordObjects(*this, pCheckObjects, result, linkKinds, types, false);
}

zel_String* ow_CheckSession::typeCopy() const
{
    return new zel_String("SESS_CLOSED");
}

// --- stretches ------------------------------------------------------------------------------------------------

void ow_CheckSession::setStretchEnds(o_4b* ends[4], const int32_t values[4])
{
    if (!prepareChange())
        return;
    dirty();
    for (int i = 0; i < 4; ++i)
        *ends[i] = values[i];
    noteChangeDone();
}

void ow_CheckSession::setFromIndexes(int32_t newObjects, int32_t deletions, int32_t links, int32_t changes)
{
    o_4b* ends[4] = {&pNewIndFrom, &pDelIndFrom, &pLinkIndFrom, &pChgIndFrom};
    const int32_t values[4] = {newObjects, deletions, links, changes};
    setStretchEnds(ends, values);
}

void ow_CheckSession::setToIndexes(int32_t newObjects, int32_t deletions, int32_t links, int32_t changes)
{
    o_4b* ends[4] = {&pNewIndTo, &pDelIndTo, &pLinkIndTo, &pChgIndTo};
    const int32_t values[4] = {newObjects, deletions, links, changes};
    setStretchEnds(ends, values);
}

bool ow_CheckSession::authorOf(int kind, int32_t position, vc_String& user, vc_String& host)
{
    // The end is the length of the list when the record was made: the entry
    // there was made after it, by the session that followed.
    if (kind == 1 && (position < pChgIndFrom || position >= pChgIndTo))
        return false;
    if (kind == 2 && (position < pLinkIndFrom || position >= pLinkIndTo))
        return false;
    if (kind != 1 && kind != 2)
        return false;
    ow_session::authorTexts(*this, user, host);
    return true;
}

void ow_CheckSession::stretch(int32_t from[4], int32_t to[4]) const
{
    const int32_t f[4] = {pNewIndFrom, pDelIndFrom, pLinkIndFrom, pChgIndFrom};
    const int32_t t[4] = {pNewIndTo, pDelIndTo, pLinkIndTo, pChgIndTo};
    for (int i = 0; i < 4; ++i) {
        from[i] = f[i];
        to[i] = t[i];
    }
}

// --- kept entries ---------------------------------------------------------------------------------------------

uint64_t ow_CheckSession::keptDeletionAt(std::size_t i) const
{
    return ow_check::refFromField(pDelObj[i]);
}

uint64_t ow_CheckSession::keptLinkMajorAt(std::size_t i) const
{
    return ow_check::refFromField(pMajObj[i]);
}

uint64_t ow_CheckSession::keptLinkSubAt(std::size_t i) const
{
    return ow_check::refFromField(pSubObj[i]);
}

uint64_t ow_CheckSession::keptChangeObjectAt(std::size_t i) const
{
    return ow_check::refFromField(pChgObj[i]);
}

std::wstring ow_CheckSession::keptChangeTextAt(std::size_t i) const
{
    try {
        if (i < pChgStr.size())
            if (const zel_String* text = pChgStr[i].get())
                return win::utf8ToWide(text->asChar());
    } catch (...) {
    }
    return std::wstring();
}

// --- objects --------------------------------------------------------------------------------------------------

void ow_CheckSession::addCheckObject(zel_PropertyObject* object)
{
    if (!prepareChange())
        return;
    dirty();
    pCheckObjects.add(object);
    noteChangeDone();
}

uint32_t ow_CheckSession::addCheckObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    if (!prepareChange())
        return 0;
    dirty();
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (zel_PropertyObject* object = objects.at(i); closedRecordTakes(object))
            pCheckObjects.add(object);
    noteChangeDone();
    return objects.count();
}

uint32_t ow_CheckSession::addCheckObjectsFromSet(const vc_SSPCollection<zel_PropertyObject>& objects)
{
    return addCheckObjects(objects.collection());
}

uint32_t ow_CheckSession::addCheckObjectsByLoid(const vc_Collection<zel_PropertyObject>& objects)
{
    if (!prepareChange())
        return 0;
    dirty();
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i) ? objectFromLoidWords(objects.at(i)) : nullptr;
        if (closedRecordTakes(object))
            pCheckObjects.add(object);
    }
    noteChangeDone();
    return objects.count();
}

void ow_CheckSession::addCheckObjectsByLoidSet(const vc_SSPCollection<zel_PropertyObject>& objects)
{
    addCheckObjectsByLoid(objects.collection());
}

bool ow_CheckSession::containsCheckObject(const zel_PropertyObject* object) const
{
    return object && pCheckObjects.contains(object);
}

long ow_CheckSession::indexOfNewObject(const zel_PropertyObject* object) const
{
    const PLink wanted(object);
    for (std::size_t i = pNewObj.size(); i-- > 0;)
        if (static_cast<const PLink&>(pNewObj[i]) == wanted)
            return long(i);
    return -1;
}

int ow_CheckSession::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_CheckSession> p(obj);
    ow_CheckSession* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_CheckSession>::Pointer(), 45);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pCheckObjects, "pCheckObjects", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewObj, "pNewObj", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pDelObj, "pDelObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pMajObj, "pMajObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pSubObj, "pSubObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pLinkTyp, "pLinkTyp");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pChgObj, "pChgObj");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgStr, "pChgStr", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewIndFrom, "pNewIndFrom", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDelIndFrom, "pDelIndFrom", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLinkIndFrom, "pLinkIndFrom", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgIndFrom, "pChgIndFrom", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewIndTo, "pNewIndTo", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDelIndTo, "pDelIndTo", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLinkIndTo, "pLinkIndTo", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgIndTo, "pChgIndTo", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckPrjMgr, "pCheckPrjMgr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_CheckSession, 64)
