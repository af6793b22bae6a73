// Source unit owgraentmgr: ow_GraphicEntryManager, the pool of the shared graphic entries of a database.

#include "ow_GraphicEntryManager.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_SortedLinks.h"
#include "zel_ErrorManager.h"
#include "zel_SchemaSupport.h"

#include <vector>

using namespace zel_schema;

namespace {

const char kGraphicEntryManagerUnit[] = "owgraentmgr";

// A new copy of entry where the manager keeps its entries: stored in the
// manager's database when the manager is stored, else transient. The default
// database is set back also when the creation throws.
ow_GraphicEntry* entryCopyNear(ow_GraphicEntryManager* manager, ow_GraphicEntry* entry)
{
    if (!manager->checkPersistent())
        return new ow_GraphicEntry(*entry);
    ow_model::DefaultDatabaseSwitch here(manager);
    return new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry(*entry);
}

}  // namespace

ow_GraphicEntryManager::ow_GraphicEntryManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_GraphicEntryManager>::Pointer()->vppConstruct(this);
}

ow_GraphicEntryManager::ow_GraphicEntryManager(_V_ACT* act) : zel_PropertyObject(act), pGraEntries(act) {}

ow_GraphicEntryManager::~ow_GraphicEntryManager() noexcept(false) {}

bool ow_GraphicEntryManager::findEntry(ow_GraphicEntry* entry, int& position)
{
    return ow_model::findInSortedLinks(
        pGraEntries, kGraphicEntryManagerUnit, __LINE__,
        [&](ow_GraphicEntry* listed) { return entry->compare(listed); }, [&] { prepareChange(); }, position);
}

ow_GraphicEntry* ow_GraphicEntryManager::graphicEntryFor(ow_GraphicEntry* entry)
{
    if (!entry)
        return nullptr;
    int position = 0;
    if (findEntry(entry, position))
        return pGraEntries[std::size_t(position)].get();
    if (!prepareChange())
        return nullptr;
    ow_GraphicEntry* copy = entryCopyNear(this, entry);
    if (!insertEntry(copy))
        delete copy;
    if (!findEntry(entry, position)) {
        clean(true, 0);
        if (!findEntry(entry, position))
            return nullptr;
    }
    return pGraEntries[std::size_t(position)].get();
}

bool ow_GraphicEntryManager::insertEntry(ow_GraphicEntry* entry)
{
    int position = 0;
    if (!entry || !prepareChange() || findEntry(entry, position))
        return false;
    // A transient manager (outside any database) can list stored entries only: a link names a stored object.
    if (!entry->checkPersistent())
        return false;
    if (checkPersistent()) {
        ow_Database& db = theDatabase();
        if (db.databaseNameOf(entry) != db.databaseNameOf(this)) {
            ow_GraphicEntry* copy = entryCopyNear(this, entry);
            delete entry;
            entry = copy;
        }
    }
    pGraEntries.insert(std::size_t(position), PLink(entry));
    return true;
}

bool ow_GraphicEntryManager::clean(bool repair, int checkLinks)
{
    bool result = zel_PropertyObject::clean(repair, checkLinks);
    if (ow_model::dropDeadLinks(pGraEntries, repair, [this] { dirty(); }))
        result = true;
    bool inOrder = true;
    for (std::size_t i = 0; i < pGraEntries.size() && inOrder; ++i) {
        ow_GraphicEntry* entry = nullptr;
        try {
            entry = pGraEntries[i].get();
        } catch (...) {
            // Left in place without repair; it takes no part in the order check.
            continue;
        }
        int position = 0;
        inOrder = entry && findEntry(entry, position) && std::size_t(position) == i;
    }
    if (inOrder)
        return result;
    // Rebuilt whatever repair says: sorted, an entry equal to one already listed left out (not deleted).
    dirty();
    result = true;
    std::vector<PLink> links;
    for (std::size_t i = 0; i < pGraEntries.size(); ++i)
        links.push_back(pGraEntries[i]);
    pGraEntries.set_size_bytes(0);
    std::vector<PLink> unreadable;
    for (const PLink& link : links) {
        ow_GraphicEntry* entry = nullptr;
        try {
            entry = Link<ow_GraphicEntry>(link).get();
        } catch (...) {
            // Unreadable now (without repair): it has no place in the order, but it is not dropped either.
            unreadable.push_back(link);
            continue;
        }
        int position = 0;
        if (entry && !findEntry(entry, position))
            pGraEntries.insert(std::size_t(position), link);
    }
    for (const PLink& link : unreadable)
        pGraEntries.add(link);
    return result;
}
int ow_GraphicEntryManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_GraphicEntryManager> p(obj);
    ow_GraphicEntryManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_GraphicEntryManager>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraEntries, "pGraEntries", 8, -1, "ow_GraphicEntry");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_GraphicEntryManager, 44)
