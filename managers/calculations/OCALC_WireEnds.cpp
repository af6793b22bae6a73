// What sits at the ends of a schematic wire ("SHORT_DEV_FROM", "LOC_TO",
// "DEV_FROM", "TERM_TO" ...) and the plant designation of the object at the
// other end of the wire at a point ("A_OJM_TARGET" ... "H_OJM_TARGET").

#include "OCALC_named.h"

#include "owu_ElectricUtil.h"
#include "zel_ConnectionPoint.h"

#include <string>
#include <vector>

using namespace calcmgr;
using namespace calcmgr::named;

namespace {

enum class Pair { ShortDevice, Location, Device, Terminal };

struct WireKeyword {
    const char* from;
    const char* to;
    Pair pair;
};

const WireKeyword kWireKeywords[] = {
    {"SHORT_DEV_FROM", "SHORT_DEV_TO", Pair::ShortDevice},
    {"LOC_FROM", "LOC_TO", Pair::Location},
    {"DEV_FROM", "DEV_TO", Pair::Device},
    {"TERM_FROM", "TERM_TO", Pair::Terminal},
};

// The end points of the wire at the end the keyword looks at, and whether a
// wire found there is read as the next wire of a chain.
std::vector<zel_ConnectionPoint*> chosenEnd(zel_PropertyObject* wire, bool from, Pair pair, bool& chained)
{
    bool present = false;
    const bool reversed = textOr(wire, L"DIRECTION", present) == L"1" && present;
    const bool atTwo = from != reversed;
    chained = false;
    std::vector<zel_ConnectionPoint*> ends;
    zel_ConnectionPoint* entry = namedPoint(wire, atTwo ? L"2" : L"1");
    if (entry) {
        vc_Collection<zel_ConnectionPoint> found;
        zel_CalculationManager::walkConnection(wire, entry, found);
        for (uint32_t i = 0; i < found.count(); ++i)
            ends.push_back(found.at(i));
        return ends;
    }
    if (!atTwo && pair == Pair::Terminal)
        return ends;
    if (zel_ConnectionPoint* start = namedPoint(wire, L"A"))
        ends.push_back(start);
    chained = atTwo;
    return ends;
}

// The entry of an object at the end that is no wire; false when it gives
// none.
bool ownerEntry(zel_PropertyObject* owner, zel_ConnectionPoint* point, Pair pair, std::wstring& entry)
{
    bool present = false;
    if (pair == Pair::Terminal) {
        if (typeIs(owner, "ZEL-TERM") || typeIs(owner, "ZEL-TDVC"))
            entry = textOr(owner, L"TERM_ID", present);
        else
            entry = textOr(owner, L"CONNECTION_" + pointName(point), present);
        return present;
    }
    if (typeIs(owner, "ZEL-TERM")) {
        const std::vector<zel_PropertyObject*> wires = majorsOf(owner, kStructureComposite, "ZEL-WIRE");
        if (!wires.empty()) {
            entry = textOr(wires.front(), L"CABLE_NO", present);
            if (present)
                return true;
        }
        if (pair == Pair::Device && wires.empty()) {
            const std::vector<zel_PropertyObject*> relays = majorsOf(owner, kStructureComposite, "ZEL-RLAY");
            if (!relays.empty()) {
                entry = textOr(relays.front(), L"OJM_CALCPLANTNO", present);
                if (present)
                    return true;
            }
        }
    }
    switch (pair) {
    case Pair::ShortDevice:
        entry = textOr(owner, L"DEVICE", present);
        break;
    case Pair::Location:
        entry = textOr(owner, L"AREA_NO", present);
        break;
    default:
        entry = textOr(owner, L"OJM_CALCPLANTNO", present);
        if (!present)
            entry = textOr(owner, L"DIN_BMK", present);
        break;
    }
    return present;
}

// The entry of the next wire of a chain: its "TO" value when it starts at
// this wire (its "FROM" value equals this wire's own), else its "FROM" value.
bool chainedEntry(zel_PropertyObject* wire, zel_PropertyObject* next, const WireKeyword& keyword, std::wstring& entry)
{
    bool nextGiven = false;
    bool ownGiven = false;
    const std::wstring nextFrom = textOr(next, vc_String(keyword.from).wstr(), nextGiven);
    const std::wstring own = textOr(wire, keyword.pair == Pair::Terminal ? L"WIRE_NUM" : L"PLANT_BMK", ownGiven);
    if (nextGiven && ownGiven && nextFrom == own) {
        bool present = false;
        entry = textOr(next, vc_String(keyword.to).wstr(), present);
        return present;
    }
    entry = nextFrom;
    return nextGiven;
}

}  // namespace

namespace calcmgr::named {

bool wireEndText(zel_PropertyObject* wire, const std::string& keyword, zel_Property* value)
{
    for (const WireKeyword& known : kWireKeywords) {
        const bool from = keyword == known.from;
        if (!from && keyword != known.to)
            continue;
        bool chained = false;
        std::wstring joined;
        bool any = false;
        for (zel_ConnectionPoint* end : chosenEnd(wire, from, known.pair, chained))
            for (zel_ConnectionPoint* point : connectedTo(end)) {
                zel_PropertyObject* owner = ownerOf(point);
                if (!owner)
                    continue;
                std::wstring entry;
                bool made = false;
                if (!typeIs(owner, "ZEL-WIRE"))
                    made = ownerEntry(owner, point, known.pair, entry);
                else if (chained && ws(owner->name()) == L"WIRE")
                    made = chainedEntry(wire, owner, known, entry);
                if (!made)
                    continue;
                joined += any ? L";" + entry : entry;
                any = true;
            }
        value->setValueText(joined.c_str());
        return true;
    }
    return false;
}

}  // namespace calcmgr::named

zel_Property* zel_CalculationManager::ojmTargetText(zel_PropertyObject* object, zel_Property* value,
                                                    const zel_String& pointName)
{
    if (!object || !value || !pointName.asChar() || pointName.asChar()[0] == '\0')
        return value;
    zel_PropertyObject* wire = nullptr;
    for (zel_ConnectionPoint* point : connectedTo(namedPoint(object, ws(pointName)))) {
        wire = ownerOf(point);
        break;
    }
    if (!wire)
        return value;
    zel_PropertyObject* end1 = nullptr;
    zel_PropertyObject* end2 = nullptr;
    zel_String label1;
    zel_String label2;
    owu_ElectricUtil().wireEnds(wire, end1, end2, label1, label2);
    const std::wstring text1 = zel_UcString(label1.asChar()).asWChar();
    const std::wstring text2 = zel_UcString(label2.asChar()).asWChar();
    zel_PropertyObject* target = nullptr;
    std::wstring endText;
    if (object == end1 && end2) {
        target = end2;
        endText = text2;
    } else if (object == end2 && end1) {
        target = end1;
        endText = text1;
    } else {
        return value;
    }

    bool present = false;
    if (typeIs(target, "ZEL-TERM")) {
        std::wstring designation;
        bool hasPlant = false;
        std::wstring plant = textOr(target, L"OJM_CALCPLANTNO", hasPlant);
        bool ofCableWire = false;
        const std::vector<zel_PropertyObject*> relays = majorsOf(target, kStructureComposite, "ZEL-RLAY;ZEL-RNOD");
        const std::vector<zel_PropertyObject*> wires =
            relays.empty() ? majorsOf(target, ow_LinkKind::COMPOSITE, "ZEL-WIRE") : std::vector<zel_PropertyObject*>();
        if (!relays.empty()) {
            designation = textOr(relays.front(), L"OJM_CALCPLANTNO", present);
        } else if (!wires.empty()) {
            designation =
                textOr(wires.front(), L"CABLE_NO", present) + L":" + textOr(wires.front(), L"WIRE_NUM", present);
            ofCableWire = true;
        } else {
            const std::vector<zel_PropertyObject*> ownRows = majorsOf(object, ow_LinkKind::STRUCTURE, "ZEL-TROW");
            if (ownRows.size() == 1) {
                bool hasCabinetPlant = false;
                const std::wstring cabinetPlant = textOr(ownRows.front(), L"CABIPLANT", hasCabinetPlant);
                const std::vector<zel_PropertyObject*> rows = majorsOf(target, ow_LinkKind::STRUCTURE, "ZEL-TROW");
                bool hasNext = false;
                bool marked = false;
                std::wstring next;
                if (rows.size() == 1) {
                    next = textOr(rows.front(), L"NEXTAREA", hasNext);
                    if (hasNext) {
                        vc_Collection<zel_PropertyObject> above;
                        rows.front()->collectObjectsBySpec(above, zel_TokenString(" ;MAJOR;STRUCTURE;;", ";"), 0);
                        for (zel_PropertyObject* over : listOf(above))
                            marked = marked || (typeIs(over, "ZEL-CABI") &&
                                                textOr(over, L"OJM_ISCVC", present) == L"J" && present);
                    }
                }
                if (hasPlant && hasCabinetPlant && plant.find(cabinetPlant) != std::wstring::npos && marked) {
                    plant = textOr(target, L"DEVICE", hasPlant);
                    if (hasNext)
                        designation = L"[" + next + L"]";
                }
            }
        }
        if (hasPlant && designation != plant)
            designation += plant;
        if (!ofCableWire) {
            const std::wstring terminal = textOr(target, L"TERM_ID", present);
            if (present)
                designation += L":" + terminal;
        }
        value->setValue(designation.c_str());
    } else if (typeIs(target, "ZEL-CABI")) {
        const std::wstring plant = textOr(target, L"OJM_PLANTNO", present);
        if (present)
            value->setValue(plant.c_str());
    } else if (typeIs(target, "ZEL-NODE") || typeIs(target, "ZEL-CREF")) {
        zel_Property beyond(*value);
        targetDesignations(object, &beyond, zel_String("OJM_CALCPLANTNO"), pointName);
        *value = beyond;
    } else {
        const std::wstring plant = textOr(target, L"OJM_CALCPLANTNO", present);
        if (!present)
            value->setValue(L"");
        else if (endText.empty())
            value->setValue(plant.c_str());
        else
            value->setValue((plant + L":" + endText).c_str());
    }
    return value;
}
