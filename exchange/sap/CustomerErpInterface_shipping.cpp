// The shipping-note flows: the creation sends the contents of packing units
// that are not shipped yet so that SAP makes shipping notes for them and
// marks the objects SAP accepted; the update sends packing units with their
// contents again and writes SAP's answer back.

#include "CustomerErpInterface.h"
#include "CustomerFlowFrame.h"

#include "ErpWaitDisplay.h"

#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_SumBuilder.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"

#include <optional>
#include <unordered_set>

namespace CustomerErpInterface_shipping_cpp {

namespace fr = CustomerFlowFrame;

constexpr int kShippingNotes = 301;

bool isPackingUnit(zel_PropertyObject* object)
{
    return object && object->type() == "VCS-PUNT";
}

// A shipping-note number that counts: not empty, "999999999" or "---".
bool isShipped(zel_PropertyObject* object)
{
    std::wstring number;
    if (!propertyText(object, L"KQD_T_SHIPNOTENO", number))
        return false;
    return !number.empty() && number != L"999999999" && number != L"---";
}

void collectContents(zel_PropertyObject* unit, vc_Collection<zel_PropertyObject>& contents)
{
    unit->collectSubObjectsBySpec(contents, fr::kStructure, zel_TokenString("", ","), zel_TokenString("", ","));
}

// The objects of the collection, so that nothing is appended twice: a
// content of two packing units is sent once, and packing units that hold
// each other end the walk.
class Members {
public:
    explicit Members(vc_Collection<zel_PropertyObject>& objects) : m_objects(objects)
    {
        for (uint32_t i = 0; i < objects.count(); ++i)
            m_seen.insert(objects.at(i));
    }
    void append(zel_PropertyObject* object)
    {
        if (object && m_seen.insert(object).second)
            m_objects.append(object);
    }

private:
    vc_Collection<zel_PropertyObject>& m_objects;
    std::unordered_set<zel_PropertyObject*> m_seen;
};

void keepPackingUnits(vc_Collection<zel_PropertyObject>& objects)
{
    for (uint32_t i = objects.count(); i-- > 0;)
        if (!isPackingUnit(objects.at(i)))
            objects.removeAt(i);
}

// Walks the collection while it grows and appends the contents of each
// packing unit, an inner packing unit opened when the walk reaches it.
// With skipShipped a unit whose contents hold a shipped object appends none.
void openPackingUnits(vc_Collection<zel_PropertyObject>& objects, bool skipShipped)
{
    Members members(objects);
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* unit = objects.at(i);
        if (!isPackingUnit(unit))
            continue;
        vc_Collection<zel_PropertyObject> contents;
        collectContents(unit, contents);
        bool shipped = false;
        for (uint32_t c = 0; skipShipped && c < contents.count() && !shipped; ++c)
            shipped = isShipped(contents.at(c));
        if (shipped)
            continue;
        for (uint32_t c = 0; c < contents.count(); ++c)
            members.append(contents.at(c));
    }
}

// The request objects of the collection: through the filter and not under
// a function; functions also into their own list.
void chooseSent(CustomerErpInterface& erp, fr::Exchange& exchange, vc_Collection<zel_PropertyObject>& objects,
                bool sendPackingUnits, vc_Collection<zel_PropertyObject>& sent,
                vc_Collection<zel_PropertyObject>& functions)
{
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object || (!sendPackingUnits && isPackingUnit(object)))
            continue;
        if (!exchange.passes(erp, object) || fr::isBelowFunction(object))
            continue;
        sent.append(object);
        if (object->type() == "VCS-FUNT")
            functions.append(object);
    }
}

enum class Outcome { Nothing, Answered, Failed };

// Sends the objects summed (the creation with their markings, flagged;
// the update with change notices held back while it sums) and writes SAP's
// answer back. False when the exchange failed; no object was changed then.
bool sendSummed(CustomerErpInterface& erp, fr::Exchange& exchange, zel_PropertyObject* reference,
                vc_Collection<zel_PropertyObject>& sent, bool creation)
{
    if (!fr::prepareFiles(exchange))
        return false;
    fr::loadTables(erp, exchange);

    ErpOwnedRecords request;
    {
        std::optional<fr::HeldNotices> held;
        if (!creation && zel_UpdateManager::instance()->isEnabled())
            held.emplace(true);
        ErpWaitDisplay::step(L"WAIT_SAP_SUM_OBJECTS", 1);
        const fr::SumSpec spec = fr::sumSpec(erp, exchange, creation, false);
        fr::OwnedSumLines lines;
        zel_SumBuilder(zel_UcTokenString(spec.keys.asWChar(), L";"))
            .buildSumsWithColumns(spec.sumFields(), sent, lines);
        if (creation)
            erp.applyMarkingFlags(lines);
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
        erp.buildRequestLines(reference, lines, vc_TokenString(vc_String(L"SUMLOIDS;SUM;") + exchange.properties()),
                              request, false, nullptr, false);
    }
    ErpOwnedRecords results;
    if (!fr::exchangeWithSap(erp, kShippingNotes, reference, exchange, vc_String(L"SUMLOIDS;SUM;") + exchange.fields,
                             request, results))
        return false;
    ErpWaitDisplay::step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    erp.writeBackResults(reference, results);
    ErpWaitDisplay::end(L"WAIT_READY");
    return true;
}

// Chooses the objects to send from the collection and sends them; with
// nothing to send the wait display ends at once and no file is touched.
Outcome send(CustomerErpInterface& erp, fr::Exchange& exchange, zel_PropertyObject* reference,
             vc_Collection<zel_PropertyObject>& objects, bool creation, vc_Collection<zel_PropertyObject>& sent,
             vc_Collection<zel_PropertyObject>& functions)
{
    chooseSent(erp, exchange, objects, !creation, sent, functions);
    if (sent.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return Outcome::Nothing;
    }
    return sendSummed(erp, exchange, reference, sent, creation) ? Outcome::Answered : Outcome::Failed;
}

}  // namespace CustomerErpInterface_shipping_cpp

bool CustomerErpInterface::createShippingNotes(const vc_String& settingsKey, vc_Collection<zel_PropertyObject>& objects)
{
    namespace fr = CustomerFlowFrame;
    namespace sh = CustomerErpInterface_shipping_cpp;
    fr::Exchange exchange;
    if (!exchange.start(*this, settingsKey, L"WAIT_START_SAP_RESERVE"))
        return false;
    zel_PropertyObject* const reference = fr::referenceOf(objects);

    sh::keepPackingUnits(objects);
    sh::openPackingUnits(objects, true);
    vc_Collection<zel_PropertyObject> sent, functions;
    const sh::Outcome outcome = sh::send(*this, exchange, reference, objects, true, sent, functions);
    if (outcome != sh::Outcome::Answered)
        return outcome == sh::Outcome::Nothing;

    // Accepted: SAP answered the object with an empty error text.
    for (uint32_t i = 0; i < sent.count(); ++i) {
        zel_PropertyObject* object = sent.at(i);
        std::wstring error, state;
        if (propertyText(object, L"SAP_ERRMSG", error) && error.empty() &&
            propertyText(object, L"DEL_SET_STATE", state))
            object->setPropertyValue(vc_String(L"DEL_SET_STATE"), L"1");
    }
    const std::vector<vc_String> names = fr::handedDownNames(*this, exchange, {L"DEL_SET_STATE"});
    for (uint32_t f = 0; f < functions.count(); ++f)
        fr::handDown(functions.at(f), names, false, false);
    return true;
}

bool CustomerErpInterface::updateShippingNotes(const vc_String& settingsKey, vc_Collection<zel_PropertyObject>& objects)
{
    namespace fr = CustomerFlowFrame;
    namespace sh = CustomerErpInterface_shipping_cpp;
    fr::Exchange exchange;
    if (!exchange.start(*this, settingsKey, L"WAIT_START_SAP_RESERVE"))
        return false;
    zel_PropertyObject* const reference = fr::referenceOf(objects);

    if (objects.count() > 0 && objects.at(0)) {
        auto* project = objects.count() == 1 ? dynamic_cast<zel_Project*>(objects.at(0)) : nullptr;
        if (project) {
            // The project stands for all its packing units; it is no
            // shipping content itself and is not sent.
            vc_Collection<zel_PropertyObject> units;
            project->collectObjectsOfTypes(zel_TokenString("VCS-PUNT", ";"), units);
            objects.clear();
            sh::Members members(objects);
            for (uint32_t u = 0; u < units.count(); ++u) {
                members.append(units.at(u));
                vc_Collection<zel_PropertyObject> contents;
                sh::collectContents(units.at(u), contents);
                for (uint32_t c = 0; c < contents.count(); ++c)
                    members.append(contents.at(c));
            }
        } else {
            sh::keepPackingUnits(objects);
            sh::openPackingUnits(objects, false);
        }
    }
    vc_Collection<zel_PropertyObject> sent, functions;
    const sh::Outcome outcome = sh::send(*this, exchange, reference, objects, false, sent, functions);
    if (outcome != sh::Outcome::Answered)
        return outcome == sh::Outcome::Nothing;

    const std::vector<vc_String> names = fr::handedDownNames(*this, exchange, {});
    for (uint32_t f = 0; f < functions.count(); ++f)
        fr::handDown(functions.at(f), names, false, false);
    return true;
}
