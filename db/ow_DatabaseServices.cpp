// The services of the database layer: what the persistent base asks of the
// database object, and the installation of the upper layers' services that
// the database object asks for.

#include "ow_DatabaseServices.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_LayerServices.h"
#include "zel_PersistentObject.h"

#include <atomic>

namespace {

ow_DatabaseModel g_noModel;
ow_DatabaseManagers g_noManagers;
std::atomic<ow_DatabaseModel*> g_model{&g_noModel};
std::atomic<ow_DatabaseManagers*> g_managers{&g_noManagers};

// The persistent base's view of the database object.
class PersistenceOfTheDatabase final : public zel_DatabaseServices {
public:
    bool isSessionOpen() const override { return theDatabase().isSessionOpen(); }
    void trackObjectUse(zel_PersistentObject* object, bool released) override
    {
        theDatabase().trackObjectUse(object, released);
    }
    void lockHolderText(const zel_PersistentObject* object, int16_t& lockMode, vc_String& text) override
    {
        theDatabase().lockHolderText(object, lockMode, text);
    }
    void commitOwnWork(vc_Collection<zel_PersistentObject>& stillInUse) override
    {
        ow_Database& db = theDatabase();
        db.collectCachedObjects(vc_String(), stillInUse);
        db.dropUnusedObjects(stillInUse);
        db.commit();
    }
    void setReleasing(bool releasing) override { theDatabase().setReleasing(releasing); }
    vc_String databaseNameOf(zel_PersistentObject* object) override
    {
        return getDatabaseMgr()->getDatabase()->databaseNameOf(object);
    }
    vc_String loidText(zel_PersistentObject* object) override
    {
        return vc_String(getDatabaseMgr()->getDatabase()->loidText(object).asChar());
    }
};

}  // namespace

ow_DatabaseModel& ow_DatabaseModel::current()
{
    return *g_model.load();
}

void ow_DatabaseModel::install(ow_DatabaseModel* services)
{
    g_model.store(services ? services : &g_noModel);
}

ow_DatabaseManagers& ow_DatabaseManagers::current()
{
    return *g_managers.load();
}

void ow_DatabaseManagers::install(ow_DatabaseManagers* services)
{
    g_managers.store(services ? services : &g_noManagers);
}

void ow_startUpDatabase()
{
    static PersistenceOfTheDatabase persistence;
    zel_DatabaseServices::install(&persistence);
}
