// Source unit OWRLDOBJ: the plant object's entry in the database network, leaving its type master when its
// state becomes 0, its own list of read-only properties, and the article's propagated values.

#include "zel_WorldObject.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_TypeMaster.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"

#include <vector>

namespace {

constexpr const char* kWorldStateUnit = "OWRLDOBJ";

// Access types whose values the user edits directly: only those may be made read-only per object.
bool mayBeMadeReadOnly(int access)
{
    switch (access) {
    case ow_PropertyAccessType::EDITABLE:
    case ow_PropertyAccessType::NOOVERWRITE:
    case ow_PropertyAccessType::QUICKEDIT:
    case ow_PropertyAccessType::PROPAGATE:
    case ow_PropertyAccessType::LISTFROMFILE:
    case ow_PropertyAccessType::HYPERLINK:
        return true;
    default:
        return false;
    }
}

}  // namespace

// --- the database network ------------------------------------------------------------------------------------

zel_WorldObject* zel_WorldObject::getDatabaseObject()
{
    ow_Database& db = theDatabase();
    const vc_String systemDb = db.systemDbName();
    if (systemDb.isEmpty() || !db.isConnected(systemDb))
        return nullptr;
    const zel_String loid = db.loidText(this);
    std::vector<zel_WorldObject*> entries;
    std::vector<zel_PersistentObject*> selected;
    try {
        ow_DatabaseManagers::current().findDbNetworksByLoid(systemDb, vc_String(loid.asChar()), selected);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kWorldStateUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kWorldStateUnit, __LINE__);
    }
    // Network entries are plant objects of the network's layer.
    for (zel_PersistentObject* object : selected)
        if (object && object->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
            entries.push_back(static_cast<zel_WorldObject*>(object));
    if (entries.empty())
        return nullptr;
    const vc_String ownDatabase = databaseName();
    zel_WorldObject* result = nullptr;
    for (zel_WorldObject* entry : entries) {
        // Up the network tree through the first structure object of each entry, to the database entry.
        zel_WorldObject* step = entry;
        int guardSteps = 0;
        while (step && !(step->type() == "VCS-DB") && ++guardSteps < 1024) {
            zel_WorldObject* next = nullptr;
            ow_model::guardAccess(step, kWorldStateUnit, __LINE__, [&] {
                if (step->pStructureObjects.size() > 0)
                    next = step->pStructureObjects[0].as<zel_WorldObject>();
            });
            step = next;
        }
        if (step && step->type() == "VCS-DB" && vc_String(step->name().asWChar()) == ownDatabase)
            result = entry;
    }
    return result ? result : entries.front();
}

// --- the object state ----------------------------------------------------------------------------------------

int zel_WorldObject::setObjectState(int state)
{
    const int result = zel_ObjectWithGraphic::setObjectState(state);
    if (state == 0 && !pTypeMaster.is_null())
        ow_model::guardAccess(this, kWorldStateUnit, __LINE__, [&] {
            if (ow_TypeMaster* master = pTypeMaster.get())
                master->removeWorldObject(this);
        });
    return result;
}

// --- read-only properties -------------------------------------------------------------------------------------

long zel_WorldObject::readOnlyEntryIndex(const char* name)
{
    for (std::size_t i = 0; i < pReadOnlyProperties.size(); ++i) {
        bool listed = false;
        ow_model::guardAccess(this, kWorldStateUnit, __LINE__, [&] {
            const ow_Property* entry = pReadOnlyProperties[i].get();
            listed = entry && entry->name() == name;
        });
        if (listed)
            return long(i);
    }
    return -1;
}

bool zel_WorldObject::setPropertyReadOnly(const char* name)
{
    if (!name || !prepareChange())
        return false;
    bool added = false;
    ow_model::guardAccess(this, kWorldStateUnit, __LINE__, [&] {
        if (readOnlyEntryIndex(name) >= 0)
            return;
        zel_OwnedProperty value(this, zel_UcString(vc_String(name).asWChar()));
        if (!value)
            return;
        ow_Property* stored = value->storedProperty();
        const int access = value->accessType();
        value.reset();
        if (!stored || !mayBeMadeReadOnly(access))
            return;
        pReadOnlyProperties.add(stored);
        added = true;
    });
    noteChangeDone();
    return added;
}

bool zel_WorldObject::clearPropertyReadOnly(const char* name)
{
    if (!name || !prepareChange())
        return false;
    const long index = readOnlyEntryIndex(name);
    if (index >= 0)
        pReadOnlyProperties.remove_at(std::size_t(index));
    noteChangeDone();
    return index >= 0;
}

// --- the article's propagated values ----------------------------------------------------------------------------

void zel_WorldObject::updateArticleFormulaProperties()
{
    if (pArticle.is_null())
        return;
    ow_model::guardAccess(this, kWorldStateUnit, __LINE__, [&] {
        ow_Article* article = pArticle.as<ow_Article>();
        if (!article)
            return;
        vc_Collection<zel_Property> values;
        article->getProperties(values, 0x8);
        try {
            for (std::uint32_t i = values.count(); i-- > 0;) {
                zel_Property* value = values.at(i);
                const ow_PropertyDefinition* definition = value ? value->definition() : nullptr;
                if (!definition || definition->accessType() != ow_PropertyAccessType::PROPAGATE)
                    continue;
                // The article's value is written into the objects related to this one.
                value->setOwner(this);
                value->propagate();
            }
        } catch (...) {
            article->deletePropertyList(values);
            throw;
        }
        article->deletePropertyList(values);
    });
}
