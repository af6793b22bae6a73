// vc_CommandAction: the record of one user command (source unit
// "owu_CommandAction" in error reports).

#include "vc_CommandAction.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_ErrorReport.h"
#include "zel_PropertyObject.h"

namespace {

const char* const kCommandActionUnit = "owu_CommandAction";

// Whether the record's object lies in the named database.
bool inDatabase(const vc_Action& record, const vc_String& database)
{
    zel_PropertyObject* object = record.object();
    return object && object->databaseName().compare(database, 1) == 0;
}

// Searches a list from its last record to its first, up to the first match.
template <class T>
bool anyInDatabase(const vc_Collection<T>& records, const vc_String& database)
{
    for (uint32_t i = records.count(); i > 0; --i)
        if (inDatabase(*records.at(i - 1), database))
            return true;
    return false;
}

}  // namespace

vc_CommandAction::vc_CommandAction(const wchar_t* name, zel_PropertyObject* object)
    : m_startTime(vc_ActionClock::now()), m_object(object), m_objectIdentity(vc_objectIdentity(object)), m_name(name),
      m_createdActions(1), m_changeActions(1), m_linkActions(1), m_deleteActions(1)
{}

vc_CommandAction::vc_CommandAction(const vc_CommandAction& other)
    : m_startTime(other.m_startTime), m_endTime(other.m_endTime), m_object(other.m_object),
      m_objectIdentity(other.m_objectIdentity), m_name(other.m_name), m_createdActions(1), m_changeActions(1),
      m_linkActions(1), m_deleteActions(1), m_isNew(other.m_isNew)
{}

vc_CommandAction::~vc_CommandAction()
{
    m_createdActions.clearAndDestroy();
    m_changeActions.clearAndDestroy();
    m_linkActions.clearAndDestroy();
    m_deleteActions.clearAndDestroy();
}

zel_PropertyObject* vc_CommandAction::object() const
{
    if (!m_object)
        return nullptr;
    if (m_objectIdentity != 0 && (!odb::isLiveObject(m_object) || vc_objectIdentity(m_object) != m_objectIdentity))
        return nullptr;
    return m_object;
}

bool vc_CommandAction::isEmpty() const
{
    return m_createdActions.count() == 0 && m_changeActions.count() == 0 && m_linkActions.count() == 0 &&
           m_deleteActions.count() == 0;
}

bool vc_CommandAction::matches(const wchar_t* name, const zel_PropertyObject* object) const
{
    if (m_object != object || m_objectIdentity != vc_objectIdentity(object))
        return false;
    if (name)
        return m_name.compare(vc_String(name), 1) == 0;
    return m_name.isEmpty();
}

bool vc_CommandAction::isSameCommand(const vc_CommandAction& a, const vc_CommandAction& b)
{
    return a.m_startTime.compare(b.m_startTime) == 0 && a.m_object == b.m_object &&
           a.m_objectIdentity == b.m_objectIdentity && a.m_name.compare(b.m_name, 1) == 0;
}

void vc_CommandAction::stampEnd()
{
    m_endTime = vc_ActionClock::now();
}

bool vc_CommandAction::covers(const vc_Action& action) const
{
    const vc_ActionTime& t = action.time();
    if (t.time == m_startTime.time ? t.millitm < m_startTime.millitm : t.time < m_startTime.time)
        return false;
    if (!hasEnded())
        return true;
    return t.time == m_endTime.time ? t.millitm <= m_endTime.millitm : t.time < m_endTime.time;
}

bool vc_CommandAction::touchesDefinitionDatabase() const
{
    const vc_String database = getDatabaseMgr()->getDatabase()->definitionDbName();
    bool found = false;
    try {
        // Every list is searched; a failure ends the search with what was found.
        found = anyInDatabase(m_changeActions, database);
        found = anyInDatabase(m_createdActions, database) || found;
        found = anyInDatabase(m_linkActions, database) || found;
        found = anyInDatabase(m_deleteActions, database) || found;
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2,
                                  kCommandActionUnit, 631);
    } catch (...) {
        reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, kCommandActionUnit, 631);
    }
    return found;
}
