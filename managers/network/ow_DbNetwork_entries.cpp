// ow_DbNetwork: the entries of the network tree, their status and new entries.

#include "ow_DbNetwork.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"

#include <memory>
#include <string>

int ow_DbNetwork::status()
{
    return pStatus != 0 ? int(pStatus) : hostStatus(this);
}

void ow_DbNetwork::setStatus(int status)
{
    if (pStatus == status || !prepareChange())
        return;
    // Told before it is stored, so that the user interface redraws the entry
    // when the update manager hands its changes over.
    zel_ChangeNotices::current()->propertyChanged(this, "P_status", std::to_wstring(pStatus).c_str(),
                                                  std::to_wstring(status).c_str(), 0);
    pStatus = status;
}

ow_DbNetwork* ow_DbNetwork::parentEntry()
{
    vc_Collection<zel_PropertyObject> majors;
    collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < majors.count(); ++i) {
        zel_PropertyObject* major = majors.at(i);
        if (major != nullptr && major->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
            return static_cast<ow_DbNetwork*>(major);
    }
    return nullptr;
}

ow_DbNetwork* ow_DbNetwork::hostEntry()
{
    // A tree is no cycle, but a damaged one must not hang the popup.
    ow_DbNetwork* entry = this;
    for (int depth = 0; entry != nullptr && depth < 256; ++depth) {
        if (entry->type() == zel_String("VCS-NODE"))
            return entry;
        entry = entry->parentEntry();
    }
    return nullptr;
}

void ow_DbNetwork::subEntries(vc_Collection<zel_PropertyObject>& entries)
{
    zel_WorldObject::collectSubObjects(entries, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
}

ow_DbNetwork* ow_DbNetwork::createEntry(const zel_String& type, const zel_UcString& name, int status, const int* id,
                                        const int* databaseType, const zel_String* owner, const zel_String* created,
                                        const zel_String* version)
{
    ow_Database& db = theDatabase();
    if (db.systemDbName().isEmpty() || !db.isConnected(db.systemDbName()))
        return nullptr;
    const vc_String previous = db.defaultDatabaseName();
    // An entry anywhere but in the system database would be lost to the network.
    if (!db.setDefaultDatabase(db.systemDbName()))
        return nullptr;
    ow_DbNetwork* entry = nullptr;
    try {
        entry = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(type, status);
        if (zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager())
            if (zel_WorldObject* definition = objects->definitionObject(type.asChar()))
                entry->takeOverObject(definition);
        entry->setName(name);
        if (type == zel_String("VCS-DB")) {
            // The database layer describes the database; a refresh passes
            // the values of its listing, so the server is not asked again.
            std::unique_ptr<zel_TableLine> line(
                db.databaseInfoLine(vc_String(name.asWChar()), id, databaseType, owner, created, version));
            if (line) {
                vc_Collection<zel_Property> values;
                line->getProperties(values, 8);
                for (std::uint32_t i = 0; i < values.count(); ++i)
                    if (zel_Property* value = values.at(i))
                        entry->setPropertyText(vc_String(value->name().asChar()), vc_String(value->value().asWChar()),
                                               false);
                line->deletePropertyList(values);
            }
        }
    } catch (...) {
        db.setDefaultDatabase(previous);
        throw;
    }
    db.setDefaultDatabase(previous);
    return entry;
}

void ow_DbNetwork::setLoid(const zel_String& loid)
{
    if (pLoid == loid || !prepareChange())
        return;
    pLoid = loid;
}

void ow_DbNetwork::makeEditableSystemValue(zel_Property* value, const zel_String& type, const zel_TokenString* steps,
                                           const char* unit)
{
    if (value == nullptr)
        return;
    if (ow_PropertyDefinition* definition = value->definition()) {
        definition->setAccessTypeName(zel_String("EDITABLE"));
        definition->setDataTypeName(zel_String("TEXT"));
        if (steps != nullptr)
            definition->setStep(*steps);
    }
    if (value->propertyFormat() != nullptr)
        return;
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    if (system.isEmpty() || !db.isConnected(system))
        return;
    const vc_String previous = db.defaultDatabaseName();
    if (!db.setDefaultDatabase(system))
        return;
    try {
        auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
        const std::string formatName = std::string(value->name().asChar()) + "_" + type.asChar();
        format->setName(zel_UcString(formatName.c_str()));
        format->setUcUnit(zel_UcString(L""));
        format->setUcUnitImperial(zel_UcString(L""));
        format->setSheets(zel_TokenString("PGR_GENERAL", ","));
        ow_accessData* record = db.accessData(system);
        if (record == nullptr || record->globalElements == nullptr || !record->globalElements->addFormat(format))
            delete format;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, unit, __LINE__);
    }
    db.setDefaultDatabase(previous);
}
