// The electrical object lists of the first-word built-ins: the low-voltage
// and CVC cabinets of an object, the cabinets its wiring and cables use, its
// aggregates, its cables and the table lines of its lowest areas. Each answer
// is a new list property named by the first word of the request, with an
// empty value text; the list shares the plant objects it names (its list flag
// is clear), except "P_areaobjects", whose new table lines the list owns.
//
// Walks from an object's tree are the property object's own deep walks,
// which enter every object once, so links that run in a circle end them.
// Every value asked of an object on the way is released before the answer
// is given; a database error passes out to the caller of getProperty.

#include "zel_FirstWordBuiltIns.h"

#include "owu_ElectricSupport.h"

#include "owu_ElectricUtil.h"
#include "vc_Collection.h"
#include "vc_PresenceIndex.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ListProperty.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace firstword {
namespace electric_lists {

using Objects = vc_Collection<zel_PropertyObject>;

// The deep walks (label word, direction, link kinds, unread word, type list
// A, type list B).
const char* const kStructureTree = " ;SUB;STRUCTURE;;;";
const char* const kUpToCabinetOrArea = " ;MAJOR;COMPOSITE,STRUCTURE;;;ZEL-CABI,ZEL-AREA";
const char* const kAggregates = " ;SUB;STRUCTURE;;VCS-AKSA;VCS-AKSA";
const char* const kCabinetTerminals = " ;SUB;STRUCTURE;;ZEL-CABI,ZEL-AREA,ZEL-TROW,ZEL-TERM;";
const char* const kAboveWire = " ;MAJOR;STRUCTURE,COMPOSITE;;ZEL-ECAB,ZEL-PCIR,VCE-SGRP,ZEL-CABI;";
const char* const kCableTree = " ;SUB;STRUCTURE;;ZEL-CABI,ZEL-PCIR,ZEL-ECAB,VCE-SGRP;";
const char* const kAboveRow = " ;MAJOR;STRUCTURE;;ZEL-CABI,ZEL-AREA,ZEL-TROW;";
const char* const kAreaTree = " ;SUB;STRUCTURE,COMPOSITE;;";

const char* const kCircuitTypes = "VCE-SGRP:ZEL-PCIR:ZEL-SCIR:ZEL-MCIR:ZEL-LCIR:ZEL-FCIR:ZEL-GCIR:ZEL-LOOP";

// Whether the configuration switch "QUINTAR" is on, read at each request.
bool quintar()
{
    return settings::Quintar.on();
}

// The value text of the object's property; empty when it has none.
std::wstring textOf(zel_PropertyObject* object, const wchar_t* name)
{
    return vc_wide(object->getPropertyValue(name));
}

// The property's text, when the object has the property at all.
bool readText(zel_PropertyObject* object, const wchar_t* name, zel_UcString& text)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    text = value->value();
    return true;
}

enum class Plant { Unnumbered, Cvc, Other };

// A cabinet's plant number decides whether it is a CVC cabinet ("CVC" at the
// start, case ignored); one without the property is neither.
Plant plantOf(zel_PropertyObject* cabinet)
{
    zel_UcString number;
    if (!readText(cabinet, L"OJM_PLANTNO", number))
        return Plant::Unnumbered;
    return number.wildCardCheck(zel_UcString(L"CVC*"), false) ? Plant::Cvc : Plant::Other;
}

// Asks keep of every element from the last to the first and drops those it
// refuses; the others keep their order. One pass, whatever the length.
template <class Keep>
void keepFromLast(Objects& objects, Keep keep)
{
    const std::uint32_t count = objects.count();
    std::vector<char> kept(count);
    for (std::uint32_t i = count; i-- > 0;)
        kept[i] = keep(objects.at(i)) ? 1 : 0;
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (kept[i])
            objects.replaceAt(written++, objects.at(i));
    while (objects.count() > written)
        objects.removeAt(objects.count() - 1);
}

void walk(zel_PropertyObject* from, const char* spec, Objects& found)
{
    from->collectObjectsBySpec(found, zel_TokenString(spec, ";"), 0);
}

// The direct sub or major objects by one link kind, the codes given as both type lists.
void directSubs(zel_PropertyObject* from, int linkKind, const char* codes, const char* separator, Objects& found)
{
    const zel_TokenString types(codes, separator);
    from->collectSubObjectsBySpec(found, linkKind, types, types);
}
void directMajors(zel_PropertyObject* from, int linkKind, const char* codes, const char* separator, Objects& found)
{
    const zel_TokenString types(codes, separator);
    from->collectMajorObjectsBySpec(found, linkKind, types, types);
}

// A working list with the question whether it holds an object, linear for long lists.
struct Found {
    Objects objects;
    vc_PresenceIndex<zel_PropertyObject> present{objects};

    void addUnlessPresent(zel_PropertyObject* object)
    {
        if (object && !present.holds(object))
            objects.append(object);
    }
};

// The answer: a list property made for the request's first word, that does
// not own what it lists; the caller's once the list is set.
std::unique_ptr<zel_ListProperty> newAnswer(zel_PropertyObject* object, const std::wstring& name)
{
    auto answer = std::make_unique<zel_ListProperty>(vc_String(wordOf(name, 0).c_str()).asChar(), L"", object);
    answer->setOwnsElements(false);
    return answer;
}

zel_Property* answerWith(std::unique_ptr<zel_ListProperty> answer, const Objects& objects)
{
    answer->setValueList(objects);
    return answer.release();
}

// The direct structure cabinets of the object that the plant test keeps.
template <class Keep>
zel_Property* cabinets(zel_PropertyObject* object, const std::wstring& name, Keep keep)
{
    auto answer = newAnswer(object, name);
    Objects found;
    directSubs(object, ow_LinkKind::STRUCTURE, "ZEL-CABI", ";", found);
    keepFromLast(found, keep);
    return answerWith(std::move(answer), found);
}

// --- table lines of the lowest areas ----------------------------------------------------------------

// New lines in memory, deleted again unless they reach the answer.
struct Lines {
    Objects objects;
    ~Lines() { objects.clearAndDestroy(); }

    zel_TableLine* add()
    {
        auto line = std::make_unique<zel_TableLine>();
        objects.append(line.get());
        return line.release();
    }
};

void column(zel_TableLine* line, const wchar_t* name, const std::wstring& text)
{
    line->setPropertyText(vc_String(name), vc_String(text.c_str()), false);
}

void rowLine(Lines& lines, zel_PropertyObject* row)
{
    zel_TableLine* line = lines.add();
    column(line, L"AREA", textOf(row, L"NEXTAREA"));
    column(line, L"USEDCABI", textOf(row, L"USEDCABI"));
    column(line, L"NAME", textOf(row, L"P_name"));
    column(line, L"DEVICE", textOf(row, L"DEVICE"));
    column(line, L"KLL_FROM_TO", textOf(row, L"KLL_FROM_TO"));
    column(line, L"OJM_COMMENT", textOf(row, L"OJM_COMMENT"));
}

// A relay's line, or that of another object directly under the area, which
// takes its area from "OJM_AREA_INS_NEXT".
void deviceLine(Lines& lines, zel_PropertyObject* device, const wchar_t* areaProperty)
{
    zel_TableLine* line = lines.add();
    column(line, L"AREA", textOf(device, areaProperty));
    column(line, L"USEDCABI", textOf(device, L"USEDCABI"));
    column(line, L"NAME", textOf(device, L"OJM_CALCPLANTNO"));
    column(line, L"DEVICE", std::wstring());
    column(line, L"KLL_FROM_TO", std::wstring());
}

void areaLine(Lines& lines, zel_PropertyObject* area)
{
    zel_TableLine* line = lines.add();
    column(line, L"AREA", textOf(area, L"SUBAREA"));
    for (const wchar_t* empty : {L"USEDCABI", L"NAME", L"DEVICE", L"KLL_FROM_TO"})
        column(line, empty, std::wstring());
}

void linesWithSwitch(Lines& lines, zel_PropertyObject* area)
{
    Objects others;
    Objects rows;
    Objects relays;
    directSubs(area, ow_LinkKind::STRUCTURE, "", ";", others);
    // Taken from the last to the first: rows and relays come out in the
    // reverse order of the walk, the others keep it.
    keepFromLast(others, [&](zel_PropertyObject* sub) {
        if (typeIs(sub, "ZEL-TROW")) {
            rows.append(sub);
            return false;
        }
        if (typeIs(sub, "ZEL-RLAY")) {
            relays.append(sub);
            return false;
        }
        return true;
    });
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        rowLine(lines, rows.at(i));
    for (std::uint32_t i = 0; i < relays.count(); ++i)
        deviceLine(lines, relays.at(i), L"NEXTAREA");
    for (std::uint32_t i = 0; i < others.count(); ++i)
        deviceLine(lines, others.at(i), L"OJM_AREA_INS_NEXT");
    if (rows.count() == 0 && relays.count() == 0 && others.count() == 0)
        areaLine(lines, area);
}

void linesWithoutSwitch(Lines& lines, zel_PropertyObject* area)
{
    Objects rows;
    Objects relays;
    directSubs(area, ow_LinkKind::STRUCTURE, "ZEL-TROW", ";", rows);
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        rowLine(lines, rows.at(i));
    directSubs(area, ow_LinkKind::STRUCTURE, "ZEL-RLAY", ";", relays);
    for (std::uint32_t i = 0; i < relays.count(); ++i)
        deviceLine(lines, relays.at(i), L"NEXTAREA");
    if (rows.count() == 0 && relays.count() == 0)
        areaLine(lines, area);
}

}  // namespace electric_lists

using namespace electric_lists;

zel_Property* lvObjects(zel_PropertyObject* object, const std::wstring& name)
{
    return cabinets(object, name, [](zel_PropertyObject* cabinet) { return plantOf(cabinet) != Plant::Cvc; });
}

zel_Property* cvcObjects(zel_PropertyObject* object, const std::wstring& name)
{
    return cabinets(object, name, [](zel_PropertyObject* cabinet) { return plantOf(cabinet) != Plant::Other; });
}

zel_Property* usedLvObjects(zel_PropertyObject* object, const std::wstring& name)
{
    auto answer = newAnswer(object, name);
    Objects tree;
    walk(object, kCabinetTerminals, tree);
    Found used;
    // A wire between two terminals of the tree is met twice; what lies above
    // it is the same both times.
    std::unordered_set<zel_PropertyObject*> wiresWalked;
    for (std::uint32_t i = 0; i < tree.count(); ++i) {
        zel_PropertyObject* terminal = tree.at(i);
        if (!typeIs(terminal, "ZEL-TERM"))
            continue;
        Objects wires;
        directSubs(terminal, ow_LinkKind::CONNECTED, "ZEL-WIRE", ";", wires);
        for (std::uint32_t w = 0; w < wires.count(); ++w) {
            zel_PropertyObject* wire = wires.at(w);
            if (!wire || !wiresWalked.insert(wire).second)
                continue;
            Objects above;
            walk(wire, kAboveWire, above);
            for (std::uint32_t a = 0; a < above.count(); ++a)
                if (typeIs(above.at(a), "ZEL-CABI"))
                    used.addUnlessPresent(above.at(a));
        }
    }
    keepFromLast(used.objects, [](zel_PropertyObject* cabinet) { return plantOf(cabinet) != Plant::Cvc; });
    return answerWith(std::move(answer), used.objects);
}

zel_Property* usedCvcObjects(zel_PropertyObject* object, const std::wstring& name)
{
    auto answer = newAnswer(object, name);
    Objects tree;
    walk(object, kCableTree, tree);
    Found used;
    owu_ElectricUtil wiring;
    for (std::uint32_t i = 0; i < tree.count(); ++i) {
        zel_PropertyObject* cable = tree.at(i);
        if (!typeIs(cable, "ZEL-ECAB"))
            continue;
        zel_PropertyObject* ends[2] = {nullptr, nullptr};
        wiring.cableEnds(cable, ends[0], ends[1]);
        for (zel_PropertyObject* end : ends) {
            if (!end)
                continue;
            if (typeIs(end, "ZEL-CABI")) {
                used.addUnlessPresent(end);
            } else if (typeIs(end, "ZEL-TROW")) {
                Objects above;
                walk(end, kAboveRow, above);
                for (std::uint32_t a = 0; a < above.count(); ++a)
                    if (typeIs(above.at(a), "ZEL-CABI"))
                        used.addUnlessPresent(above.at(a));
            }
        }
    }
    keepFromLast(used.objects, [](zel_PropertyObject* cabinet) { return plantOf(cabinet) != Plant::Other; });
    return answerWith(std::move(answer), used.objects);
}

zel_Property* aksaObjects(zel_PropertyObject* object, const std::wstring& name)
{
    auto answer = newAnswer(object, name);
    Objects found;
    walk(object, kAggregates, found);
    keepFromLast(found, [](zel_PropertyObject* aggregate) {
        return zel_UcString(textOf(aggregate, L"OJM_AGGREGATE").c_str()).length() >= 5;
    });
    return answerWith(std::move(answer), found);
}

zel_Property* directCables(zel_PropertyObject* object, const std::wstring& name)
{
    auto answer = newAnswer(object, name);
    const bool on = quintar();
    if (!on) {
        const std::wstring plantNumber = textOf(object, L"OJM_PLANTNO");
        Objects found;
        walk(object, kStructureTree, found);
        keepFromLast(found, [&](zel_PropertyObject* cable) {
            if (!typeIs(cable, "ZEL-ECAB"))
                return false;
            return textOf(cable, L"OJM_FROM").find(plantNumber) != std::wstring::npos ||
                   textOf(cable, L"OJM_TO").find(plantNumber) != std::wstring::npos;
        });
        return answerWith(std::move(answer), found);
    }

    Found result;
    walk(object, kStructureTree, result.objects);
    // A cable stays when it is connected to the object itself or to
    // something from which the walk up to cabinets and areas reaches it.
    keepFromLast(result.objects, [&](zel_PropertyObject* cable) {
        if (!typeIs(cable, "ZEL-ECAB"))
            return false;
        Objects connected;
        directSubs(cable, ow_LinkKind::CONNECTED, "", ":", connected);
        for (std::uint32_t i = 0; i < connected.count(); ++i) {
            zel_PropertyObject* other = connected.at(i);
            if (other == object)
                return true;
            if (!other)
                continue;
            Objects above;
            walk(other, kUpToCabinetOrArea, above);
            if (above.indexOf(object) != -1)
                return true;
        }
        return false;
    });

    // The cables of the circuits and signal groups of those cables; a
    // circuit that holds several of them is walked once.
    Found circuits;
    const std::uint32_t kept = result.objects.count();
    for (std::uint32_t i = 0; i < kept; ++i) {
        Objects majors;
        directMajors(result.objects.at(i), ow_LinkKind::STRUCTURE, kCircuitTypes, ":", majors);
        for (std::uint32_t m = 0; m < majors.count(); ++m)
            circuits.addUnlessPresent(majors.at(m));
    }
    for (std::uint32_t i = 0; i < circuits.objects.count(); ++i) {
        Objects tree;
        walk(circuits.objects.at(i), kStructureTree, tree);
        for (std::uint32_t t = 0; t < tree.count(); ++t)
            if (typeIs(tree.at(t), "ZEL-ECAB"))
                result.addUnlessPresent(tree.at(t));
    }

    // The cables of the object's "VCE-AKSG" groups.
    Objects groups;
    Objects groupCables;
    directSubs(object, ow_LinkKind::STRUCTURE, "VCE-AKSG", ":", groups);
    for (std::uint32_t i = 0; i < groups.count(); ++i)
        directSubs(groups.at(i), ow_LinkKind::STRUCTURE, "ZEL-ECAB", ":", groupCables);
    for (std::uint32_t i = 0; i < groupCables.count(); ++i)
        result.addUnlessPresent(groupCables.at(i));
    return answerWith(std::move(answer), result.objects);
}

zel_Property* areaObjects(zel_PropertyObject* object, const std::wstring& name)
{
    auto answer = newAnswer(object, name);
    Objects tree;
    walk(object, kAreaTree, tree);
    Objects lowest;
    for (std::uint32_t i = 0; i < tree.count(); ++i) {
        zel_PropertyObject* area = tree.at(i);
        if (!typeIs(area, "ZEL-AREA"))
            continue;
        Objects subAreas;
        directSubs(area, ow_LinkKind::STRUCTURE, "ZEL-AREA", ";", subAreas);
        if (subAreas.count() == 0)
            lowest.append(area);
    }
    const bool on = quintar();
    Lines lines;
    for (std::uint32_t i = 0; i < lowest.count(); ++i) {
        if (on)
            linesWithSwitch(lines, lowest.at(i));
        else
            linesWithoutSwitch(lines, lowest.at(i));
    }
    // The lines are new and nobody else holds them: the list deletes them
    // when the caller releases it.
    answer->setValueList(lines.objects);
    answer->setOwnsElements(true);
    lines.objects.clear();
    return answer.release();
}

}  // namespace firstword
