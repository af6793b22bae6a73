// The named calculations of cable end cabinets, of the circuit lists of
// terminals and terminal rows, of terminal bridge partners and of the used
// and free contacts of a device.

#include "OCALC_named.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "owu_ElectricUtil.h"
#include "vc_Split.h"
#include "zel_ErrorReport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace calcmgr;

namespace calcmgr::named {

namespace {

const char* const kTerminalsUnit = "OCALCMGR";

std::vector<zel_PropertyObject*> atPoint(zel_PropertyObject* object, const char* point)
{
    vc_Collection<zel_PropertyObject> found;
    zel_CalculationManager::collectObjectsAtPoint(object, zel_String(point), found);
    return listOf(found);
}

// The words of a list joined with the separator, sorted by character codes,
// each once, joined again.
std::wstring sortedList(const std::wstring& text, const std::wstring& separator)
{
    if (text.empty())
        return text;
    return zel_Formula::join(sortedOnce(vc_split(text, separator)), separator.c_str());
}

// The joining rule: non-empty values in order, "  " between them.
void joinValue(std::wstring& list, const std::wstring& text)
{
    if (text.empty())
        return;
    list += list.empty() ? text : L"  " + text;
}

std::wstring textOf(const zel_UcTokenString& list)
{
    return list.asWChar() ? std::wstring(list.asWChar()) : std::wstring();
}

}  // namespace

zel_Property* cableEndCabinet(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const char* point = keyword == L"OJM_CABIFROM" ? "1" : "2";
    vc_Collection<zel_PropertyObject> wires;
    directSubs(object, ow_LinkKind::COMPOSITE, zel_TokenString("ZEL-WIRE", ";"), wires);
    for (zel_PropertyObject* wire : listOf(wires)) {
        const std::vector<zel_PropertyObject*> ends = atPoint(wire, point);
        if (ends.empty())
            continue;
        Given plant(ends.front(), L"CABIPLANT");
        if (plant.present() && !plant.text().empty()) {
            value->setValue(plant.text().c_str());
            return value;
        }
    }
    const std::vector<zel_PropertyObject*> own = atPoint(object, point);
    if (!own.empty() && typeIs(own.front(), "ZEL-CABI")) {
        Given plant(own.front(), L"OJM_PLANTNO");
        if (plant.present())
            value->setValue(plant.text().c_str());
    }
    return value;
}

namespace {

// The supply circuits of the objects (terminal rows and terminals left out
// when asked), joined, sorted and each once, into the result.
zel_Property* supplyCircuits(const std::vector<zel_PropertyObject*>& objects, bool skipTerminals, zel_Property* value)
{
    std::wstring list;
    for (zel_PropertyObject* other : objects) {
        if (skipTerminals && (typeIs(other, "ZEL-TROW") || typeIs(other, "ZEL-TERM")))
            continue;
        Given circuit(other, L"SUPP_CIRC");
        joinValue(list, circuit.text());
    }
    value->setValueText(sortedList(list, L"  ").c_str());
    return value;
}

}  // namespace

zel_Property* terminalSupplyCircuits(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    return supplyCircuits(subsOf(object, ow_LinkKind::CONNECTED, ""), true, value);
}

zel_Property* terminalConnectedValues(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const zel_String name(keyword.c_str());
    zel_UcTokenString list(L"", L"  ");
    if (zel_CalculationManager::collectConnectedValues(object, name, list) == 0) {
        vc_Collection<zel_PropertyObject> bridged;
        owu_ElectricUtil().bridgedTerminals(object, bridged);
        for (zel_PropertyObject* terminal : listOf(bridged)) {
            zel_UcTokenString fresh(L"", L"  ");
            if (zel_CalculationManager::collectConnectedValues(terminal, name, fresh) >= 1) {
                list = fresh;
                break;
            }
        }
    }
    value->setValueText(sortedList(textOf(list), L"  ").c_str());
    return value;
}

zel_Property* rowSupplyCircuits(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    return supplyCircuits(subsOf(object, ow_LinkKind::STRUCTURE, "ZEL-TERM"), false, value);
}

zel_Property* bridgeInfo(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    vc_Collection<zel_PropertyObject> atTerminal;
    owu_ElectricUtil util;
    util.connectedAtPoint(object, zel_String("C"), atTerminal);
    util.connectedAtPoint(object, zel_String("G"), atTerminal);
    std::vector<zel_PropertyObject*> partners;
    for (zel_PropertyObject* wire : listOf(atTerminal)) {
        if (!typeIs(wire, "ZEL-WIRE"))
            continue;
        try {
            vc_Collection<zel_PropertyObject> ends;
            zel_CalculationManager::collectObjectsAtPoint(wire, zel_String("1"), ends);
            zel_CalculationManager::collectObjectsAtPoint(wire, zel_String("2"), ends);
            for (zel_PropertyObject* end : listOf(ends))
                if (end != object && std::find(partners.begin(), partners.end(), end) == partners.end())
                    partners.push_back(end);
        } catch (const PError& error) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2,
                                      kTerminalsUnit, 8730);
        } catch (...) {
            reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, kTerminalsUnit, 8730);
        }
    }
    zel_CalculationManager* manager = ow_GlobalContext::instance().calculationManager();
    std::wstring list;
    for (zel_PropertyObject* partner : partners) {
        zel_Property* id = fetch(partner, L"TERM_ID");
        if (!id)
            continue;
        const std::wstring text = valueOf(id);
        if (!text.empty()) {
            list += list.empty() ? text : L";" + text;
            // The translation keys are the partner's, on both sides.
            if (manager)
                manager->registerLinkedValueText(partner, partner, id, value);
        }
        release(partner, id);
    }
    value->setValueText(sortedList(list, L";").c_str());
    return value;
}

zel_Property* contacts(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    std::vector<std::wstring> listed;
    {
        Given all(object, L"ALL_CONTACTS");
        if (all.present()) {
            if (all.text().empty())
                return value;
            listed = vc_split(all.text(), L':', vc_Pieces::allOrNone);
        }
    }
    vc_Collection<zel_PropertyObject> found;
    directSubs(object, kStructureComposite, zel_TokenString("ZEL-CONT", ";"), found);
    std::vector<std::wstring> present;
    for (zel_PropertyObject* contact : listOf(found)) {
        zel_UcTokenString description(L"", L",");
        owu_ElectricUtil().contactDescriptor(contact, description);
        const std::wstring text = textOf(description);
        if (!text.empty())
            present.push_back(text);
    }
    std::wstring used;
    std::wstring free;
    // The last word follows the closing ":" of the last contact: no contact.
    for (std::size_t i = 0; i + 1 < listed.size(); ++i) {
        const bool isUsed = std::find(present.begin(), present.end(), listed[i]) != present.end();
        std::wstring& list = isUsed ? used : free;
        list += list.empty() ? listed[i] : L":" + listed[i];
    }
    std::wstring& chosen = keyword == L"USED_CONTACTS" ? used : free;
    if (!chosen.empty())
        chosen += L":";
    value->setValueText(chosen.c_str());
    return value;
}

}  // namespace calcmgr::named
