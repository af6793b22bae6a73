#include "vc_Action.h"

#include "ObjectListHolder.h"
#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_TrackingManagers.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XObjectGraphic.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>

// --- time stamps -----------------------------------------------------------------------------------

int vc_ActionTime::compare(const vc_ActionTime& other) const
{
    if (time != other.time)
        return time < other.time ? -1 : 1;
    if (millitm != other.millitm)
        return millitm < other.millitm ? -1 : 1;
    return 0;
}

namespace {

// The zone and daylight-saving flag of one second, as localtime_r gives
// them. Every notice record takes a time stamp, a filing makes some twenty,
// and the conversion to local time was most of the stamp's cost; within one
// second the answer cannot change (the rules switch on whole seconds), so
// each thread asks once per second. A zone changed by tzset() inside the
// process shows from the next second on.
struct ZoneOfSecond {
    int64_t second = INT64_MIN;
    bool known = false;
    int16_t dstflag = 0;
    int16_t timezone = 0;
};

const ZoneOfSecond& zoneOf(int64_t second)
{
    static thread_local ZoneOfSecond t_zone;
    if (t_zone.second != second) {
        const std::time_t seconds = static_cast<std::time_t>(second);
        std::tm local{};
        t_zone.known = ::localtime_r(&seconds, &local) != nullptr;
        if (t_zone.known) {
            t_zone.dstflag = static_cast<int16_t>(local.tm_isdst > 0 ? 1 : 0);
            t_zone.timezone = static_cast<int16_t>(-(local.tm_gmtoff / 60) + (local.tm_isdst > 0 ? 60 : 0));
        }
        t_zone.second = second;
    }
    return t_zone;
}

vc_ActionTime systemTime()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    vc_ActionTime stamp;
    stamp.time = ms / 1000;
    stamp.millitm = static_cast<uint16_t>(ms % 1000);
    const ZoneOfSecond& zone = zoneOf(stamp.time);
    if (zone.known) {
        stamp.dstflag = zone.dstflag;
        stamp.timezone = zone.timezone;
    }
    return stamp;
}

std::atomic<vc_ActionClock::Source> g_clock{nullptr};

// Whether the object at the kept address is still the one with the kept
// identity. A transient object (identity 0) cannot be checked.
}  // namespace

vc_ActionTime vc_ActionClock::now()
{
    const Source source = g_clock.load();
    return source ? source() : systemTime();
}

void vc_ActionClock::setSource(Source source)
{
    g_clock.store(source);
}

int64_t vc_objectIdentity(const zel_PropertyObject* object)
{
    if (!object)
        return 0;
    return static_cast<int64_t>(static_cast<const PObject*>(object)->getloid());
}

bool vc_stillThere(const zel_PropertyObject* object, int64_t identity)
{
    if (!object)
        return false;
    if (identity == 0)
        return true;
    return odb::isLiveObject(object) && vc_objectIdentity(object) == identity;
}

// --- vc_Action -----------------------------------------------------------------------------------------

vc_Action::vc_Action() = default;

vc_Action::vc_Action(zel_PropertyObject* object) : m_time(vc_ActionClock::now())
{
    setObject(object);
}

zel_PropertyObject* vc_Action::object() const
{
    return vc_stillThere(m_object, m_objectIdentity) ? m_object : nullptr;
}

zel_PropertyObject* vc_Action::rememberedObject() const
{
    if (zel_PropertyObject* current = object())
        return current;
    return objectOfKey(m_objectKey);
}

void vc_Action::setObject(zel_PropertyObject* object)
{
    m_object = object;
    m_objectIdentity = vc_objectIdentity(object);
    if (object)
        m_objectKey = m_objectIdentity;
}

bool vc_Action::isObject(const zel_PropertyObject* object) const
{
    return m_object == object && m_objectIdentity == vc_objectIdentity(object);
}

bool vc_Action::isSameObjectNotOlder(const vc_Action& other) const
{
    return m_object == other.m_object && m_objectIdentity == other.m_objectIdentity &&
           m_time.compare(other.m_time) >= 0;
}

bool vc_Action::isLinkedObjectNotOlder(const vc_LinkAction& link) const
{
    return link.isLinkedObject(m_object) && m_time.compare(link.time()) >= 0;
}

zel_PropertyObject* vc_Action::objectOfKey(int64_t key)
{
    if (key == 0)
        return nullptr;
    try {
        const PLink link = PLink::fromLoid(static_cast<odb::Loid>(key));
        if (link.is_deleted())
            return nullptr;
        return link.as<zel_PropertyObject>();
    } catch (const PError&) {
        return nullptr;
    }
}

// --- vc_LinkAction ---------------------------------------------------------------------------------------

vc_LinkAction::vc_LinkAction(zel_PropertyObject* object, zel_PropertyObject* linkedObject, int32_t linkKind,
                             int32_t removed)
    : vc_Action(object), m_linkKind(linkKind), m_removed(removed)
{
    setLinkedObject(linkedObject);
}

zel_PropertyObject* vc_LinkAction::linkedObject() const
{
    return vc_stillThere(m_linkedObject, m_linkedIdentity) ? m_linkedObject : nullptr;
}

void vc_LinkAction::setLinkedObject(zel_PropertyObject* object)
{
    m_linkedObject = object;
    m_linkedIdentity = vc_objectIdentity(object);
    if (object)
        m_linkedKey = m_linkedIdentity;
}

bool vc_LinkAction::isLinkedObject(const zel_PropertyObject* object) const
{
    // The identity is read only when the address matches: a record's own
    // pointer may be long gone.
    return m_linkedObject == object && (object == nullptr || m_linkedIdentity == vc_objectIdentity(object));
}

// --- vc_ChangeAction ---------------------------------------------------------------------------------------

vc_ChangeAction::vc_ChangeAction(zel_PropertyObject* object, const char* propertyName, const wchar_t* oldValue,
                                 const wchar_t* newValue, int32_t index)
    : vc_Action(object), m_propertyName(propertyName), m_oldValue(oldValue), m_newValue(newValue), m_index(index)
{}

vc_ChangeAction::vc_ChangeAction(zel_PropertyObject* object, const char* propertyName, const char* oldValue,
                                 const char* newValue, int32_t index)
    : vc_Action(object), m_propertyName(propertyName), m_oldValue(oldValue), m_newValue(newValue), m_index(index)
{}

// --- vc_DeleteAction ----------------------------------------------------------------------------------------

vc_DeleteAction::vc_DeleteAction(zel_PropertyObject* object)
    : vc_Action(object), m_propertyNames(1), m_propertyValues(1)
{
    capture(object);
}

vc_DeleteAction::vc_DeleteAction(const vc_String& loidText, double loid, const vc_String& handles)
    : m_loidText(loidText), m_loid(loid), m_handles(handles), m_propertyNames(1), m_propertyValues(1)
{}

vc_DeleteAction::vc_DeleteAction(const vc_DeleteAction& other)
    : vc_Action(other), m_loidText(other.m_loidText), m_loid(other.m_loid), m_handles(other.m_handles),
      m_tagNumber(other.m_tagNumber), m_reserved1(other.m_reserved1), m_reserved2(other.m_reserved2),
      m_tracked(other.m_tracked), m_propertyNames(other.m_propertyNames.count() + 1),
      m_propertyValues(other.m_propertyValues.count() + 1), m_name(other.m_name), m_sourceWords(other.m_sourceWords),
      m_databaseName(other.m_databaseName), m_earlierValues(other.m_earlierValues)
{
    try {
        for (uint32_t i = 0; i < other.m_propertyNames.count(); ++i)
            m_propertyNames.append(new vc_String(*other.m_propertyNames.at(i)));
        for (uint32_t i = 0; i < other.m_propertyValues.count(); ++i)
            m_propertyValues.append(new vc_String(*other.m_propertyValues.at(i)));
    } catch (...) {
        m_propertyNames.clearAndDestroy();
        m_propertyValues.clearAndDestroy();
        throw;
    }
}

vc_DeleteAction::~vc_DeleteAction()
{
    m_propertyNames.clearAndDestroy();
    m_propertyValues.clearAndDestroy();
}

void vc_DeleteAction::getPropertyLists(vc_Collection<vc_String>& names, vc_Collection<vc_String>& values) const
{
    names = m_propertyNames;
    values = m_propertyValues;
}

void vc_DeleteAction::setPropertyLists(vc_Collection<vc_String>& names, vc_Collection<vc_String>& values)
{
    if (&names != &m_propertyNames) {
        m_propertyNames.clearAndDestroy();
        m_propertyNames = names;
    }
    if (&values != &m_propertyValues) {
        m_propertyValues.clearAndDestroy();
        m_propertyValues = values;
    }
}

void vc_DeleteAction::keepEarlierValue(const vc_String& propertyName, const vc_String& oldValue)
{
    for (const EarlierValue& kept : m_earlierValues)
        if (kept.propertyName.compare(propertyName, 1) == 0)
            return;
    m_earlierValues.push_back({propertyName, oldValue});
}

void vc_DeleteAction::capture(zel_PropertyObject* object)
{
    if (!object)
        return;
    if (object->checkPersistent()) {
        const uint64_t loid = static_cast<const PObject*>(object)->getloid();
        static_assert(sizeof loid == sizeof m_loid);
        std::memcpy(&m_loid, &loid, sizeof m_loid);
        m_loidText = vc_String(getDatabaseMgr()->getDatabase()->loidText(object).asChar());
        m_sourceWords = object->loidWords();
        m_databaseName = vc_String(object->databaseName().asChar());
    }
    if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object))
        m_handles = vc_String(graphic->getHandles().asChar());

    // The project names the property that serves as the tag number; a
    // project that names none takes no part in change tracking, so nothing
    // more is kept of its objects.
    zel_PropertyObject* project = object->project();
    if (!project)
        return;
    zel_OwnedProperty setting(project, zel_UcString(L"TRACK_TAGNUMBER"));
    if (!setting)
        return;
    const zel_UcString tagProperty = setting->value();
    setting.reset();
    if (zel_OwnedProperty tag{object, tagProperty}) {
        m_tagNumber = vc_String(tag->formattedValue().asWChar());
    }
    if (ow_ChangeTracking* tracking = ObjectListHolder::instance().mocManager())
        tracking->captureDeletedObject(object, this);
    m_name = vc_String(object->name().asWChar());
}
