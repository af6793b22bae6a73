// Source unit OBJWGRA: zel_ObjectWithGraphic, its construction and its stored layout, its stamps and option
// bits, its copies, refresh, clean-up and destruction, and its walks over connected objects, graphics and
// graphic entries.

#include "zel_ObjectWithGraphic.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DeletedSet.h"
#include "ow_DocuGroup.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_PresenceIndex.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "vc_sortColl.h"
#include "win_codepage.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_CreationBatch.h"
#include "zel_ErrorManager.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <string>

using namespace zel_schema;

namespace {

constexpr const char* kObjectWithGraphicUnit = "OBJWGRA";

// The object under construction, while its creation stamps are written,
// that has neither a stored nor a standard value of the update user.
class UpdateUserUnset {
public:
    explicit UpdateUserUnset(const zel_ObjectWithGraphic* object) : m_previous(t_object) { t_object = object; }
    ~UpdateUserUnset() { t_object = m_previous; }
    UpdateUserUnset(const UpdateUserUnset&) = delete;
    UpdateUserUnset& operator=(const UpdateUserUnset&) = delete;
    static bool holds(const zel_ObjectWithGraphic* object) { return object != nullptr && t_object == object; }

private:
    const zel_ObjectWithGraphic* m_previous;
    static thread_local const zel_ObjectWithGraphic* t_object;
};
thread_local const zel_ObjectWithGraphic* UpdateUserUnset::t_object = nullptr;

constexpr uint32_t kStampWritten = 0x40;

// The low 32 bits of the clock; within a batch the time of the object the
// call makes now.
o_4b now32()
{
    zel_creation::Batch* batch = zel_creation::current();
    const std::int64_t time = batch ? zel_creation::objectTime(*batch) : vc_DateTime::now();
    return static_cast<o_4b>(static_cast<uint32_t>(static_cast<uint64_t>(time)));
}

// Whether the object's value of the name is the user's name, known without
// making a value (within a batch the name is the call's, found once).
bool holdsCurrentUser(zel_ObjectWithGraphic* object, const char* name)
{
    if (zel_creation::Batch* batch = zel_creation::current()) {
        const zel_UcString* library = nullptr;
        const zel_UcString* user = nullptr;
        zel_creation::newObjectTexts(*batch, library, user);
        return object->answersStoredText(name, *user);
    }
    return object->answersStoredText(name, zel_UcString(vc_Environment::userName().asWChar()));
}

// The name of a connection point in narrow form.
std::string pointName(zel_ConnectionPoint* point)
{
    return win::wideToUtf8(point->name().asWChar());
}

}  // namespace

// --- construction and destruction ------------------------------------------------------------------

zel_ObjectWithGraphic::zel_ObjectWithGraphic() : pCreationDateTime(0), pUpdateDateTime(0), pWOptions(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_ObjectWithGraphic>::Pointer()->vppConstruct(this);
    initCreationData();
}

zel_ObjectWithGraphic::zel_ObjectWithGraphic(const zel_ObjectWithGraphic& other)
    : zel_PropertyObject(), pCreationDateTime(0), pUpdateDateTime(0), pWOptions(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_ObjectWithGraphic>::Pointer()->vppConstruct(this);
    initCreationData();
    copyContents(other);
}

zel_ObjectWithGraphic::zel_ObjectWithGraphic(_V_ACT* act)
    : zel_PropertyObject(act), pGraphicEntry(act), pConnectionPoints(act), pLayoutGraphics(act), pObjGraphics(act)
{}

zel_ObjectWithGraphic::~zel_ObjectWithGraphic() noexcept(false)
{
    // The object owns its graphics and points; its graphic entries are shared and stay.
    auto deleteAll = [this](PBiLinkVstr& links) {
        for (std::size_t i = links.size(); i-- > 0;) {
            if (i >= links.size())
                continue;
            ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
                PObject* object = links.relative(i);
                delete static_cast<zel_PersistentObject*>(object->as(PClassObject<zel_PersistentObject>::Pointer()));
            });
        }
    };
    deleteAll(pObjGraphics);
    deleteAll(pConnectionPoints);
    deleteAll(pLayoutGraphics);
}

void zel_ObjectWithGraphic::initCreationData()
{
    pWOptions = 0;
    // Only the constructors come here, on an object with no stored value
    // yet: getProperty is this class's then, and no built-in of it or its
    // base answers these names (tested), so the stored or standard value is
    // the whole answer. The names are made once.
    static const std::string kConnectionSetCounter("CONSETOBJNUM");
    static const std::string kCreationUser("P_creationuser");
    static const std::string kUpdateUser("P_updateuser");
    // Within a batch of new objects, an object without values and type gets
    // what an earlier one got when none of the names had a definition: no
    // value, and the update user's stamp left unasked (as below).
    zel_creation::Batch* batch = zel_creation::current();
    ow_PropertyManager* manager = nullptr;
    if (batch && pProperties.size() == 0 && pType.length() == 0) {
        manager = propertyManager();
        if (zel_creation::knownNoCreationValues(*batch, manager, manager ? manager->definitionCount() : 0)) {
            const UpdateUserUnset unset(this);
            setCreationDateTime(now32());
            setUpdateDateTime(now32());
            return;
        }
    }
    bool answered = false;
    bool counterReadFailed = false;
    // A copy must not inherit the connection-set counter.
    if (zel_Property* value = storedOrStandardValue(kConnectionSetCounter, answered, &counterReadFailed)) {
        value->setValue(L"0");
        setProperty(value, false);
        deleteProperty(value);
    }
    bool updateUserRead = false;
    bool readFailed = false;
    for (const std::string* name : {&kCreationUser, &kUpdateUser}) {
        if (zel_Property* value = storedOrStandardValue(*name, answered, &readFailed)) {
            // The user is asked only for a value to set (the name costs a system call).
            value->setValue(vc_Environment::userName().asWChar());
            setProperty(value, false);
            deleteProperty(value);
        }
        if (name == &kUpdateUser)
            updateUserRead = answered;
    }
    if (manager && !counterReadFailed && !readFailed && pProperties.size() == 0 && pType.length() == 0) {
        const std::size_t definitions = manager->definitionCount();
        bool none = true;
        for (const std::string* name : {&kConnectionSetCounter, &kCreationUser, &kUpdateUser})
            none = none && zel_creation::knownNoDefinition(*batch, manager, name->c_str(), pType, definitions);
        if (none)
            zel_creation::rememberNoCreationValues(*batch, manager, definitions);
    }
    // The first change below stamps the update user (prepareChange,
    // stampUpdate). With no stored value at all and no standard value of
    // that name (both read without failure), this class's getProperty
    // answers nothing for the name and changes nothing, and the stamp keeps
    // the values as they are: the stamp does not ask again.
    const bool updateUserUnset = !updateUserRead && !readFailed && pProperties.size() == 0;
    const UpdateUserUnset unset(updateUserUnset ? this : nullptr);
    setCreationDateTime(now32());
    setUpdateDateTime(now32());
}

// --- stamps --------------------------------------------------------------------------------------------

void zel_ObjectWithGraphic::setCreationDateTime(int32_t time)
{
    if (!prepareChange())
        return;
    pCreationDateTime = time;
    noteChangeDone();
}

void zel_ObjectWithGraphic::setUpdateDateTime(int32_t time)
{
    if (!prepareChange())
        return;
    pUpdateDateTime = time;
    noteChangeDone();
}

namespace {
// The stored 32-bit time is sign-extended before it is shown.
vc_String dateTimeText(o_4b time)
{
    return vc_DateTime::getTimeStampString(static_cast<std::int64_t>(time));
}
vc_String dateText(o_4b time)
{
    const std::wstring stamp = dateTimeText(time).asWChar();
    return vc_String(stamp.substr(0, 10).c_str());
}
}  // namespace

zel_String& zel_ObjectWithGraphic::getCreationDateTimeText(zel_String& text) const
{
    text = zel_String(dateTimeText(pCreationDateTime).asWChar());
    return text;
}

zel_String& zel_ObjectWithGraphic::getUpdateDateTimeText(zel_String& text) const
{
    text = zel_String(dateTimeText(pUpdateDateTime).asWChar());
    return text;
}

zel_String& zel_ObjectWithGraphic::getCreationDateText(zel_String& text) const
{
    text = zel_String(dateText(pCreationDateTime).asWChar());
    return text;
}

zel_String& zel_ObjectWithGraphic::getUpdateDateText(zel_String& text) const
{
    text = zel_String(dateText(pUpdateDateTime).asWChar());
    return text;
}

void zel_ObjectWithGraphic::writeStamp(const char* userProperty, o_4b& time)
{
    if (ow_KernelState::instance().isTransferRun())
        return;
    if (UpdateUserUnset::holds(this) && std::strcmp(userProperty, "P_updateuser") == 0) {
        time = now32();
        return;
    }
    // An object stored before, changed again in a later transaction, mostly
    // holds the user's name already: then nothing is replaced, and that is
    // known without making a value.
    if (holdsCurrentUser(this, userProperty)) {
        time = now32();
        return;
    }
    if (zel_OwnedProperty value{this, zel_UcString(userProperty)}) {
        const vc_String user = vc_Environment::userName();
        const bool same = vc_equalsNoCase(vc_String(value->value().asWChar()), user);
        value.reset();
        long position = 0;
        if (!same && findPropertyIndex(userProperty, position)) {
            ow_PropertyManager* manager = propertyManager();
            ow_Property* made = manager ? manager->makeProperty(userProperty, pType.asChar(), user.asWChar()) : nullptr;
            if (made) {
                pProperties.remove_at(std::size_t(position));
                pProperties.insert(std::size_t(position), PLink(made));
                zel_ChangeNotices::current()->propertyChanged(this, userProperty, user.asWChar(), user.asWChar(), 0);
            }
        }
    }
    time = now32();
}

void zel_ObjectWithGraphic::stampUpdate(bool withPrepare)
{
    if (withPrepare && !prepareChange())
        return;
    pWOptions = o_4b(uint32_t(pWOptions) | kStampWritten);
    markObjectGraphicsForUpdate(true);
    writeStamp("P_updateuser", pUpdateDateTime);
    if (withPrepare)
        noteChangeDone();
}

void zel_ObjectWithGraphic::stampCreation(bool withPrepare)
{
    if (withPrepare && !prepareChange())
        return;
    markObjectGraphicsForUpdate(true);
    writeStamp("P_creationuser", pCreationDateTime);
    if (withPrepare)
        noteChangeDone();
}

bool zel_ObjectWithGraphic::prepareChange()
{
    if (refusesCurrentUser())
        return false;
    ow_KernelState& state = ow_KernelState::instance();
    ow_Database* db = &theDatabase();
    const bool persistent = checkPersistent();
    // Also when the object changed before and the steps below end early:
    // the user's change, or a record a read made that the user now changes.
    if (db && db->isSessionOpen() && !state.isLockFree() && persistent)
        zel_ChangeNotices::noteChangeBegins();
    if (db && db->isSessionOpen() && !state.isLockFree() && persistent && !is_dirty()) {
        // First change in this transaction: the stamp is due again.
        pWOptions = o_4b(uint32_t(pWOptions) & ~kStampWritten);
    } else {
        if (persistent && db)
            db->trackObjectUse(this, false);
        if (state.isNested() || state.isLockFree())
            return true;
        if (uint32_t(pWOptions) & kStampWritten) {
            if (!state.isTransferRun())
                pUpdateDateTime = now32();
            return true;
        }
    }
    const bool ok = zel_PropertyObject::prepareChange();
    if (ok && !state.isNested())
        stampUpdate(false);
    return ok;
}

// --- option bits ---------------------------------------------------------------------------------------

void zel_ObjectWithGraphic::setOptionBits(uint32_t mask, bool on)
{
    if (!prepareChange())
        return;
    pWOptions = o_4b(on ? (uint32_t(pWOptions) | mask) : (uint32_t(pWOptions) & ~mask));
    noteChangeDone();
}

// --- refresh, copies, creation data ------------------------------------------------------------------

int zel_ObjectWithGraphic::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PropertyObject::refresh(refreshed);
    if (result != 1)
        return result;
    for (PBiLinkVstr* links : {static_cast<PBiLinkVstr*>(&pConnectionPoints), static_cast<PBiLinkVstr*>(&pObjGraphics),
                               static_cast<PBiLinkVstr*>(&pLayoutGraphics)}) {
        for (std::size_t i = 0; i < links->size(); ++i) {
            if (!(*links)[i].is_pinned())
                continue;
            ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__,
                                  [&] { (*links)[i].as<zel_PersistentObject>()->refresh(refreshed); });
        }
    }
    return result;
}

void zel_ObjectWithGraphic::takeOverCreationData(const zel_PropertyObject* source)
{
    if (!source)
        return;
    auto* owner = const_cast<zel_PropertyObject*>(source);
    if (source->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer())) {
        const auto* other = static_cast<const zel_ObjectWithGraphic*>(source);
        pCreationDateTime = other->pCreationDateTime;
        pUpdateDateTime = other->pUpdateDateTime;
    }
    for (const char* name : {"P_creationuser", "P_updateuser"}) {
        if (zel_OwnedProperty value{owner, zel_UcString(name)}) {
            setProperty(value.get(), false);
        }
    }
}

zel_ObjectWithGraphic* zel_ObjectWithGraphic::clone() const
{
    return new zel_ObjectWithGraphic(*this);
}

zel_ObjectWithGraphic* zel_ObjectWithGraphic::copyPersistent() const
{
    try {
        return new (PClassObject<zel_ObjectWithGraphic>::Pointer()) zel_ObjectWithGraphic(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kObjectWithGraphicUnit, __LINE__);
    }
    return nullptr;
}

bool zel_ObjectWithGraphic::hasDependents()
{
    return !pObjGraphics.is_empty() || !pConnectionPoints.is_empty();
}

// --- consistency clean-up ----------------------------------------------------------------------------

namespace {

// One owned two-way list whose members point back through a single link.
template <class Member>
bool cleanOwnedList(zel_ObjectWithGraphic* owner, PBiLinkVstr& links, bool repair, int linkCheck,
                    PBiLink& (*backLinkOf)(Member*))
{
    return plantlinks::cleanTwoWayList<Member>(
        owner, links, repair, linkCheck, [&](Member* member) { return backLinkOf(member).link() == PLink(owner); });
}

PBiLink& pointBack(zel_ConnectionPoint* point)
{
    return plantlinks::ownerLinkOf(point);
}
PBiLink& graphicBack(zel_XObjectGraphic* graphic)
{
    return plantlinks::graphicOwnerLinkOf(graphic);
}

struct LayoutAccess : zel_XLayoutGraphic {
    using zel_XLayoutGraphic::pViewportObj;
};
PBiLink& layoutBack(zel_XLayoutGraphic* graphic)
{
    return graphic->*(&LayoutAccess::pViewportObj);
}

}  // namespace

bool zel_ObjectWithGraphic::clean(bool repair, int linkCheck)
{
    bool found = zel_PropertyObject::clean(repair, linkCheck);
    for (std::size_t i = pGraphicEntry.size(); i-- > 0;) {
        ow_GraphicEntry* entry = nullptr;
        try {
            entry = pGraphicEntry[i].as<ow_GraphicEntry>();
        } catch (...) {
            entry = nullptr;
        }
        if (!entry) {
            found = true;
            if (repair) {
                dirty();
                pGraphicEntry.remove_at(i);
            }
            continue;
        }
        if (entry->clean(repair, linkCheck))
            found = true;
    }
    found = cleanOwnedList<zel_ConnectionPoint>(this, pConnectionPoints, repair, linkCheck, &pointBack) || found;
    found = cleanOwnedList<zel_XObjectGraphic>(this, pObjGraphics, repair, linkCheck, &graphicBack) || found;
    found = cleanOwnedList<zel_XLayoutGraphic>(this, pLayoutGraphics, repair, linkCheck, &layoutBack) || found;
    return found;
}

// --- connection points, object graphics ----------------------------------------------------------------

void zel_ObjectWithGraphic::readLinkVector(const PLinkVstr& links)
{
    if (links.size() == 0 || !dom || links.all_cached())
        return;
    const std::string db = databaseName().asChar();
    dom->greadobjs(links, db.empty() ? nullptr : db.c_str(), dom->get_default_lock(), 0, 0);
}

bool zel_ObjectWithGraphic::connectAtNamedPoints(zel_ObjectWithGraphic* first, const zel_String& firstName,
                                                 zel_ObjectWithGraphic* second, const zel_String& secondName)
{
    auto pointOf = [](zel_ObjectWithGraphic* object, const zel_String& name) -> zel_ConnectionPoint* {
        if (zel_ConnectionPoint* point = object->findConnectionPoint(name))
            return point;
        zel_ConnectionPoint* point = nullptr;
        {
            ow_model::DefaultDatabaseSwitch inDatabase(object);
            point = object->checkPersistent() ? new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint
                                              : new zel_ConnectionPoint;
        }
        if (!point)
            return nullptr;
        point->setName(zel_UcString(name.asChar()));
        object->addConnectionPoint(point);
        return point;
    };
    if (!first || !second)
        return false;
    zel_ConnectionPoint* a = pointOf(first, firstName);
    zel_ConnectionPoint* b = pointOf(second, secondName);
    if (!a || !b)
        return false;
    a->connect(b);
    return true;
}

// --- sub and major objects ---------------------------------------------------------------------------------

void zel_ObjectWithGraphic::collectConnectedObjects(vc_Collection<zel_PropertyObject>& result, int direction,
                                                    const zel_TypeNumberList& listB)
{
    vc_PresenceIndex<zel_PropertyObject> present(result);
    ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
        readLinkVector(pConnectionPoints.links());
        for (std::size_t i = 0; i < pConnectionPoints.size(); ++i) {
            ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
                zel_ConnectionPoint* point = pConnectionPoints[i].as<zel_ConnectionPoint>();
                if (!point)
                    return;
                const int own = direction == 0 ? 0 : point->flowDirection();
                // A point that flows the other way adds nothing for a directed walk.
                if (direction != 0 && own != 0 && own != direction)
                    return;
                BiLinkVstr<zel_ConnectionPoint>& partners = plantlinks::partnersOf(point);
                for (std::size_t j = 0; j < partners.size(); ++j) {
                    ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
                        zel_ConnectionPoint* partner = partners[j].as<zel_ConnectionPoint>();
                        if (!partner)
                            return;
                        if (direction != 0 && own == 0 && partner->flowDirection() != direction)
                            return;
                        zel_ObjectWithGraphic* owner = plantlinks::ownerLinkOf(partner).get();
                        if (!owner || owner == this || !zel_admitsType(listB, owner) || present.holds(owner))
                            return;
                        result.append(owner);
                    });
                }
            });
        }
    });
}

void zel_ObjectWithGraphic::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                              const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    zel_PropertyObject::collectSubObjects(result, linkKinds, listA, listB);
    if (linkKinds & ow_LinkKind::CONNECTED)
        collectConnectedObjects(result, 0, listB);
    if (linkKinds & ow_LinkKind::CON_OUT)
        collectConnectedObjects(result, 2, listB);
    if (linkKinds & ow_LinkKind::CON_IN)
        collectConnectedObjects(result, 1, listB);
    if (linkKinds & ow_LinkKind::GRAPHIC) {
        ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
            readLinkVector(pObjGraphics.links());
            for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
                ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
                    zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
                    if (graphic && zel_admitsType(listB, graphic))
                        result.append(graphic);
                });
        });
    }
    if (linkKinds & ow_LinkKind::GRAPHICENTRYLINK) {
        ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
            readLinkVector(pGraphicEntry);
            for (std::size_t i = 0; i < pGraphicEntry.size(); ++i)
                ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
                    ow_GraphicEntry* entry = pGraphicEntry[i].as<ow_GraphicEntry>();
                    if (entry && zel_admitsType(listB, entry))
                        result.append(entry);
                });
        });
    }
}

void zel_ObjectWithGraphic::collectDrawings(vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listB)
{
    vc_PresenceIndex<zel_PropertyObject> present(result);
    for (std::size_t i = 0; i < pObjGraphics.size();) {
        try {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            // The graphic's own read reports a failure and reads the link once more.
            zel_CadDrawing* drawing = graphic ? graphic->getDrawing() : nullptr;
            zel_PropertyObject* asObject = drawing;
            if (asObject && asObject != this && zel_admitsType(listB, asObject) && !present.holds(asObject))
                result.append(asObject);
        } catch (const PError& error) {
            if (error.get_error_number() == 5006) {
                // A dangling link: drop it and look at the graphic that moved into its place.
                dirty();
                pObjGraphics.shift_over_index(i);
                continue;
            }
            reportCaughtDatabaseError(error, kObjectWithGraphicUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kObjectWithGraphicUnit, __LINE__);
        }
        ++i;
    }
}

void zel_ObjectWithGraphic::collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                                const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    if ((linkKinds & ow_LinkKind::STRUCTURE) && !is_instance_of(PClassObject<zel_CadDrawing>::Pointer()) &&
        !is_instance_of(PClassObject<ow_DocuGroup>::Pointer()))
        collectDrawings(result, listB);
    if (linkKinds & ow_LinkKind::CONNECTED)
        collectConnectedObjects(result, 0, listB);
    zel_PropertyObject::collectMajorObjects(result, linkKinds, listA, listB);
}

int zel_ObjectWithGraphic::addSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object || object == this || !prepareChange() || !object->prepareChange())
        return 0;
    const bool otherHasGraphics = object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer());
    if (linkKind & ow_LinkKind::CONNECTED) {
        if (object->is_instance_of(PClassObject<zel_ConnectionPoint>::Pointer())) {
            addConnectionPoint(static_cast<zel_ConnectionPoint*>(object));
        } else if (otherHasGraphics) {
            auto* other = static_cast<zel_ObjectWithGraphic*>(object);
            vc_Collection<zel_ConnectionPoint> points;
            getConnectionPoints(points);
            for (std::uint32_t i = 0; i < points.count(); ++i) {
                zel_ConnectionPoint* point = points.at(i);
                if (zel_ConnectionPoint* namesake = other->findConnectionPoint(zel_String(pointName(point).c_str())))
                    point->connect(namesake);
            }
        }
    }
    if (linkKind != ow_LinkKind::CONNECTED && otherHasGraphics)
        static_cast<zel_ObjectWithGraphic*>(object)->markObjectGraphicsForUpdate(true);
    if (linkKind == ow_LinkKind::GRAPHIC && object->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer()))
        addObjectGraphic(static_cast<zel_XObjectGraphic*>(object));
    const int answer = zel_PropertyObject::addSubObject(object, linkKind);
    noteChangeDone();
    object->noteChangeDone();
    return answer;
}

int zel_ObjectWithGraphic::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object || object == this || !prepareChange() || !object->prepareChange())
        return 0;
    const bool otherHasGraphics = object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer());
    if (linkKind & ow_LinkKind::CONNECTED) {
        if (object->is_instance_of(PClassObject<zel_ConnectionPoint>::Pointer())) {
            removeConnectionPoint(static_cast<zel_ConnectionPoint*>(object));
        } else if (otherHasGraphics) {
            vc_Collection<zel_ConnectionPoint> points;
            getConnectionPoints(points);
            for (std::uint32_t i = 0; i < points.count(); ++i) {
                zel_ConnectionPoint* point = points.at(i);
                BiLinkVstr<zel_ConnectionPoint>& partners = plantlinks::partnersOf(point);
                // Disconnecting shortens the list: walk it from the end.
                for (std::size_t j = partners.size(); j-- > 0;) {
                    zel_ConnectionPoint* partner = partners[j].as<zel_ConnectionPoint>();
                    if (partner && plantlinks::ownerLinkOf(partner).link() == PLink(object))
                        point->disconnect(partner);
                }
            }
        }
    }
    if (linkKind != ow_LinkKind::CONNECTED && otherHasGraphics)
        static_cast<zel_ObjectWithGraphic*>(object)->markObjectGraphicsForUpdate(true);
    const int answer = zel_PropertyObject::removeSubObject(object, linkKind);
    noteChangeDone();
    object->noteChangeDone();
    return answer;
}

// --- deletion ----------------------------------------------------------------------------------------------

void zel_ObjectWithGraphic::collectGraphics(vc_Collection<zel_PersistentObject>& objects,
                                            vc_Collection<vc_LinkAction>& actions)
{
    zel_PropertyObject::collectGraphics(objects, actions);
    for (PBiLinkVstr* links : {static_cast<PBiLinkVstr*>(&pObjGraphics), static_cast<PBiLinkVstr*>(&pConnectionPoints),
                               static_cast<PBiLinkVstr*>(&pLayoutGraphics)}) {
        for (std::size_t i = 0; i < links->size(); ++i)
            ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
                if (auto* object = (*links)[i].as<zel_PersistentObject>())
                    ow_model::appendToDeletedSet(objects, object);
            });
    }
}

// --- stored layout -------------------------------------------------------------------------------------------

int zel_ObjectWithGraphic::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ObjectWithGraphic> p(obj);
    zel_ObjectWithGraphic* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ObjectWithGraphic>::Pointer(), 27);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicEntry, "pGraphicEntry", 8, -1, "ow_GraphicEntry");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pCreationDateTime, "pCreationDateTime", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pUpdateDateTime, "pUpdateDateTime", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pWOptions, "pWOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pConnectionPoints, "pConnectionPoints");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pObjGraphics, "pObjGraphics");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pLayoutGraphics, "pLayoutGraphics");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ObjectWithGraphic, 14)

// The inverse pairs of the two-way links this class declares.
const int zel_ObjectWithGraphic::s_pairObjGraphics = register_bilink_inverse(
    PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_XObjectGraphic>::Pointer(),
    memberOffset(&zel_ObjectWithGraphic::pObjGraphics), memberOffset(&zel_XObjectGraphic::pGraphicObj));
const int zel_ObjectWithGraphic::s_pairConnectionPoints = register_bilink_inverse(
    PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_ConnectionPoint>::Pointer(),
    memberOffset(&zel_ObjectWithGraphic::pConnectionPoints), memberOffset(&zel_ConnectionPoint::pGraphicObj));
const int zel_ObjectWithGraphic::s_pairLayoutGraphics = register_bilink_inverse(
    PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_XLayoutGraphic>::Pointer(),
    memberOffset(&zel_ObjectWithGraphic::pLayoutGraphics), memberOffset(&zel_XLayoutGraphic::pViewportObj));
