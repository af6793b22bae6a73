#include "zel_ChangeArticleDb.h"

#include "QBRDatabaseMgr.h"
#include "cm_KeyedReport.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "vc_String.h"
#include "zel_SelectDbInfo.h"
#include "zel_UcString.h"

#include <memory>

int zel_ChangeArticleDb::step()
{
    vc_String chosen;
    {
        auto dialog = std::make_unique<zel_SelectDbInfo>(giu_GuiContext::instance().dialogParent());
        const zel_UcString name = dialog->selectDatabase(vc_String(L"art"), false);
        chosen = vc_String(name.asWChar() != nullptr ? name.asWChar() : L"");
    }
    if (chosen.isEmpty())
        return 1;
    ow_Database& database = theDatabase();
    const vc_String old = database.articleDbName();
    if (!old.isEmpty() && !database.disconnectDatabase(old)) {
        cm_reportKeyedAndTell(L"ERROR_CANNOTDISCONNECTARTDB", "CHGARTDB", __LINE__, old);
        return 1;
    }
    if (database.connectDatabase(chosen)) {
        database.setArticleDbName(chosen);
    } else {
        cm_reportKeyedAndTell(L"ERROR_ARTDBNOTCONNECT", "CHGARTDB", __LINE__, chosen);
        database.setArticleDbName(vc_String());
    }
    return 1;
}
