// What the records of open and closed check sessions share.

#include "ow_SessionRecords.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ChangeNotices.h"
#include "zel_Date.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

namespace ow_session {

vc_String hostOfDatabaseName(const std::string& databaseName)
{
    const std::size_t at = databaseName.find('@');
    if (at == std::string::npos)
        return getDatabaseMgr()->getDatabase()->localHostName();
    const std::size_t end = databaseName.find('@', at + 1);
    return vc_String(databaseName.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1).c_str());
}

void writeSessionProperties(zel_PropertyObject& record, const wchar_t* state, const vc_String& user,
                            const std::string& databaseName, const vc_String& project, const vc_String& time)
{
    record.setPropertyText(vc_String(L"STATE"), vc_String(state), false);
    record.setPropertyText(vc_String(L"USERNAME"), user, false);
    record.setPropertyText(vc_String(L"HOSTNAME"), hostOfDatabaseName(databaseName), false);
    record.setPropertyText(vc_String(L"LOCAL_DB"), vc_String(databaseName.c_str()), false);
    record.setPropertyText(vc_String(L"LOCAL_PRJ"), project, false);
    record.setPropertyText(vc_String(L"DATE"), vc_String(zel_Date().text().asChar()), false);
    record.setPropertyText(vc_String(L"TIME"), time, false);
}

void leaveCurrentProject(zel_PropertyObject& record, vc_Collection<vc_LinkAction>& actions)
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    actions.append(new vc_LinkAction(project, &record, ow_LinkKind::STRUCTURE, 1));
    zel_ChangeNotices::current()->linkRemoved(project, &record, ow_LinkKind::STRUCTURE);
}

void collectRecordObjects(zel_PropertyObject& record, LinkVstr<zel_PropertyObject>& list,
                          vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& types,
                          bool askWriteAccess)
{
    if ((linkKinds & ow_LinkKind::STRUCTURE) == 0)
        return;
    for (std::size_t i = 0; i < list.size();) {
        zel_PropertyObject* object = nullptr;
        try {
            object = list[i].get();
        } catch (...) {
            object = nullptr;
        }
        if (!object) {
            try {
                if (!askWriteAccess || record.prepareChange()) {
                    record.dirty();
                    list.remove_at(i);
                    continue;
                }
            } catch (...) {
                // A failed removal leaves the entry for the next walk.
            }
            ++i;
            continue;
        }
        ++i;
        try {
            const int kind = object->kindCode();
            if (zel_admitsType(types, object) && kind != 0 && kind != 7)
                result.append(object);
        } catch (...) {
        }
    }
}

void authorTexts(zel_PropertyObject& record, vc_String& user, vc_String& host)
{
    user = getPropertyValueOf(&record, vc_String(L"USERNAME"));
    host = getPropertyValueOf(&record, vc_String(L"HOSTNAME"));
}

}  // namespace ow_session
