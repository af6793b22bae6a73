// Free terminal points and parallel wires: a wire laid parallel to another
// ends at the same terminals, at a free point "A" or "E" of the terminal,
// of a terminal bridged with it, or of a new terminal added to the row
// behind the bridge group (which joins the bridge; the row is renumbered).

#include "giu_SpecialLink.h"
#include "giu_SpecialLinkSupport.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "owu_ElectricSupport.h"
#include "owu_ElectricUtil.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectSorter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstring>
#include <string>

namespace giu_speciallink_terminals {

void subObjects(zel_PropertyObject* object, int kinds, const char* type, vc_Collection<zel_PropertyObject>& result)
{
    object->collectSubObjectsBySpec(result, kinds, zel_TokenString(type, ","), zel_TokenString("", ","));
}

void sortByTermId(vc_Collection<zel_PropertyObject>& terminals)
{
    zel_ObjectSorter sorter(zel_TokenString("TERM_ID;ASC", ";"));
    sorter.sort(terminals);
}

bool isFree(zel_ConnectionPoint* point)
{
    vc_Collection<zel_ConnectionPoint> connected;
    point->getConnectedPoints(connected);
    return connected.count() == 0;
}

// The object's point of that name, made (a new persistent point with the
// name alone) when it has none.
zel_ConnectionPoint* pointOf(zel_ObjectWithGraphic* object, const char* name, bool& made)
{
    made = false;
    if (zel_ConnectionPoint* found = object->findConnectionPoint(zel_String(name)))
        return found;
    auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    point->setName(zel_UcString(name));
    object->addConnectionPoint(point);
    made = true;
    return point;
}

int intValueOf(zel_PropertyObject* object, const wchar_t* name, bool& present)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    present = value.get() != nullptr;
    if (!value)
        return 0;
    const int number = value->intValue();
    return number;
}

void write(zel_PropertyObject* object, const wchar_t* name, const std::wstring& text)
{
    owu_electric::storeText(object, name, text);
}

// The number in decimal, padded on the left with "0" to the width.
std::wstring padded(int number, std::size_t width)
{
    std::wstring text = std::to_wstring(number);
    if (text.size() < width)
        text.insert(0, width - text.size(), L'0');
    return text;
}

std::wstring nameOf(zel_ConnectionPoint* point)
{
    const zel_UcString& name = point->name();
    return name.asWChar() != nullptr ? name.asWChar() : L"";
}

bool underBuilding(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> above;
    object->collectObjectsBySpec(above, zel_TokenString(";MAJOR;STRUCTURE;;", ";"), 0);
    for (std::uint32_t i = 0; i < above.count(); ++i)
        if (typeIs(above.at(i), "ZEL-BLDG"))
            return true;
    return false;
}

}  // namespace giu_speciallink_terminals

zel_ConnectionPoint* giu_SpecialLink::freeTerminalPoint(zel_PropertyObject* terminal)
{
    using namespace giu_speciallink_terminals;
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(terminal);
    if (graphic == nullptr)
        return nullptr;
    for (const char* name : {"A", "E"}) {
        bool made = false;
        zel_ConnectionPoint* point = pointOf(graphic, name, made);
        if (made || isFree(point))
            return point;
    }
    return nullptr;
}

zel_ConnectionPoint* giu_SpecialLink::freePointNearTerminal(zel_ConnectionPoint* point)
{
    using namespace giu_speciallink_terminals;
    if (point == nullptr)
        return nullptr;
    zel_PropertyObject* terminal = point->getGraphicObject();
    if (terminal == nullptr)
        return nullptr;
    if (zel_ConnectionPoint* free = freeTerminalPoint(terminal))
        return free;
    owu_ElectricUtil util;
    vc_Collection<zel_PropertyObject> bridged;
    util.bridgedTerminals(terminal, bridged);
    for (std::uint32_t i = 0; i < bridged.count(); ++i)
        if (zel_ConnectionPoint* free = freeTerminalPoint(bridged.at(i)))
            return free;

    vc_Collection<zel_PropertyObject> group;
    for (std::uint32_t i = 0; i < bridged.count(); ++i)
        group.append(bridged.at(i));
    group.append(terminal);
    sortByTermId(group);
    zel_PropertyObject* last = group.at(group.count() - 1);
    if (underBuilding(last))
        return nullptr;
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (objects == nullptr)
        return nullptr;

    vc_Collection<zel_PropertyObject> rows;
    last->collectMajorObjectsBySpec(rows, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-TROW", ","),
                                    zel_TokenString("", ","));
    zel_PropertyObject* row = rows.count() == 1 ? rows.at(0) : nullptr;
    // A row that may not take the new terminal (write protection, no link
    // right) gets none, and no terminal is made.
    if (row != nullptr) {
        ow_UserManager* users = ow_UserManager::instance();
        if (row->isReadOnly() || (users != nullptr && users->mayLink(row->type()) == 0))
            return nullptr;
    }
    zel_WorldObject* made = objects->createObject(L"ZEL-TERM");
    if (made == nullptr)
        return nullptr;

    if (row != nullptr) {
        if (objects->mayLink(row, made) == 0)
            return nullptr;
        row->addSubObject(made, ow_LinkKind::STRUCTURE);
        int n = 0;
        std::wstring lastText;
        std::wstring madeText;
        if (propertyText(last, L"TERM_ID", lastText) && propertyText(made, L"TERM_ID", madeText)) {
            n = zel_UcString(lastText.c_str()).asInt() + 1;
            write(made, L"TERM_ID", padded(n, lastText.size()));
        } else {
            lastText.clear();
        }
        std::wstring lastBridge;
        std::wstring madeBridge;
        if (propertyText(last, L"BRIDGE_ID", lastBridge) && propertyText(made, L"BRIDGE_ID", madeBridge)) {
            std::wstring bridge = lastBridge;
            if (lastBridge.empty()) {
                write(last, L"BRIDGE_ID", lastText);
                bridge = lastText;
            }
            if (!bridge.empty())
                write(made, L"BRIDGE_ID", bridge);
        }
        vc_Collection<zel_PropertyObject> terminals;
        subObjects(row, ow_LinkKind::STRUCTURE, "ZEL-TERM", terminals);
        for (std::uint32_t i = 0; i < terminals.count(); ++i) {
            zel_PropertyObject* other = terminals.at(i);
            if (other == last || other == made)
                continue;
            bool present = false;
            const int number = intValueOf(other, L"TERM_ID", present);
            std::wstring old;
            if (present && number >= n && propertyText(other, L"TERM_ID", old))
                write(other, L"TERM_ID", padded(number + 1, old.size()));
        }
        renumberBridges(row);
    }
    return freeTerminalPoint(made);
}

void giu_SpecialLink::renumberBridges(zel_PropertyObject* terminalRow)
{
    using namespace giu_speciallink_terminals;
    if (terminalRow == nullptr)
        return;
    vc_Collection<zel_PropertyObject> terminals;
    subObjects(terminalRow, ow_LinkKind::STRUCTURE, "ZEL-TERM", terminals);
    sortByTermId(terminals);
    vc_String previous;
    vc_String groupId;
    for (std::uint32_t i = 0; i < terminals.count(); ++i) {
        zel_PropertyObject* terminal = terminals.at(i);
        const vc_String bridge = terminal->getPropertyValue(L"BRIDGE_ID");
        if (bridge.isEmpty()) {
            previous = vc_String();
            groupId = vc_String();
            continue;
        }
        if (!(bridge == previous)) {
            previous = bridge;
            groupId = terminal->getPropertyValue(L"TERM_ID");
        }
        terminal->setPropertyValue(vc_String(L"BRIDGE_ID"), groupId.asWChar() ? groupId.asWChar() : L"");
    }
}

zel_PropertyObject* giu_SpecialLink::terminalForParallelWire(zel_PropertyObject* wire, zel_String& pointName,
                                                             zel_String& otherName)
{
    using namespace giu_speciallink_terminals;
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(wire);
    if (graphic == nullptr)
        return nullptr;
    vc_Collection<zel_ConnectionPoint> points;
    graphic->getConnectionPoints(points);
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        vc_Collection<zel_ConnectionPoint> connected;
        points.at(i)->getConnectedPoints(connected);
        for (std::uint32_t j = 0; j < connected.count(); ++j) {
            zel_ConnectionPoint* at = connected.at(j);
            if (!typeIs(at->getGraphicObject(), "ZEL-TERM"))
                continue;
            zel_ConnectionPoint* free = freePointNearTerminal(at);
            if (free == nullptr)
                continue;
            pointName = zel_String(nameOf(free).c_str());
            otherName = zel_String(nameOf(at).c_str());
            return free->getGraphicObject();
        }
    }
    return nullptr;
}

void giu_SpecialLink::connectParallelWire(zel_PropertyObject* existingWire, zel_PropertyObject* newWire)
{
    using namespace giu_speciallink_terminals;
    auto* wire = dynamic_cast<zel_ObjectWithGraphic*>(newWire);
    if (existingWire == nullptr || wire == nullptr || existingWire == newWire)
        return;
    zel_String name;
    zel_String other;
    auto* terminal = dynamic_cast<zel_ObjectWithGraphic*>(terminalForParallelWire(existingWire, name, other));
    if (terminal == nullptr || name.length() == 0 || other.length() == 0)
        return;
    zel_ConnectionPoint* target = terminal->findConnectionPoint(name);
    bool made = false;
    zel_ConnectionPoint* first = pointOf(wire, "1", made);
    zel_ConnectionPoint* second = pointOf(wire, "2", made);
    if (target == nullptr)
        return;
    if (isFree(first))
        first->connect(target);
    else if (isFree(second))
        second->connect(target);
}

void giu_SpecialLink::copyWireConnections(zel_PropertyObject* existingCable, zel_PropertyObject* newCable)
{
    using namespace giu_speciallink_terminals;
    if (existingCable == nullptr || newCable == nullptr)
        return;
    vc_Collection<zel_PropertyObject> existing;
    vc_Collection<zel_PropertyObject> added;
    subObjects(existingCable, ow_LinkKind::COMPOSITE, "ZEL-WIRE", existing);
    subObjects(newCable, ow_LinkKind::COMPOSITE, "ZEL-WIRE", added);
    for (std::uint32_t i = 0; i < existing.count(); ++i) {
        std::wstring number;
        if (!propertyText(existing.at(i), L"WIRE_NUM", number))
            continue;
        for (std::uint32_t j = 0; j < added.count(); ++j) {
            std::wstring other;
            if (propertyText(added.at(j), L"WIRE_NUM", other) && other == number)
                connectParallelWire(existing.at(i), added.at(j));
        }
    }
}
