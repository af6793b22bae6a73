// The named calculations of a cable's location values (the device at its
// end, the room values along it and its screen parameter) and of its
// calculated cable number.

#include "OCALC_named.h"

#include "owu_ElectricUtil.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace calcmgr;

namespace calcmgr::named {

bool quintarOn()
{
    return settings::Quintar.on();
}

bool copyFrom(zel_PropertyObject* source, const wchar_t* name, zel_Property* value)
{
    zel_Property* found = fetch(source, name);
    if (!found)
        return false;
    value->setValue(found->value());
    release(source, found);
    return true;
}

std::vector<zel_PropertyObject*> listOf(vc_Collection<zel_PropertyObject>& found)
{
    std::vector<zel_PropertyObject*> list;
    for (uint32_t i = 0; i < found.count(); ++i)
        if (found.at(i))
            list.push_back(found.at(i));
    return list;
}

std::vector<zel_PropertyObject*> subsOf(zel_PropertyObject* object, int kinds, const char* types)
{
    vc_Collection<zel_PropertyObject> found;
    directSubs(object, kinds, zel_TokenString(types, ";"), found);
    return listOf(found);
}

std::vector<zel_PropertyObject*> majorsOf(zel_PropertyObject* object, int kinds, const char* types)
{
    vc_Collection<zel_PropertyObject> found;
    directMajors(object, kinds, zel_TokenString(types, ";"), found);
    return listOf(found);
}

std::vector<std::wstring> typeCodesOf(const std::wstring& list)
{
    return vc_split(list, L':', vc_Pieces::nonEmpty);
}

bool hasTypeIn(const std::vector<std::wstring>& codes, zel_PropertyObject* object)
{
    return std::find(codes.begin(), codes.end(), ws(object->type())) != codes.end();
}

std::vector<std::wstring> sortedOnce(std::vector<std::wstring> words)
{
    return sortedWords(words, true);
}

namespace {

std::vector<zel_PropertyObject*> roomsOf(zel_PropertyObject* object)
{
    return majorsOf(object, ow_LinkKind::STRUCTURE, "ZEL-ROOM;ZEL-REGI");
}

bool underScreen(zel_PropertyObject* object)
{
    return !majorsOf(object, ow_LinkKind::STRUCTURE, "VCS-SCRN").empty();
}

// The end of the cable that is a device: end 1 unless it is missing or a
// cabinet, room node or terminal row; else end 2 under the same test.
zel_PropertyObject* deviceEnd(zel_PropertyObject* cable)
{
    zel_PropertyObject* end1 = nullptr;
    zel_PropertyObject* end2 = nullptr;
    owu_ElectricUtil().cableEnds(cable, end1, end2);
    const auto isDevice = [](zel_PropertyObject* end) {
        return end && !typeIs(end, "ZEL-CABI") && !typeIs(end, "ZEL-RNOD") && !typeIs(end, "ZEL-TROW");
    };
    return isDevice(end1) ? end1 : isDevice(end2) ? end2 : nullptr;
}

}  // namespace

zel_Property* cableDevice(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    if (zel_Property* user = fetch(object, L"OJM_USERCABLENO")) {
        const std::wstring text = valueOf(user);
        release(object, user);
        if (!text.empty()) {
            value->setValue(text.c_str());
            return value;
        }
    }
    copyFrom(object, L"OJM_CALCCABLENO", value);
    return value;
}

zel_Property* cableEndValue(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    zel_PropertyObject* device = deviceEnd(object);
    if (device && !(keyword == L"OJM_ROOM_NO" && typeIs(device, "ZEL-ECAB")))
        copyFrom(device, keyword.c_str(), value);
    return value;
}

zel_Property* cableRoomValue(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const std::vector<zel_PropertyObject*> rooms = roomsOf(object);
    if (!rooms.empty() && copyFrom(rooms.front(), keyword.c_str(), value))
        return value;
    if (zel_PropertyObject* device = deviceEnd(object)) {
        const std::vector<zel_PropertyObject*> deviceRooms = roomsOf(device);
        if (deviceRooms.size() == 1)
            copyFrom(deviceRooms.front(), keyword.c_str(), value);
    }
    return value;
}

zel_Property* cableScreen(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    const bool quintar = quintarOn();
    if (quintar)
        value->setValue(L"999999999");
    zel_Property* screen = fetch(object, L"CABLE_SCREENPARAMETER");
    zel_Property* auxiliary = fetch(object, L"AUXILARYSCREEN");
    const bool own = screen && auxiliary && valueOf(auxiliary) != L"0";
    if (own)
        value->setValue(screen->value());
    release(object, screen);
    release(object, auxiliary);
    if (own)
        return value;

    if (quintar) {
        if (underScreen(object)) {
            value->setValue(L"L0");
            return value;
        }
    } else {
        const std::vector<zel_PropertyObject*> rooms = roomsOf(object);
        if (!rooms.empty() && copyFrom(rooms.front(), L"SCREENPARAMETER", value))
            return value;
    }

    // Along the cable way: the rooms, regions or floors of its network points.
    const std::vector<zel_PropertyObject*> ways = majorsOf(object, ow_LinkKind::STRUCTURE, "ZEL-WAY");
    if (!ways.empty()) {
        vc_Collection<zel_PropertyObject> routes;
        directSubs(ways.front(), ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-ROUT", ";"), routes);
        for (uint32_t i = 0; i < routes.count(); ++i) {
            if (!routes.at(i))
                continue;
            vc_Collection<zel_PropertyObject> points;
            directSubs(routes.at(i), ow_LinkKind::STRUCTURE | ow_LinkKind::CONNECTED, zel_TokenString("ZEL-NPNT", ";"),
                       points);
            for (uint32_t j = 0; j < points.count(); ++j) {
                if (!points.at(j))
                    continue;
                const std::vector<zel_PropertyObject*> places =
                    majorsOf(points.at(j), ow_LinkKind::STRUCTURE, "ZEL-ROOM;ZEL-REGI;ZEL-FLOR");
                if (!places.empty() && copyFrom(places.front(), L"SCREENPARAMETER", value))
                    return value;
            }
        }
    }

    zel_PropertyObject* device = deviceEnd(object);
    if (quintar) {
        if (device)
            value->setValue(underScreen(device) ? L"0" : L"2");
        return value;
    }
    if (device) {
        const std::vector<zel_PropertyObject*> rooms = roomsOf(device);
        if (rooms.size() == 1)
            copyFrom(rooms.front(), L"SCREENPARAMETER", value);
    }
    return value;
}

zel_Property* roomScreen(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    if (!quintarOn())
        return nullptr;
    if (underScreen(object)) {
        value->setValue(L"0");
        return value;
    }
    vc_Collection<zel_PropertyObject> below;
    directSubs(object, ow_LinkKind::STRUCTURE, zel_TokenString("", ";"), below);
    for (uint32_t i = 0; i < below.count(); ++i)
        if (below.at(i) && underScreen(below.at(i))) {
            value->setValue(L"1");
            return value;
        }
    value->setValue(L"2");
    return value;
}

// --- the calculated cable number --------------------------------------------------------------------

namespace {

bool isCabinet(zel_PropertyObject* object)
{
    return typeIs(object, "ZEL-CABI") || typeIs(object, "ZEL-LDST");
}

// The objects above at any depth, by an object spec.
std::vector<zel_PropertyObject*> above(zel_PropertyObject* object, const char* spec)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectObjectsBySpec(found, zel_TokenString(spec, ";"), 0);
    return listOf(found);
}

bool atCabinet(zel_PropertyObject* end)
{
    if (isCabinet(end))
        return true;
    if (!typeIs(end, "ZEL-TROW"))
        return false;
    for (zel_PropertyObject* major : above(end, " ;MAJOR;STRUCTURE;;;ZEL-CABI,ZEL-AREA"))
        if (typeIs(major, "ZEL-CABI"))
            return true;
    return false;
}

// The property's text, when the object has it.
bool textOf(zel_PropertyObject* object, const wchar_t* name, std::wstring& text)
{
    zel_Property* found = fetch(object, name);
    if (!found)
        return false;
    text = valueOf(found);
    release(object, found);
    return true;
}

std::wstring plainText(zel_PropertyObject* object, const wchar_t* name)
{
    return object->getPropertyValue(name).wstr();
}

// "-" and the source's used cabinet, unless the number begins with it.
void usedCabinetSuffix(zel_PropertyObject* source, std::wstring& number)
{
    std::wstring used;
    if (!textOf(source, L"USEDCABI", used) || used.empty())
        return;
    if (number.compare(0, used.size(), used) != 0)
        number += L"-" + used;
}

// The smallest cabinet plant number of the ends (natural order), else the
// room node's used distributor and device.
std::wstring cabinetPlantNumber(zel_PropertyObject* end1, zel_PropertyObject* end2)
{
    std::wstring best;
    const auto offer = [&](zel_PropertyObject* end, bool row) {
        std::wstring candidate;
        if (row ? !typeIs(end, "ZEL-TROW") : !isCabinet(end))
            return;
        if (!textOf(end, row ? L"CABIPLANT" : L"OJM_PLANTNO", candidate))
            return;
        if (best.empty() || uc(candidate) < uc(best))
            best = candidate;
    };
    offer(end1, true);
    offer(end2, true);
    offer(end1, false);
    offer(end2, false);
    if (best.empty()) {
        for (zel_PropertyObject* end : {end1, end2})
            if (typeIs(end, "ZEL-RNOD")) {
                best = plainText(end, L"USEDRV") + plainText(end, L"OJM_CIRCDEVICE");
                break;
            }
    }
    return best;
}

bool countedCabinet(zel_PropertyObject* cabinet)
{
    return typeIs(cabinet, "ZEL-CABI") && plainText(cabinet, L"OJM_ISCVC") == L"N";
}

std::wstring composed(zel_PropertyObject* cable, zel_PropertyObject* device, zel_PropertyObject* supply,
                      const std::wstring& plant)
{
    bool counter = countedCabinet(supply);
    if (!counter && typeIs(supply, "ZEL-TROW") && atCabinet(supply))
        for (zel_PropertyObject* major : above(supply, " ;MAJOR;STRUCTURE;;"))
            if (countedCabinet(major)) {
                counter = true;
                break;
            }
    std::wstring number = plant;
    if (!typeIs(supply, "ZEL-RNOD"))
        number += plainText(device, L"CIRCUIT_NO");
    if (counter && !typeIs(device, "VCE-EPNT"))
        number += L"." + plainText(cable, L"OJM_PCIRCCOUNTER");
    else
        number += plainText(device, L"GROUP") + plainText(device, L"DEVICE");
    usedCabinetSuffix(device, number);
    return number;
}

// The network beyond both ends: the last cabinet found decides the side.
void searchNetwork(zel_PropertyObject* cable, zel_PropertyObject* end1, zel_PropertyObject* end2, zel_Property* value)
{
    const bool quintar = quintarOn();
    zel_PropertyObject* cabinet = nullptr;
    int side = 0;
    int list = 0;
    for (zel_PropertyObject* end : {end1, end2}) {
        ++list;
        vc_Collection<zel_PropertyObject> cables;
        vc_Collection<zel_PropertyObject> reached;
        cables.append(cable);
        owu_ElectricUtil().collectCableNetwork(end, cables, reached);
        for (uint32_t i = 0; i < reached.count(); ++i) {
            zel_PropertyObject* object = reached.at(i);
            if (isCabinet(object)) {
                cabinet = object;
                side = list;
            } else if (typeIs(object, "ZEL-TROW")) {
                for (zel_PropertyObject* major :
                     above(object, quintar ? " ;MAJOR;STRUCTURE;;" : " ;MAJOR;STRUCTURE,COMPOSITE;;"))
                    if (isCabinet(major) || (!quintar && typeIs(major, "ZEL-RNOD"))) {
                        cabinet = major;
                        side = list;
                        break;
                    }
            }
        }
    }
    zel_PropertyObject* device = side == 1 ? end2 : side == 2 ? end1 : nullptr;
    if (!cabinet || !device)
        return;
    std::wstring number;
    std::wstring part;
    if (textOf(cabinet, L"OJM_PLANTNO", part))
        number += part;
    for (const wchar_t* name : {L"CIRCUIT_NO", L"GROUP", L"DEVICE"})
        if (textOf(device, name, part))
            number += part;
    usedCabinetSuffix(device, number);
    value->setValue(number.c_str());
}

}  // namespace

zel_Property* cableNumber(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    if (!majorsOf(object, ow_LinkKind::STRUCTURE, "VCE-AKSG").empty()) {
        value->setValue(plainText(object, L"OJM_CALCPLANTNOFUNC").c_str());
        return value;
    }
    const std::vector<zel_PropertyObject*> rooms = majorsOf(object, ow_LinkKind::STRUCTURE, "VCE-RCAB");
    if (rooms.size() == 1) {
        std::wstring number;
        std::wstring part;
        if (textOf(rooms.front(), L"SUPP_CABI", part))
            number = part;
        number += L"INT.";
        if (textOf(object, L"OJM_RCABCOUNTER", part))
            number += part;
        if (textOf(object, L"SUPP_CIRC", part))
            number += L"-" + part;
        // The counter of such cables is kept at "0"; written only when it
        // differs, so reading the number of an unchanged cable changes nothing.
        if (zel_Property* counter = fetch(object, L"OJM_PCIRCCOUNTER")) {
            if (valueOf(counter) != L"0") {
                counter->setValueText(L"0");
                object->setProperty(counter, false);
            }
            release(object, counter);
        }
        value->setValue(number.c_str());
        return value;
    }
    zel_PropertyObject* end1 = nullptr;
    zel_PropertyObject* end2 = nullptr;
    owu_ElectricUtil().cableEnds(object, end1, end2);
    if (!end1 || !end2)
        return value;
    const std::wstring plant = cabinetPlantNumber(end1, end2);
    const bool cabinet1 = atCabinet(end1);
    const bool cabinet2 = atCabinet(end2);
    if (cabinet1 && cabinet2) {
        std::wstring number = plant;
        std::wstring part;
        if (textOf(object, L"CIRCUIT_NO", part))
            number += part;
        if (textOf(object, L"OJM_PCIRCCOUNTER", part))
            number += L"." + part;
        usedCabinetSuffix(object, number);
        value->setValue(number.c_str());
        return value;
    }
    const bool node1 = typeIs(end1, "ZEL-RNOD");
    const bool node2 = typeIs(end2, "ZEL-RNOD");
    if (!cabinet1 && !cabinet2 && !node1 && !node2) {
        searchNetwork(object, end1, end2, value);
        return value;
    }
    const std::wstring number =
        !cabinet1 && !node1 ? composed(object, end1, end2, plant) : composed(object, end2, end1, plant);
    value->setValue(number.c_str());
    return value;
}

// --- lengths from positions and inner lengths ------------------------------------------------------

namespace {

struct Position {
    double x = 0.0, y = 0.0, z = 0.0;
};

// The position of the object's last 3-D graphic; a coordinate it lacks keeps
// the value it had.
void readPosition(zel_PropertyObject* object, Position& at)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return;
    vc_Collection<zel_XObjectGraphic> graphics;
    graphic->getObjectGraphics(graphics);
    for (uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XObjectGraphic* shown = graphics.at(i);
        if (!shown || shown->getGraphicKey().getViewType() != zel_String("ZODIDOZO"))
            continue;
        const std::pair<const wchar_t*, double*> coordinates[] = {{L"XPos", &at.x}, {L"YPos", &at.y}, {L"ZPos", &at.z}};
        for (const auto& [name, coordinate] : coordinates)
            if (zel_Property* read = fetch(shown, name)) {
                *coordinate = zel_Formula::readDouble(valueOf(read));
                release(shown, read);
            }
    }
}

}  // namespace

zel_Property* endDistance(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    std::vector<zel_PropertyObject*> ends;
    if (typeIs(object, "ZEL-ECAB")) {
        zel_PropertyObject* end1 = nullptr;
        zel_PropertyObject* end2 = nullptr;
        owu_ElectricUtil().cableEnds(object, end1, end2);
        for (zel_PropertyObject* end : {end1, end2})
            if (end)
                ends.push_back(end);
    } else {
        vc_Collection<zel_PropertyObject> connected;
        directSubs(object, ow_LinkKind::CONNECTED, zel_TokenString("", ";"), connected);
        for (uint32_t i = 0; i < connected.count(); ++i)
            if (connected.at(i))
                ends.push_back(connected.at(i));
    }
    Position a;
    Position b;
    int taken = 0;
    for (zel_PropertyObject* end : ends) {
        if (typeIs(end, "ZEL-ECAB") || typeIs(end, "ZEL-ROUT"))
            continue;
        readPosition(end, taken == 0 ? a : b);
        ++taken;
    }
    // A distance needs two ends: with one, the distance from the origin
    // would pass for a length (and LENGTH would take it).
    const double distance = taken < 2 ? 0.0 : std::fabs(b.x - a.x) + std::fabs(b.y - a.y) + std::fabs(b.z - a.z);
    char text[400];
    std::snprintf(text, sizeof text, "%.20lf", distance);
    value->setValue(vc_String(text).wstr().c_str());
    return value;
}

zel_Property* innerLengths(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return value;
    const zel_UcString metres(L"m");
    zel_Magnitude total(0.0, metres);
    vc_Collection<zel_ConnectionPoint> points;
    graphic->getConnectionPoints(points);
    for (uint32_t i = 0; i < points.count(); ++i) {
        if (!points.at(i))
            continue;
        vc_Collection<zel_ConnectionPoint> partners;
        points.at(i)->getConnectedPoints(partners);
        for (uint32_t j = 0; j < partners.count(); ++j) {
            zel_ConnectionPoint* partner = partners.at(j);
            zel_PropertyObject* owner = partner ? partner->getGraphicObject() : nullptr;
            if (!owner || typeIs(owner, "ZEL-PRUN") || typeIs(owner, "ZEL-3DCL"))
                continue;
            for (int n = 1; n <= 10; ++n) {
                zel_Property* inner = fetch(partner, L"IN_LENGTH" + std::to_wstring(n));
                if (!inner)
                    continue;
                // Each length brought into metres before it is added: lengths
                // recorded in other units would otherwise add as plain numbers.
                zel_Magnitude length = inner->magnitude();
                release(partner, inner);
                const zel_Magnitude inMetres =
                    length.isEmpty() ? length : zel_Magnitude(length.valueIn(metres), metres);
                total = total + inMetres;
            }
        }
    }
    value->setMagnitudeValue(total);
    return value;
}

}  // namespace calcmgr::named
