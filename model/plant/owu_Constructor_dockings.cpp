// Source unit owu_Constructor: the dockings of a construction, from the docking list to the CAD host: which
// graphics and points they join, their order from the assembly graphic, and the docking and grouping of the
// entities.

#include "owu_Constructor.h"

#include "CadEntityInterface.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_LangInterface.h"
#include "zel_Point.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <unordered_map>
#include <vector>

namespace owu_constructor_dockings {

const char kUnit[] = "owu_Constructor";

struct GraphicMarkers : zel_XObjectGraphic {
    using zel_XObjectGraphic::pConnectionMarker;
};

// The "ASSEMBLY_ID" of the object the graphic shows, as it is stored; empty without object.
vc_String identifierOf(zel_XObjectGraphic* graphic)
{
    zel_PropertyObject* shown = graphic ? graphic->getGraphicObject() : nullptr;
    return shown ? shown->getPropertyValue(L"ASSEMBLY_ID") : vc_String();
}

bool isBlank(const vc_String& identifier)
{
    return identifier.isEmpty() || identifier == L" ";
}

// The first connection marker of the graphic, in link order, whose name upper-cased is the name; a marker
// that cannot be read is reported and passed over.
zel_XConnectionMarker* markerNamed(zel_XObjectGraphic* graphic, const vc_String& name)
{
    auto& markers = graphic->*(&GraphicMarkers::pConnectionMarker);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        zel_XConnectionMarker* found = nullptr;
        ow_model::guardAccess(graphic, kUnit, __LINE__, [&] {
            zel_XConnectionMarker* marker = markers[i].as<zel_XConnectionMarker>();
            if (marker && vc_upper(marker->name().asWChar()) == name)
                found = marker;
        });
        if (found)
            return found;
    }
    return nullptr;
}

double radiansOf(const vc_String& degrees)
{
    if (degrees.isEmpty())
        return 0.0;
    return std::wcstod(degrees.asWChar(), nullptr) / 180.0 * M_PI;
}

}  // namespace owu_constructor_dockings

bool owu_Constructor::resolveDockings(zel_XObjectGraphic* assembly, vc_Collection<zel_XObjectGraphic>& parts,
                                      const vc_TokenString& dockingList, owu_Dockings& dockings)
{
    using namespace owu_constructor_dockings;
    dockings.clear();
    if (!assembly || parts.count() == 0)
        return false;
    const int words = dockingList.wordNumber();
    if (words < 5 || words % 5 != 0) {
        reportError(zel_LangInterface::langStr(vc_String(L"INFO_WRONG_ASSEMBY_RULES")) + L": " + dockingList);
        return false;
    }
    const vc_String mainId = identifierOf(assembly);
    if (isBlank(mainId)) {
        reportError(zel_LangInterface::langStr(vc_String(L"INFO_WRONG_ASSEMBY_ID")));
        return false;
    }

    // The identifiers (upper-cased), the first the assembly's own, and beside those after it their graphics.
    std::vector<vc_String> identifiers{vc_upper(mainId)};
    std::vector<zel_XObjectGraphic*> identified{assembly};
    vc_Collection<zel_XObjectGraphic> duplicates;
    for (std::uint32_t i = 0; i < parts.count();) {
        zel_XObjectGraphic* part = parts.at(i);
        const vc_String id = identifierOf(part);
        if (isBlank(id)) {
            reportError(zel_LangInterface::langStr(vc_String(L"INFO_WRONG_ASSEMBY_ID")));
            ++i;
            continue;
        }
        const vc_String key = vc_upper(id);
        if (key != identifiers.front()) {
            identifiers.push_back(key);
            identified.push_back(part);
            ++i;
            continue;
        }
        // A second graphic in the assembly's own role: one the connection manager placed stays where it is and
        // out of the assembly; any other goes.
        zel_PropertyObject* shown = part->getGraphicObject();
        if (shown && shown->getPropertyValue(L"MADE_BY") == L"CCM" &&
            !(part->getOrigin() == zel_Point(0.0, 0.0, 0.0))) {
            parts.removeAt(i);
            continue;
        }
        duplicates.append(part);
        ++i;
    }
    if (duplicates.count() > 0) {
        vc_Collection<zel_XObjectGraphic> gone = duplicates;
        deleteUntouchedGraphics(gone);
        for (std::uint32_t i = 0; i < duplicates.count(); ++i)
            parts.remove(duplicates.at(i));
    }

    const auto graphicOf = [&](const vc_String& id) -> zel_XObjectGraphic* {
        for (std::size_t k = identifiers.size(); k-- > 0;)
            if (identifiers[k] == id)
                return identified[k];
        return nullptr;
    };
    for (int g = 0; g < words; g += 5) {
        const vc_String fixedId = vc_upper(dockingList.word(g));
        const vc_String fixedName = vc_upper(dockingList.word(g + 1));
        const vc_String movingId = vc_upper(dockingList.word(g + 2));
        const vc_String movingName = vc_upper(dockingList.word(g + 3));
        zel_XObjectGraphic* fixed = graphicOf(fixedId);
        zel_XObjectGraphic* moving = graphicOf(movingId);
        if (!fixed || !moving || fixed == moving)
            continue;
        zel_XConnectionMarker* fixedPoint = markerNamed(fixed, fixedName);
        zel_XConnectionMarker* movingPoint = markerNamed(moving, movingName);
        if (!fixedPoint || !movingPoint) {
            vc_String message = zel_LangInterface::langStr(vc_String(L"INFO_WRONG_ASSEMBY_CP_ID"));
            if (!fixedPoint)
                message += vc_String(L": ") + fixedId + L"/" + fixedName;
            if (!movingPoint)
                message += vc_String(fixedPoint ? L": " : L", ") + movingId + L"/" + movingName;
            reportError(message);
            return false;
        }
        dockings.append(fixed, fixedPoint, moving, movingPoint, radiansOf(dockingList.word(g + 4)));
    }
    return true;
}

bool owu_Constructor::orderDockings(zel_XObjectGraphic* assembly, owu_Dockings& dockings)
{
    const std::uint32_t n = dockings.count();
    if (n == 0 || !dockings.consistent())
        return false;
    vc_Collection<zel_XObjectGraphic> fixed = dockings.fixedGraphics;
    vc_Collection<zel_XObjectGraphic> moving = dockings.movingGraphics;
    std::vector<std::uint32_t> order;
    std::vector<bool> reversed;
    if (!collectDockingOrder(assembly, fixed, moving, order, reversed) || order.size() != n)
        return false;
    owu_Dockings ordered;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint32_t i = order[k];
        if (reversed[k])
            ordered.append(dockings.movingGraphics.at(i), dockings.movingPoints.at(i), dockings.fixedGraphics.at(i),
                           dockings.fixedPoints.at(i), -dockings.angles[i]);
        else
            ordered.append(dockings.fixedGraphics.at(i), dockings.fixedPoints.at(i), dockings.movingGraphics.at(i),
                           dockings.movingPoints.at(i), dockings.angles[i]);
    }
    dockings = ordered;
    return true;
}

bool owu_Constructor::collectDockingOrder(zel_XObjectGraphic* start, vc_Collection<zel_XObjectGraphic>& fixed,
                                          vc_Collection<zel_XObjectGraphic>& moving, std::vector<std::uint32_t>& order,
                                          std::vector<bool>& reversed)
{
    const std::uint32_t n = fixed.count() < moving.count() ? fixed.count() : moving.count();
    // A docking of a graphic onto itself spoils the whole walk, wherever it stands.
    for (std::uint32_t i = 0; i < n; ++i) {
        if (fixed.at(i) && fixed.at(i) == moving.at(i)) {
            reportError(zel_LangInterface::langStr(vc_String(L"INFO_WRONG_ASSEMBY_GRAPHICS")));
            return false;
        }
    }
    // The dockings of each graphic, from the last to the first: a graphic of the walk looks at its own
    // dockings only, in the order a look at every docking from the last would meet them.
    std::unordered_map<zel_XObjectGraphic*, std::vector<std::uint32_t>> dockingsOf;
    for (std::uint32_t i = n; i-- > 0;) {
        if (!fixed.at(i) || !moving.at(i))
            continue;
        dockingsOf[fixed.at(i)].push_back(i);
        dockingsOf[moving.at(i)].push_back(i);
    }
    // A depth-first walk with a stack of its own instead of recursion: a graphic is pushed only when one of
    // its dockings is reached, and a docking's entries are cleared when it is, so the stack never holds more
    // than one graphic per docking, whatever the rule text (a loop, a long chain) brings.
    struct Pending {
        zel_XObjectGraphic* graphic;
        const std::vector<std::uint32_t>* dockings;
        std::size_t next;
    };
    static const std::vector<std::uint32_t> noDockings;
    const auto pending = [&](zel_XObjectGraphic* graphic) {
        const auto found = dockingsOf.find(graphic);
        return Pending{graphic, found != dockingsOf.end() ? &found->second : &noDockings, 0};
    };
    std::vector<Pending> walk;
    walk.reserve(std::size_t(n) + 1);
    walk.push_back(pending(start));
    while (!walk.empty()) {
        Pending& top = walk.back();
        if (top.next >= top.dockings->size()) {
            walk.pop_back();
            continue;
        }
        const std::uint32_t i = (*top.dockings)[top.next++];
        zel_XObjectGraphic* current = top.graphic;
        zel_XObjectGraphic* f = fixed.at(i);
        zel_XObjectGraphic* m = moving.at(i);
        if (!f || !m || (f != current && m != current))
            continue;
        fixed.replaceAt(i, nullptr);
        moving.replaceAt(i, nullptr);
        const bool fromMovingSide = f != current;
        order.push_back(i);
        reversed.push_back(fromMovingSide);
        walk.push_back(pending(fromMovingSide ? f : m));
    }
    return true;
}

bool owu_Constructor::dropRepeatedDockings(owu_Dockings& dockings)
{
    if (dockings.count() == 0 || !dockings.consistent())
        return false;
    for (std::uint32_t i = dockings.count(); i-- > 1;) {
        zel_XObjectGraphic* moving = dockings.movingGraphics.at(i);
        bool repeated = false;
        for (std::uint32_t k = 0; k < i && !repeated; ++k)
            repeated = dockings.movingGraphics.at(k) == moving || dockings.fixedGraphics.at(k) == moving;
        if (repeated)
            dockings.removeAt(i);
    }
    return true;
}

bool owu_Constructor::dock(owu_Dockings& dockings)
{
    if (dockings.count() == 0 || !dockings.consistent())
        return false;
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    vc_Collection<zel_UcString> docked;
    std::vector<zel_UcString> handles;
    handles.reserve(2 * dockings.count());
    for (std::uint32_t i = 0; i < dockings.count(); ++i) {
        zel_XObjectGraphic* fixed = dockings.fixedGraphics.at(i);
        zel_XObjectGraphic* moving = dockings.movingGraphics.at(i);
        zel_XConnectionMarker* fixedPoint = dockings.fixedPoints.at(i);
        zel_XConnectionMarker* movingPoint = dockings.movingPoints.at(i);
        if (fixed)
            appendIfAbsent(fixed);
        if (moving)
            appendIfAbsent(moving);
        if (!fixed || !moving || !fixedPoint || !movingPoint || fixed == moving || fixedPoint == movingPoint)
            continue;
        zel_UcString fixedHandle;
        zel_UcString movingHandle;
        fixed->getHandle(fixedHandle);
        moving->getHandle(movingHandle);
        // Without an entity interface (a host that gives events only) nothing can be docked: each docking
        // counts as one the host refused.
        const int answer = entities ? entities->dockEntity(movingHandle, fixedHandle, movingPoint->pointIndex(),
                                                           fixedPoint->pointIndex(), dockings.angles[i], true)
                                    : 0;
        if (answer == 0) {
            reportError(zel_LangInterface::langStr(vc_String(L"INFO_GRAPHIC_NOT_DOCKED")));
            continue;
        }
        handles.push_back(fixedHandle);
        handles.push_back(movingHandle);
    }
    if (handles.size() > 1) {
        zel_XObjectGraphic* first = dockings.fixedGraphics.at(0);
        if (first && !first->setPropertyValue(vc_String(L"MADE_BY"), L"CONSTRUCTOR"))
            first->setPropertyText(vc_String(L"MADE_BY"), vc_String(L"CONSTRUCTOR"), false);
        for (zel_UcString& handle : handles)
            docked.append(&handle);
        vc_String name(L"$ASSEMBLY$_");
        name += handles[0].asWChar();
        name += handles[1].asWChar();
        if (entities)
            entities->groupEntities(docked, zel_UcString(name.asWChar()), true);
    }
    return true;
}
