#include "zel_UpdateProjectDBs.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "owu_DefaultObjectUtil.h"
#include "zel_SelectDbInfo.h"

#include <memory>

zel_UpdateProjectDBs::~zel_UpdateProjectDBs() noexcept
{
    m_databaseNames.clearAndDestroy();
}

int zel_UpdateProjectDBs::step()
{
    switch (m_step) {
    case 1: {
        auto dialog = std::make_unique<zel_SelectDbInfo>(giu_GuiContext::instance().dialogParent());
        dialog->selectDatabase(vc_String(L"prj"), true);
        dialog->selectedNames(m_databaseNames);
        return m_databaseNames.count() == 0 ? 1 : 0;
    }
    case 2:
        m_progressTexts = 0;
        return 0;
    case 3: {
        ow_Database& database = theDatabase();
        for (uint32_t i = 0; i < m_databaseNames.count(); ++i) {
            const vc_String& name = *m_databaseNames.at(i);
            // A database the session had open before (the current project's,
            // say) stays open: disconnecting it would pull its objects out
            // from under whoever holds them.
            const bool wasConnected = database.isConnected(name);
            if (!database.connectDatabase(name))
                continue;
            owu_DefaultObjectUtil::updateExternalModelObjects(name, m_progressTexts != 0);
            if (!wasConnected)
                database.disconnectDatabase(name);
        }
        return 0;
    }
    default:
        return 1;
    }
}
