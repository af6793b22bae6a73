// The requisition revision and its confirmation. A revision turns each
// selected object into a revision object ("QBR-DELO" under the current
// project) that keeps the object's values and, in its "ORG_" properties,
// the values it had before; the revised object gets the run mode's rollback
// values and its document positions are replaced by revision objects of
// their own. All revision objects go to SAP, and those SAP accepts are
// marked confirmed. The confirmation sends the project's revision objects
// again and writes SAP's answer back into them.
//
// The revision changes objects before the bridge runs. When the request
// cannot be written or the bridge cannot be started, those changes are
// taken back (revision objects removed, old values and position links
// restored) and the user is told; positions are deleted only once the
// bridge has run.

#include "CustomerErpInterface.h"
#include "CustomerFlowFrame.h"

#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_SumBuilder.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <string>
#include <vector>

namespace CustomerErpInterface_revision_cpp {

using CustomerFlowFrame::Exchange;
using CustomerFlowFrame::objectOfLoid;
using ErpLineTable::wordsOf;

using CustomerFlowFrame::kStructure;
constexpr int kRunCode = 301;
const wchar_t kRevisionType[] = L"QBR-DELO";
const wchar_t kPositionType[] = L"ZEL-SAPD";
const wchar_t kFunctionType[] = L"VCS-FUNT";

bool isType(zel_PropertyObject* object, const wchar_t* type)
{
    return object && vc_String(object->type().asChar()) == type;
}

// The stored value of the object's property; empty without it.
vc_String storedValue(zel_PropertyObject* object, const vc_String& name)
{
    zel_Property* property = object->getStoredProperty(zel_String(name.asChar()));
    if (!property)
        return vc_String();
    const vc_String value(property->storedUcValue().asWChar());
    object->deleteProperty(property);
    return value;
}

// Sets and stores the object's stored property; nothing when it has none.
void setStored(zel_PropertyObject* object, const wchar_t* name, const wchar_t* value)
{
    zel_Property* property = object->getStoredProperty(zel_String(name));
    if (!property)
        return;
    property->setValue(value);
    object->setProperty(property, true);
    object->deleteProperty(property);
}

// The direct structure sub or major objects of the types listed (all types
// for an empty list).
vc_Collection<zel_PropertyObject> subObjects(zel_PropertyObject* object, const char* types)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectSubObjectsBySpec(found, kStructure, zel_TokenString("", ","), zel_TokenString(types, ","));
    return found;
}

vc_Collection<zel_PropertyObject> majorObjects(zel_PropertyObject* object, const char* types)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectMajorObjectsBySpec(found, kStructure, zel_TokenString("", ","), zel_TokenString(types, ","));
    return found;
}

// Sums the objects (markings and quantities summed, every other writable
// field a key) and writes the request of the sum lines. False when the
// request cannot be written.
bool writeRequest(CustomerErpInterface& erp, zel_PropertyObject* reference, const Exchange& exchange,
                  vc_Collection<zel_PropertyObject>& sends)
{
    ErpWaitDisplay::step(L"WAIT_SAP_SUM_OBJECTS", 1);
    vc_TokenString sums(vc_String(L"SUMLOIDS;SUM"), vc_String(L";"));
    vc_TokenString keys(vc_String(), vc_String(L";"));
    for (size_t i = 0; i < exchange.propertyList.size(); ++i) {
        const vc_String& name = exchange.propertyList[i];
        if (name == L"PLANT_BMK" || name == L"ORG_PLANT_BMK" || name == L"SAP_QUANTITY")
            sums.addWord(erp.exchangeAttributeName(name.asWChar(), vc_String(L"*")));
        else if (name != L"P_loid" && erp.isWriteField(exchange.fieldList[i]))
            keys.addWord(name);
    }
    ErpOwnedRecords lines;
    {
        CustomerFlowFrame::OwnedSumLines sumLines;
        zel_SumBuilder summer(zel_UcTokenString(keys.asWChar(), L";"));
        summer.buildSumsWithColumns(zel_TokenString(zel_String(sums.asWChar()), ";"), sends, sumLines);
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
        erp.buildRequestLines(reference, sumLines, vc_TokenString(vc_String(L"SUMLOIDS;SUM;") + exchange.properties()),
                              lines, false, nullptr, false);
    }
    if (!erp.writeCustomerRequestFile(kRunCode, reference, exchange.requestFile,
                                      vc_String(L"SUMLOIDS;SUM;") + exchange.fields, lines)) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        return false;
    }
    return true;
}

// Reads the answer into the lines and writes it back; whether it was read.
bool readAnswer(CustomerErpInterface& erp, zel_PropertyObject* reference, const Exchange& exchange,
                ErpRecordList& lines)
{
    ErpWaitDisplay::step(L"WAIT_READ_FROM_SAP", 8);
    const bool answered = erp.readCustomerResultFile(kRunCode, reference, exchange.resultFile, lines);
    ErpWaitDisplay::step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    erp.writeBackResults(reference, lines);
    if (!answered)
        ErpWaitDisplay::message(L"INFO_SAP_BANF_NO_RESULT");
    return answered;
}

// What a revision changed before the bridge ran, to take it back when the
// revisions never reach SAP.
struct Changes {
    struct OldValue {
        zel_PropertyObject* object;
        vc_String name, value;
    };
    struct Link {
        zel_PropertyObject* holder;
        zel_PropertyObject* position;
    };
    std::vector<zel_PropertyObject*> revisions;
    std::vector<OldValue> oldValues;
    std::vector<Link> links;

    // Notes the values the rollback may change and the positions it
    // unlinks, before it does.
    void noteBeforeRollback(zel_PropertyObject* object, const vc_TokenString& rollback)
    {
        for (int w = 0; w < rollback.wordNumber(); ++w) {
            const std::vector<vc_String> parts = wordsOf(rollback.word(w), L":");
            if (parts.empty())
                continue;
            zel_OwnedProperty property(object, zel_UcString(parts[0].asWChar()));
            if (!property)
                continue;
            oldValues.push_back({object, parts[0], vc_String(property->value().asWChar())});
        }
        vc_Collection<zel_PropertyObject> positions = subObjects(object, "ZEL-SAPD");
        for (uint32_t p = 0; p < positions.count(); ++p)
            if (positions.at(p))
                links.push_back({object, positions.at(p)});
    }

    void undo(zel_PropertyObject* project)
    {
        for (const Link& link : links)
            link.holder->addSubObject(link.position, kStructure);
        for (auto value = oldValues.rbegin(); value != oldValues.rend(); ++value)
            value->object->setPropertyValue(value->name, value->value.asWChar());
        for (zel_PropertyObject* revision : revisions) {
            if (project)
                project->removeSubObject(revision, kStructure);
            zel_ObjectDeleter(true).deleteObject(revision, 0, false, false, false);
        }
    }
};

// The revision of one object: a revision object when one can be made, then
// the rollback on the object; the revision object goes to the sends list.
void revise(CustomerErpInterface& erp, zel_PropertyObject* object, const vc_TokenString& rollback,
            vc_Collection<zel_PropertyObject>& positions, vc_Collection<zel_PropertyObject>& sends, Changes& changes)
{
    zel_PropertyObject* revision = erp.createRevisionObject(object);
    if (!revision)
        return;
    changes.revisions.push_back(revision);
    changes.noteBeforeRollback(object, rollback);
    erp.applyRollbackFields(object, rollback, positions);
    sends.append(revision);
}

// The key of a revision object: requisition number and position; empty
// unless both are there.
vc_String keyOf(zel_PropertyObject* object)
{
    const vc_String number = storedValue(object, vc_String(L"SAP_RESNO"));
    const vc_String position = storedValue(object, vc_String(L"SAP_RESPOS"));
    if (number.isEmpty() || position.isEmpty())
        return vc_String();
    return number + L":" + position;
}

bool isAccepted(const vc_String& messageType)
{
    return messageType.compare(vc_String(L"I"), 0) == 0 || messageType.compare(vc_String(L"S"), 0) == 0;
}

// Marks confirmed every object of a result line that SAP answered with the
// message type "I" or "S".
void confirmByMessageType(ErpRecordList& lines)
{
    for (uint32_t l = 0; l < lines.count(); ++l) {
        ErpRecord* line = lines.at(l);
        if (!line || line->count() == 0 || !line->at(0))
            continue;
        bool accepted = false;
        for (uint32_t e = 0; e < line->count(); ++e) {
            const ErpPair* entry = line->at(e);
            if (entry && entry->field.compare(vc_String(L"MESSAGE_TYPE"), 0) == 0 && isAccepted(entry->value))
                accepted = true;
        }
        if (!accepted)
            continue;
        for (const vc_String& loid : wordsOf(line->at(0)->value, L","))
            if (zel_PropertyObject* object = objectOfLoid(loid))
                setStored(object, L"SAP_CONFIRMED", L"1");
    }
}

// The rollback list of the run mode's command: its ";" words "property:value".
vc_TokenString rollbackListOf(int32_t runMode)
{
    ErpInterface fresh;
    fresh.customCommands();
    CustomSAPCommand* command = fresh.selectCommandByNumber(runMode);
    return command ? command->rollbackFields : vc_TokenString(vc_String(), vc_String(L";"));
}

}  // namespace CustomerErpInterface_revision_cpp

void CustomerErpInterface::collectOrgPropertyNames()
{
    originalPropertyNames.clearAndDestroy();
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    zel_WorldObject* model = manager ? manager->defaultObjectOfType("QBR-DELO") : nullptr;
    if (!model)
        return;
    vc_Collection<zel_Property> values;
    model->getStoredProperties(values);
    for (uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        const vc_String name = value ? vc_String(value->name().asChar()) : vc_String();
        if (name.length() >= 4 && name.left(4) == L"ORG_")
            originalPropertyNames.append(new vc_String(name));
    }
    model->deletePropertyList(values);
}

zel_PropertyObject* CustomerErpInterface::createRevisionObject(zel_PropertyObject* source)
{
    namespace cr = CustomerErpInterface_revision_cpp;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!source || !manager)
        return nullptr;
    zel_WorldObject* revision = manager->createObjectOfType(cr::kRevisionType);
    if (!revision)
        return nullptr;
    if (zel_PropertyObject* project = ow_GlobalContext::instance().currentProject())
        project->addSubObject(revision, cr::kStructure);

    std::vector<std::pair<vc_String, vc_String>> pairs;
    vc_Collection<zel_Property> values;
    source->getStoredProperties(values);
    for (uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* stored = values.at(i);
        if (!stored)
            continue;
        const vc_String name(stored->name().asChar());
        if (zel_OwnedProperty given{source, zel_UcString(name.asWChar())}) {
            pairs.emplace_back(name, vc_String(given->storedUcValue().asWChar()));
        }
    }
    source->deletePropertyList(values);
    for (uint32_t i = 0; i < originalPropertyNames.count(); ++i) {
        const vc_String name = *originalPropertyNames.at(i);
        vc_String value;
        if (zel_OwnedProperty original{source, zel_UcString(name.mid(4).asWChar())}) {
            value = vc_String(original->storedUcValue().asWChar());
        }
        pairs.emplace_back(name, value);
    }
    for (const auto& [name, value] : pairs)
        if (name != L"P_creationuser" && name != L"P_updateuser")
            revision->setPropertyText(name, value, false);
    return revision;
}

bool CustomerErpInterface::applyRollbackFields(zel_PropertyObject* object, const vc_TokenString& rollback,
                                               vc_Collection<zel_PropertyObject>& positions)
{
    namespace cr = CustomerErpInterface_revision_cpp;
    if (!object)
        return false;
    for (int w = 0; w < rollback.wordNumber(); ++w) {
        const std::vector<vc_String> parts = cr::wordsOf(rollback.word(w), L":");
        if (parts.size() != 2)
            continue;
        zel_OwnedProperty property(object, zel_UcString(parts[0].asWChar()));
        if (!property)
            continue;
        if (vc_String(property->value().asWChar()) != parts[1]) {
            property->setValue(parts[1].asWChar());
            object->setProperty(property.get(), true);
        }
    }
    vc_Collection<zel_PropertyObject> detached = cr::subObjects(object, "ZEL-SAPD");
    for (uint32_t p = 0; p < detached.count(); ++p) {
        zel_PropertyObject* position = detached.at(p);
        if (!position)
            continue;
        object->removeSubObject(position, cr::kStructure);
        positions.appendIfAbsent(position);
    }
    return true;
}

bool CustomerErpInterface::reviseRequisitions(const vc_String& key, vc_Collection<zel_PropertyObject>& objects)
{
    namespace cr = CustomerErpInterface_revision_cpp;
    cr::Exchange exchange;
    if (!exchange.start(*this, key, L"WAIT_START_SAP_RESERVE"))
        return false;
    zel_PropertyObject* const reference = CustomerFlowFrame::referenceOf(objects);

    vc_Collection<zel_PropertyObject> functions, revised, sends;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object || !exchange.passes(*this, object))
            continue;
        if (zel_OwnedProperty number{object, zel_UcString(L"SAP_RESNO")}) {
            const bool none = vc_String(number->displayText().asWChar()).isEmpty();
            number.reset();
            if (none)
                continue;
        }
        if (cr::majorObjects(object, "VCS-FUNT").count() > 0 || cr::isType(object, cr::kPositionType))
            continue;
        if (cr::isType(object, cr::kFunctionType))
            functions.append(object);
        else if (cr::isType(object, cr::kRevisionType)) {
            zel_OwnedProperty confirmed(object, zel_UcString(L"SAP_CONFIRMED"));
            const bool open = !confirmed || vc_String(confirmed->storedUcValue().asWChar()) == L"0";
            confirmed.reset();
            if (open)
                sends.append(object);
        } else
            revised.append(object);
    }
    if (functions.count() == 0 && revised.count() == 0 && sends.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return true;
    }
    if (!CustomerFlowFrame::prepareFiles(exchange))
        return false;

    collectOrgPropertyNames();
    const vc_TokenString rollback = cr::rollbackListOf(runMode);
    cr::Changes changes;
    vc_Collection<zel_PropertyObject> positions;
    for (uint32_t i = 0; i < revised.count(); ++i)
        cr::revise(*this, revised.at(i), rollback, positions, sends, changes);
    for (uint32_t f = 0; f < functions.count(); ++f) {
        zel_PropertyObject* function = functions.at(f);
        vc_Collection<zel_PropertyObject> subs = cr::subObjects(function, "");
        for (uint32_t s = 0; s < subs.count(); ++s)
            if (subs.at(s) && !cr::isType(subs.at(s), cr::kPositionType))
                cr::revise(*this, subs.at(s), rollback, positions, sends, changes);
        cr::revise(*this, function, rollback, positions, sends, changes);
    }
    // A position that hangs under nothing else but the project or a packing
    // unit is replaced by a revision object; it is deleted once the bridge ran.
    std::vector<zel_PropertyObject*> replaced;
    for (uint32_t p = 0; p < positions.count(); ++p) {
        zel_PropertyObject* position = positions.at(p);
        vc_Collection<zel_PropertyObject> holders = cr::majorObjects(position, "");
        if (holders.count() > 1 ||
            (holders.count() == 1 && !cr::isType(holders.at(0), L"Project") && !cr::isType(holders.at(0), L"VCS-PUNT")))
            continue;
        if (zel_PropertyObject* revision = createRevisionObject(position)) {
            changes.revisions.push_back(revision);
            sends.append(revision);
        }
        replaced.push_back(position);
    }
    if (sends.count() == 0) {
        for (zel_PropertyObject* position : replaced)
            zel_ObjectDeleter(true).deleteObject(position, 0, false, false, false);
        ErpWaitDisplay::end(L"WAIT_READY");
        return true;
    }

    CustomerFlowFrame::loadTables(*this, exchange);
    zel_PropertyObject* const project = ow_GlobalContext::instance().currentProject();
    if (!cr::writeRequest(*this, reference, exchange, sends) || !runSapBridge(exchange.parameterFile)) {
        changes.undo(project);
        ErpWaitDisplay::message(L"INFO_SAP_REVISION_UNDONE");
        return false;
    }
    for (zel_PropertyObject* position : replaced)
        zel_ObjectDeleter(true).deleteObject(position, 0, false, false, false);

    ErpOwnedRecords lines;
    const bool answered = cr::readAnswer(*this, reference, exchange, lines);
    cr::confirmByMessageType(lines);
    ErpWaitDisplay::end(L"WAIT_READY");
    lines.destroy();

    for (uint32_t i = 0; i < sends.count(); ++i) {
        zel_PropertyObject* sent = sends.at(i);
        zel_Property* error = sent->getStoredProperty(zel_String("SAP_ERRMSG"));
        if (!error)
            continue;
        const bool clean = vc_String(error->value().asWChar()).isEmpty();
        sent->deleteProperty(error);
        if (clean)
            cr::setStored(sent, L"SAP_CONFIRMED", L"1");
    }

    const std::vector<vc_String> readable = CustomerFlowFrame::handedDownNames(*this, exchange, {L"SAP_CONFIRMED"});
    for (uint32_t f = 0; f < functions.count(); ++f)
        CustomerFlowFrame::handDown(functions.at(f), readable, false, false);
    return answered;
}

bool CustomerErpInterface::confirmRevisions(const vc_String& key, vc_Collection<zel_PropertyObject>& objects)
{
    namespace cr = CustomerErpInterface_revision_cpp;
    cr::Exchange exchange;
    if (!exchange.start(*this, key, L"WAIT_START_SAP_RESERVE"))
        return false;
    zel_PropertyObject* const reference = CustomerFlowFrame::referenceOf(objects);

    vc_Collection<zel_PropertyObject> revisions, sends;
    zel_PropertyObject* const first = objects.count() > 0 ? objects.at(0) : nullptr;
    if (zel_Project* project = first ? dynamic_cast<zel_Project*>(first->project()) : nullptr)
        project->collectObjectsOfTypes(zel_TokenString("QBR-DELO", ";"), revisions);

    if (objects.count() == 1 && cr::isType(first, L"Project")) {
        for (uint32_t i = 0; i < revisions.count(); ++i)
            if (revisions.at(i) && exchange.passes(*this, revisions.at(i)))
                sends.appendIfAbsent(revisions.at(i));
    } else if (first) {
        // Whole keys only: a key inside a longer one is another requisition.
        std::vector<vc_String> keys;
        for (uint32_t i = 0; i < objects.count(); ++i)
            if (cr::isType(objects.at(i), cr::kRevisionType)) {
                const vc_String own = cr::keyOf(objects.at(i));
                if (!own.isEmpty())
                    keys.push_back(own);
            }
        for (uint32_t i = 0; i < revisions.count(); ++i) {
            zel_PropertyObject* revision = revisions.at(i);
            if (!revision)
                continue;
            const vc_String own = cr::keyOf(revision);
            bool wanted = false;
            for (const vc_String& k : keys)
                wanted = wanted || (!own.isEmpty() && own == k);
            if (wanted && exchange.passes(*this, revision))
                sends.appendIfAbsent(revision);
        }
    }
    if (sends.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return true;
    }
    if (!CustomerFlowFrame::prepareFiles(exchange))
        return false;
    CustomerFlowFrame::loadTables(*this, exchange);
    if (!cr::writeRequest(*this, reference, exchange, sends) || !runSapBridge(exchange.parameterFile))
        return false;
    ErpOwnedRecords lines;
    const bool answered = cr::readAnswer(*this, reference, exchange, lines);
    ErpWaitDisplay::end(L"WAIT_READY");
    return answered;
}
