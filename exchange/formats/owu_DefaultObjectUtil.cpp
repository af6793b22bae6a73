// Source unit UDEFOBJ.

#include "owu_DefaultObjectUtil.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "vc_Exception.h"
#include "vc_String.h"
#include "zel_ObjectManager.h"

#include <string>

bool owu_DefaultObjectUtil::ensureObjectManager()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.objectManager())
        return true;
    try {
        // The query must not cost the session the changes it has not committed.
        ow_DirtyHelper keepChanges;
        const std::string definitionDb = getDatabaseMgr()->getDatabase()->definitionDbName().asAsciiChar();
        PLinkVstr managers = PClassObject<zel_ObjectManager>::Pointer()->select(definitionDb.c_str(), 0, PPredicate());
        if (managers.is_empty())
            return false;
        context.setObjectManager(managers[0].as<zel_ObjectManager>());
        managers.release();
    } catch (vc_Exception* e) {
        delete e;
    } catch (...) {
        // A failed search leaves the context without object manager; the caller says so.
    }
    return context.objectManager() != nullptr;
}
