#include "ow_ModelGuards.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_ErrorReport.h"
#include "zel_Object.h"
#include "zel_PersistentObject.h"
#include "zel_UcString.h"

#include <string>

namespace ow_model {

namespace {
const wchar_t kAccessFailure[] = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";
}

void reportAccessFailure(const PError& error, zel_PersistentObject* object, const char* unit, int32_t line,
                         int32_t mode)
{
    reportObjectDatabaseError(vc_String(kAccessFailure), error, object, mode, unit, line);
}

void reportAccessFailure(zel_PersistentObject* object, const char* unit, int32_t line, int32_t mode)
{
    reportObjectError(vc_String(kAccessFailure), object, mode, unit, line);
}

bool isGoneForGood(const PError& error)
{
    return error.get_error_number() == PError::NoSuchObject;
}

void reportDatabaseException(const PError& error, const char* unit, int32_t line)
{
    zel_UcString text;
    text.appendDateTime();
    vc_String rest;
    rest.format(L"   %hs(%d)caught database exception: ", unit, int(line));
    text += rest.asWChar();
    std::string description(error.description());
    if (description.size() > 256)
        description.resize(256);
    text += description.c_str();
    zel_Object::reportError(text);
}

DefaultDatabaseSwitch::DefaultDatabaseSwitch(const zel_PersistentObject* near)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    const vc_String target = db->databaseNameOf(near);
    if (target.isEmpty())
        return;
    m_previous = db->defaultDatabaseName();
    m_switched = db->setDefaultDatabase(target);
}

DefaultDatabaseSwitch::~DefaultDatabaseSwitch()
{
    if (m_switched)
        getDatabaseMgr()->getDatabase()->setDefaultDatabase(m_previous);
}

}  // namespace ow_model
