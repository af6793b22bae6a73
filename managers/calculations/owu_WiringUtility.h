#pragma once
// owu_WiringUtility: the electrical engineering utilities the named
// calculations need: the objects at the two ends of a cable and the walk
// over the wiring from an object to the terminal rows and cabinets it
// reaches.

#include "vc_Collection.h"

#include <string>
#include <unordered_set>

class zel_PropertyObject;
class zel_UcTokenString;

class owu_WiringUtility {
public:
    // The objects at end 1 and end 2 of a cable (null where none is found).
    // Through the cable's wires (not the screen) to what is connected at
    // their points "1" and "2"; a terminal stands for the terminal row or
    // room node above it, and a wire is taken only when nothing else is
    // found; an object at both sides counts for side 2. An open side is
    // completed from the single object at each of the cable's own points "1"
    // and "2", leaving out one that lies in a cabinet, area or terminal row
    // above the end found.
    static void cableEnds(zel_PropertyObject* cable, zel_PropertyObject*& end1, zel_PropertyObject*& end2);

    // Walks the wiring from the start object. Terminal rows and cabinets are
    // reached and end the walk there; cables are gathered and the walk goes on
    // at their ends; any other object is reached and the walk goes on at the
    // cables attached to its connection points (directly, or the one cable
    // above a connected wire). Objects already in either collection are not
    // walked again, so the walk ends on cycles and visits each object once.
    static void collectWiredObjects(zel_PropertyObject* start, vc_Collection<zel_PropertyObject>& cables,
                                    vc_Collection<zel_PropertyObject>& reached);

    // The cabinet reached from the object over its cables: a cabinet at a
    // cable's far end, or the first cabinet directly above a terminal row
    // there, else on from the far ends not yet visited, depth first; null
    // when none. The object and every end walked are marked visited.
    static zel_PropertyObject* cabinetOverCables(zel_PropertyObject* object,
                                                 std::unordered_set<zel_PropertyObject*>& visited);

    // The terminals bridged to the terminal (same non-empty "BRIDGE_ID" in
    // its one terminal row, the row's terminals in "TERM_ID" order): those
    // before it, nearest first, then those after it, nearest first, each run
    // ending at the first terminal of another bridge.
    static void collectBridgedTerminals(zel_PropertyObject* terminal, vc_Collection<zel_PropertyObject>& result);
    // The owners of the points connected to the object's point of that name
    // (every point for an empty name), each once; for each connected point
    // its designation ("CONNECTION_" + point name of its owner, else the
    // point's name) is added to texts.
    static void collectObjectsAtPointWithTexts(zel_PropertyObject* object, const wchar_t* pointName,
                                               vc_Collection<zel_PropertyObject>& result, zel_UcTokenString& texts);
    // The contact's "P_name" followed by its "CONNECTION_A", "CONNECTION_B"
    // ... values up to the first letter it lacks, joined with ",".
    static void contactDescription(zel_PropertyObject* contact, zel_UcTokenString& description);
    // The objects at the two ends of a wire: at each of its points "1" and
    // "2" the first owner of a connected point that is no wire, with the
    // designation of that point (the owner's "CONNECTION_" + point name,
    // else the point's name). Where one is missing the wire's cable (its one
    // composite major object "ZEL-ECAB") gives the single object at its own
    // point "1" and "2": both with empty texts when the wire has no end at
    // all; with one end, the cable end that lies above it through structure
    // links is dropped and the other (point "2" first) becomes the missing
    // end, with an empty text. Nothing is set for a null wire.
    static void wireEnds(zel_PropertyObject* wire, zel_PropertyObject*& end1, zel_PropertyObject*& end2,
                         std::wstring& text1, std::wstring& text2);
};
