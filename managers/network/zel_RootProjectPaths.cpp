// The root paths the database network records: "P_path" of the database entries ("VCS-DB") of the system
// database, read for the root projects' uniqueness rule. When the system database is not connected here it is
// connected for the read and disconnected again.

#include "zel_RootProjectPaths.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "zel_ErrorReport.h"
#include "zel_RootProject.h"

#include <string>
#include <vector>

namespace {

const char kRootPathsUnit[] = "OROOTPRJ";
const wchar_t kAccessFailure[] = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

std::vector<std::wstring> usedRootPaths()
{
    std::vector<std::wstring> paths;
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    if (!db.isSessionOpen() || system.isEmpty())
        return paths;
    const bool wasConnected = db.isConnected(system);
    if (!wasConnected && !db.connectDatabase(system))
        return paths;
    try {
        ow_DirtyHelper guard;
        const PLinkVstr found = PClassObject<ow_DbNetwork>::Pointer()->select(
            system.asAsciiChar(), 0,
            PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-DB")));
        for (std::size_t i = 0; i < found.size(); ++i) {
            // An entry that cannot be read is reported; the next one is read.
            ow_DbNetwork* entry = nullptr;
            try {
                entry = static_cast<ow_DbNetwork*>(found[i].get());
                if (!entry)
                    continue;
                // Entries another client wrote count with their current value.
                if (wasConnected) {
                    vc_SSPCollection<zel_PersistentObject> refreshed;
                    entry->zel_PropertyObject::refresh(refreshed);
                }
                const vc_String path = entry->getPropertyValue(L"P_path");
                if (!path.isEmpty())
                    paths.push_back(path.wstr());
            } catch (const PError& e) {
                reportObjectDatabaseError(vc_String(kAccessFailure), e, entry, 0, kRootPathsUnit, __LINE__);
            }
        }
    } catch (const PError& e) {
        // The paths read so far count.
        reportObjectDatabaseError(vc_String(kAccessFailure), e, nullptr, 0, kRootPathsUnit, __LINE__);
    }
    if (!wasConnected)
        db.disconnectDatabase(system);
    return paths;
}

}  // namespace

void zel_installRootProjectPaths()
{
    zel_RootProject::installUsedRootPaths(&usedRootPaths);
}
