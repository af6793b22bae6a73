#pragma once
// qbr_OjmWaySearch: the cable way search. A data connection runs from an end
// device ("ZEL-ENDD") or terminal row ("ZEL-TROW") to another, passing from
// area ("ZEL-AREA") to area over wires ("ZEL-WIRE") between terminals
// ("ZEL-TERM", points "A" and "E"). The engine finds the ways as lists of
// areas, turns each into the hops a cable passes (the terminals and the
// jumpers to set in each area), lays them out as the cells the way dialogs
// show, and creates a chosen way as a network way object ("ZEL-NDSW") with
// its jumpers as new wires in the cabinets of their areas.
//
// The way-search command makes one engine on its stack per run, sets start
// and goal, and calls search, buildResultLists and applyWay. The engine does
// not own the objects it points to.
//
// The walk over the areas is depth first: an area is expanded again only
// when it is reached by a strictly shorter path than before, and the goal is
// counted as a new way every time it is reached. On a meshed network that
// rule can re-expand an area once for every shorter path found later, and the
// ways found grow with it; so the walk runs on its own stack (no recursion,
// however deep the network), asks each area for its neighbours once, keeps
// at most kMaxWays ways and expands an area at most kMaxExpansions times.
// On ordinary networks neither bound is reached and the ways are exactly
// those of the rule; searchWasBounded tells when one was.

#include "vc_String.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class zel_PropertyObject;
template <class T>
class vc_Collection;
template <class T>
class vc_ValueCollection;

// One line of a way: the area (for an end device's own hop the end device),
// the terminal row and terminal, and the jumpers (arrival terminal, departure
// terminal) to be set in this area.
struct WayHop {
    zel_PropertyObject* area = nullptr;
    zel_PropertyObject* row = nullptr;
    zel_PropertyObject* terminal = nullptr;
    std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>> jumpers;
};

class qbr_OjmWaySearch {
public:
    // The most ways one search keeps; the walk stops when it has found them.
    static constexpr std::size_t kMaxWays = 1000;
    // The most times one area is expanded (reached by an ever shorter path).
    static constexpr std::uint64_t kMaxExpansions = 8;

    qbr_OjmWaySearch() = default;
    qbr_OjmWaySearch(const qbr_OjmWaySearch&) = delete;
    qbr_OjmWaySearch& operator=(const qbr_OjmWaySearch&) = delete;

    // --- the search ---------------------------------------------------------------------------------

    // The whole search: endpoints, ways, their details. True when at least
    // one way was found and every way got its details.
    bool search();
    // An endpoint's area and whether it is an end device; records the start
    // or goal row (and the goal terminal of a goal end device).
    bool resolveEndpoint(zel_PropertyObject* object, bool isStart, zel_PropertyObject*& area, bool& isEndDevice);
    // Fills ways from the start area to the goal area; true when any.
    bool findWays(zel_PropertyObject* startArea, zel_PropertyObject* goalArea);
    // The depth-first walk from the current area (the last of the path).
    void walk(const std::vector<zel_PropertyObject*>& path, zel_PropertyObject* current, zel_PropertyObject* goalArea);
    // The areas reached from the area's terminals by their leaving wires, in
    // first-seen order; only the start row's terminals while firstExpansion
    // is set. False without type manager.
    bool neighbourAreas(zel_PropertyObject* area, std::vector<zel_PropertyObject*>& result);
    // Whether the last search stopped at one of the bounds above.
    bool searchWasBounded() const { return bounded; }

    // --- the navigation -----------------------------------------------------------------------------

    static void rowsOf(zel_PropertyObject* area, vc_Collection<zel_PropertyObject>& rows);
    static void terminalsOf(zel_PropertyObject* row, vc_Collection<zel_PropertyObject>& terminals);
    static void wiresAt(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& wires);
    static zel_PropertyObject* rowOf(zel_PropertyObject* terminal);
    static zel_PropertyObject* areaOf(zel_PropertyObject* row);
    static bool rowAndArea(zel_PropertyObject* terminal, zel_PropertyObject*& row, zel_PropertyObject*& area);
    // The first object at the wire that is not passOver; none when there is none.
    static zel_PropertyObject* otherEnd(zel_PropertyObject* wire, zel_PropertyObject* passOver);
    // One step of a trace along the wires: over the first wire at current, or
    // its second when the first is the one the trace came by (previousWire,
    // then the wire taken), to the object at that wire's other end; null at
    // the end of the trace or at an object visited already (a closed loop
    // would turn the trace forever), else the object, now in visited.
    static zel_PropertyObject* nextAlongWires(zel_PropertyObject* current, zel_PropertyObject*& previousWire,
                                              std::set<zel_PropertyObject*>& visited);
    // The terminal's other wire: none with fewer than two, the second when the
    // first is the given one, else the first.
    static zel_PropertyObject* nextWire(zel_PropertyObject* terminal, zel_PropertyObject* wire);
    // The object at the terminal's point "E" (start is an end device) or "A".
    zel_PropertyObject* leavingWire(zel_PropertyObject* terminal);
    static bool isOnWay(zel_PropertyObject* object);
    static zel_PropertyObject* firstFreeTerminal(zel_PropertyObject* row);

    // --- the details and result lists -----------------------------------------------------------------

    bool buildWayDetails();
    bool startChain(zel_PropertyObject* endDevice, zel_PropertyObject*& row, zel_PropertyObject*& terminal,
                    std::vector<WayHop>& hops);
    bool stepToArea(zel_PropertyObject* currentArea, zel_PropertyObject* nextArea, zel_PropertyObject*& currentRow,
                    zel_PropertyObject*& currentTerminal, std::vector<WayHop>& hops);
    zel_PropertyObject* findJumperTerminal(zel_PropertyObject* terminal, zel_PropertyObject* wire,
                                           zel_PropertyObject* currentRow);
    bool goalChain(std::vector<WayHop>& hops);
    // Names, jumper counts and lines of cells of the ways in name order; the
    // strings and inner collections are new and the caller's. The number of ways.
    std::int64_t buildResultLists(vc_Collection<vc_String>& names, vc_ValueCollection<int>& jumperCounts,
                                  vc_Collection<vc_Collection<vc_Collection<vc_String>>>& lines);

    // --- the network way object -------------------------------------------------------------------------

    // Creates the way at the 1-based position in name order as a network way
    // object with the plant number, its members and its jumpers.
    bool applyWay(long position, const vc_String& plantNumber);
    bool addJumper(zel_PropertyObject* departure, zel_PropertyObject* arrival, zel_PropertyObject* area);
    bool connectJumper(zel_PropertyObject* wire, zel_PropertyObject* arrival, zel_PropertyObject* departure);

    // --- state, set by the command before the search ----------------------------------------------------

    zel_PropertyObject* start = nullptr;
    zel_PropertyObject* goal = nullptr;
    std::map<zel_PropertyObject*, std::uint64_t> bestDepth;
    std::map<vc_String, std::vector<zel_PropertyObject*>> ways;
    std::map<vc_String, std::vector<WayHop>> wayDetails;
    std::int32_t wayCounter = 0;
    bool startIsEndDevice = false;
    bool firstExpansion = false;
    zel_PropertyObject* startRow = nullptr;
    zel_PropertyObject* goalRow = nullptr;
    zel_PropertyObject* goalTerminal = nullptr;

private:
    // The end of the walk through terminals from an end device's wire: the
    // last terminal reached, each visited once (a closed loop of wires ends).
    // hops (when given) gets {area, row, terminal} of each with both.
    static zel_PropertyObject* followTerminals(zel_PropertyObject* endDevice, zel_PropertyObject* firstTerminal,
                                               zel_PropertyObject* firstWire, std::vector<WayHop>* hops);
    // The neighbours of each area expanded once this search (not the start's first).
    std::map<zel_PropertyObject*, std::vector<zel_PropertyObject*>> neighbourCache;
    std::map<zel_PropertyObject*, std::uint64_t> expansions;
    bool bounded = false;
};
