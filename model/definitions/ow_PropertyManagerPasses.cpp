// Source unit owpropmgr: the property manager's passes over its whole list
// or its whole database: the update from the definition database, the take
// over of another database's definitions, the removal of stored values that
// no object uses, and the deletion of every definition.

#include "ow_PropertyManager.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_TypeManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char kPassUnit[] = "owpropmgr";

// The session's default database for a scope, set back at its end.
class DefaultDatabase {
public:
    explicit DefaultDatabase(const vc_String& database) : m_previous(theDatabase().defaultDatabaseName())
    {
        m_switched = !database.isEmpty() && theDatabase().setDefaultDatabase(database);
    }
    ~DefaultDatabase()
    {
        if (m_switched)
            theDatabase().setDefaultDatabase(m_previous);
    }
    DefaultDatabase(const DefaultDatabase&) = delete;
    DefaultDatabase& operator=(const DefaultDatabase&) = delete;

private:
    vc_String m_previous;
    bool m_switched = false;
};

void deleteRefusedCopy(ow_PropertyDefinition* copy)
{
    ow_KernelState& state = ow_KernelState::instance();
    const bool previous = state.setMakingProperty(true);
    try {
        delete copy;
    } catch (...) {
    }
    state.setMakingProperty(previous);
}

// One visiting pass of the removal of unused values over a selected list,
// from its last object to its first, with progress lines and, after every
// chunk, a commit, the release of the list's objects from the cache and the
// group read of the next chunk.
struct SweepPass {
    const char* database;
    std::size_t progressInterval;
    std::size_t chunk;
    bool checkpointAfterProgress;
    // Objects whose memory others hold on to (this manager, the managers of
    // the access records, the current project): never released from the cache.
    const std::vector<const PObject*>& kept;

    template <class Visit>
    void run(PLinkVstr& list, Visit&& visit) const
    {
        const std::size_t n = list.size();
        std::size_t visited = 0;
        for (std::size_t i = n; i-- > 0;) {
            if (visited % progressInterval == 0) {
                std::printf("\n%zu/%zu", visited, n);
                std::fflush(stdout);
                if (checkpointAfterProgress)
                    dom->checkpointcommit();
            }
            visit(list[i]);
            ++visited;
            if ((i + 1) % chunk == 0)
                nextChunk(list, i);
        }
    }

    void nextChunk(const PLinkVstr& list, std::size_t i) const
    {
        dom->commit();
        PLinkVstr released;
        for (std::size_t k = 0; k < list.size(); ++k)
            if (!isKept(list[k]))
                released.add(list[k]);
        dom->autozap(released);
        dom->compactheap();
        dom->freesegments();
        PLinkVstr next;
        for (std::size_t k = i; k-- > 0 && i - k < chunk;)
            next.add(list[k]);
        dom->greadobjs(next, database, dom->get_default_lock());
    }

    bool isKept(const PLink& link) const
    {
        for (const PObject* object : kept)
            if (object && link == PLink(object))
                return true;
        return false;
    }
};

}  // namespace

vc_Collection<ow_PropertyDefinition> ow_PropertyManager::updateFromDefinitionDatabase(bool update)
{
    vc_Collection<ow_PropertyDefinition> added;
    if (!pDefMgr)
        lookUpDefinitionManager(767, 771);
    ow_PropertyManager* source = definitionManager();
    if (!source || source == this)
        return added;
    // The binding links stored definitions only.
    if (!checkPersistent())
        return added;
    ow_Database& db = theDatabase();
    DefaultDatabase here(db.databaseNameOf(this));

    const vc_String wait = zel_LangInterface::langStr(vc_String(L"WAIT_DB_UPDATE_OBJS"));
    const std::size_t n = source->pPropDefs.size();
    const std::size_t step = n / 14 == 0 ? 1 : n / 14;
    int32_t progress = 0;
    const bool wasEmpty = pPropDefs.size() == 0;
    if (!prepareChange())
        return added;
    try {
        std::size_t insertAt = 0;
        for (std::size_t j = 0; j < n; ++j) {
            ow_model::guardAccess(this, kPassUnit, 833, [&] {
                ow_PropertyDefinition* s = source->pPropDefs[j].get();
                if (!s)
                    return;
                if (j % step == 0) {
                    ++progress;
                    vc_String message = wait + zel_LangInterface::langStr(vc_String(s->objectType().asChar()));
                    if (message.length() < 40)
                        message = zel_LangInterface::langStr(message);
                    zel_ReportScope registered(false);
                    if (registered)
                        registered->waitProgress(message.asWChar(), progress);
                }
                if (!wasEmpty) {
                    int32_t at = 0;
                    if (findDefinitionIndex(s->objectType().asChar(), s->name().asChar(), at)) {
                        if (update)
                            if (ow_PropertyDefinition* listed = pPropDefs[std::size_t(at)].get())
                                *listed = *s;
                        return;
                    }
                    if (at < 0)
                        return;
                    insertAt = std::size_t(at);
                }
                auto* copy = new (PClassObject<ow_PropertyDefinition>::Pointer()) ow_PropertyDefinition(*s);
                insertEntry(insertAt, copy);
                added.append(copy);
                if (wasEmpty)
                    ++insertAt;
            });
        }
        noteChangeDone();
    } catch (...) {
        zel_ReportScope registered(false);
        if (registered)
            registered->reportWithUser(zel_LangInterface::langStr(vc_String(L"WARNING_ERROR_ON_INIT_MODEL")).asWChar());
    }
    return added;
}

bool ow_PropertyManager::takeOverDefinitions(ow_PropertyManager* other)
{
    if (!other)
        return true;
    DefaultDatabase here(databaseName());
    ow_GlobalElements* elements = globalElements();
    ow_GlobalElements* otherElements = other->globalElements();
    const bool persistent = checkPersistent();
    for (std::size_t j = 0; j < other->pPropDefs.size(); ++j) {
        ow_model::guardAccess(this, kPassUnit, 1488, [&] {
            ow_PropertyDefinition* s = other->pPropDefs[j].get();
            if (!s)
                return;
            if (std::strncmp(s->name().asChar(), "P_", 2) == 0)
                return;
            if (s->isDefaultProperty() && !s->isChanged())
                return;
            int32_t at = 0;
            if (!findDefinitionIndex(s->objectType().asChar(), s->name().asChar(), at) && at >= 0) {
                auto* copy = persistent ? new (PClassObject<ow_PropertyDefinition>::Pointer()) ow_PropertyDefinition(*s)
                                        : new ow_PropertyDefinition(*s);
                // A copy the list refuses does not stay behind as an orphan.
                if (!addDefinition(copy))
                    deleteRefusedCopy(copy);
            }
            if (!elements || !otherElements)
                return;
            const zel_String formatName = s->name() + "_" + s->objectType();
            if (elements->format(formatName))
                return;
            zel_PropertyFormat* otherFormat = otherElements->format(formatName);
            if (!otherFormat)
                return;
            auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat(*otherFormat);
            if (!elements->addFormat(format))
                delete format;
        });
    }
    return true;
}

bool ow_PropertyManager::removeUnusedProperties()
{
    const vc_String database = databaseName();
    const char* db = database.asChar();
    bool succeeded = true;

    std::vector<const PObject*> kept{this, ow_GlobalContext::instance().currentProject()};
    for (uint32_t i = 0; i < theDatabase().accessRecords().count(); ++i) {
        const ow_accessData* record = theDatabase().accessRecords().at(i);
        if (!record)
            continue;
        kept.insert(kept.end(), {record->propertyManager, record->typeManager, record->globalElements,
                                 record->graphicEntryManager, record->articleManager});
    }
    const auto select = [&](PClass* cls, bool deep) {
        ow_DirtyHelper guard;
        return cls->select(db, deep ? 1 : 0, PPredicate());
    };
    const SweepPass values{db, 1000, 1000000, false, kept};

    // Sets or clears the deleted mark of every value; false when no value can be selected.
    const auto markValues = [&](bool deleted) {
        PLinkVstr all;
        try {
            all = select(PClassObject<ow_Property>::Pointer(), false);
        } catch (...) {
            return false;
        }
        if (all.size() == 0)
            return false;
        try {
            values.run(all, [deleted](PLink& link) {
                try {
                    if (auto* value = static_cast<ow_Property*>(link.get()))
                        value->setDeletedMark(deleted);
                } catch (...) {
                }
            });
        } catch (...) {
        }
        all.release();
        return true;
    };

    // 1. Every value marked.
    std::printf("\n\nSelecting properties...");
    if (!markValues(true))
        return false;
    PLinkVstr list;

    // 2. The marks of the values that objects link cleared.
    std::printf("\n\nSelecting property objects...");
    try {
        list = select(PClassObject<zel_PropertyObject>::Pointer(), true);
        const SweepPass objects{db, 1000, 100000, false, kept};
        objects.run(list, [&](PLink& link) {
            try {
                if (auto* object = static_cast<zel_PropertyObject*>(link.get()))
                    object->markPropertiesDeleted(false);
            } catch (...) {
                succeeded = false;
                std::printf("\n** Failed to set usage marker **");
            }
        });
    } catch (...) {
        succeeded = false;
        std::printf("\n** Failed to set usage marker **");
    }
    list.release();

    // 3. The values still marked deleted by their definitions.
    if (succeeded) {
        try {
            std::printf("\n\nCommit...");
            dom->checkpointcommit();
            std::printf("\n\nSelecting property definitions...");
            list = select(PClassObject<ow_PropertyDefinition>::Pointer(), true);
            std::printf("\n\nRemoving unused properties...");
            const SweepPass definitions{db, 100, 1000, true, kept};
            definitions.run(list, [&](PLink& link) {
                try {
                    if (auto* definition = static_cast<ow_PropertyDefinition*>(link.get()))
                        definition->cleanDeletedValues();
                } catch (...) {
                    succeeded = false;
                }
            });
        } catch (...) {
            succeeded = false;
        }
        list.release();
    }

    // 4. No value stays marked after a failure.
    if (!succeeded) {
        std::printf("\n\nResetting properties...");
        if (!markValues(false))
            return false;
    }
    std::fflush(stdout);
    return succeeded;
}

void ow_PropertyManager::deleteDefinitions()
{
    if (!prepareChange())
        return;
    for (std::size_t i = pPropDefs.size(); i-- > 0;) {
        try {
            delete pPropDefs[i].get();
        } catch (const PError& e) {
            if (!ow_model::isGoneForGood(e))
                reportCaughtException(kPassUnit, 704);
        } catch (...) {
            reportCaughtException(kPassUnit, 704);
        }
    }
    pPropDefs.set_size_bytes(0);
    pDefMgr = nullptr;
    noteChangeDone();
}
