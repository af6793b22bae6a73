#pragma once
// zel_SearchConnectionPathCmd: the routes along the connections of plant
// objects (connection point to connected point) from a set of start objects
// to a set of end objects: every simple route, in the order a depth-first
// walk over the points in their stored order meets them, then ordered.
//
// What a route may pass:
// - flow: an object is never entered through a point whose flow direction
//   is 2 nor left through one whose direction is 1 (unless ignoreFlow);
// - barriers: never through an object of a barrier type (it may be an end);
// - "ZEL-PVLM" with more than two numbered, connected points: only from a
//   point to its paired point (1-2, 3-4 ...);
// - a cross reference ("ZEL-CREF") may be left through the point it was
//   entered by;
// - under the drawing restriction (a drawing open in the CAD host and
//   ignoreDrawing off) only points with a marker in that drawing;
// - junction limit: with maxBranchings n > 0 a route passes at most n - 1
//   points connected to more than one point.
//
// The number of simple routes grows exponentially on meshed networks. The
// walk keeps its own stack (no recursion, whatever the length of a route),
// holds only the route being explored besides the routes found, and stops
// at two bounds: the number of routes ("PATHSEARCH_MAX_ROUTES", default
// 1000) and the work, counted in connections looked at
// ("PATHSEARCH_MAX_STEPS", default 2000000); 0 or less lifts a bound. When
// one cuts the search, the routes found so far are kept, wasCut() tells
// and the user is told on the console ("INFO_PATHSEARCHCUT").
//
// Run as a command (steps in zel_SearchConnectionPathCmd_steps.cpp): 1 ask
// how the start objects are chosen, 2 choose them, 3 ask for the end
// objects, 4 choose them, 5 search, 6 show the routes (highlighted in the
// CAD host, as a route list, one sheet per route: outputFlags 1, 2, 4).

#include "vc_Collection.h"
#include "zel_Command.h"
#include "zel_String.h"

#include <cstdint>
#include <vector>

class zel_ConnectionPoint;
class zel_ObjectWithGraphic;
class zel_PropertyObject;
class zel_UcString;
class zel_CadDrawing;

class zel_SearchConnectionPathCmd : public zel_Command {
public:
    using Objects = vc_Collection<zel_PropertyObject>;
    using Paths = vc_Collection<Objects>;

    // The default limits of the search, taken when the settings are empty.
    static constexpr long kDefaultMaxRoutes = 1000;
    static constexpr long kDefaultMaxSteps = 2000000;

    // outputFlags 1; the junction limit from "WAYSEARCH_MAX_ITERATIONS".
    zel_SearchConnectionPathCmd();
    explicit zel_SearchConnectionPathCmd(unsigned outputFlags);
    zel_SearchConnectionPathCmd(const zel_SearchConnectionPathCmd&) = delete;
    zel_SearchConnectionPathCmd& operator=(const zel_SearchConnectionPathCmd&) = delete;
    // Deletes the route collections, not the objects in them.
    ~zel_SearchConnectionPathCmd() override;

    int step() override;

    // ----- the search ---------------------------------------------------------------------------

    // Replace the list by a copy of the objects (those with graphics count).
    void setStartObjects(const Objects& objects);
    void setEndObjects(const Objects& objects);
    // The type codes whose objects no route passes.
    void setBarrierTypes(const vc_Collection<zel_UcString>& codes);
    void setIncludePoints(bool on) { m_includePoints = on; }
    void setIgnoreFlow(bool on) { m_ignoreFlow = on; }
    void setIgnoreDrawing(bool on) { m_ignoreDrawing = on; }
    void setMaxBranchings(int limit) { m_maxBranchings = limit; }
    // The bounds of the walk (0 or less: none); the settings give them first.
    void setMaxRoutes(long limit) { m_maxRoutes = limit; }
    void setMaxSteps(long limit) { m_maxSteps = limit; }
    unsigned outputFlags() const { return m_outputFlags; }
    int maxBranchings() const { return m_maxBranchings; }
    long maxRoutes() const { return m_maxRoutes; }
    long maxSteps() const { return m_maxSteps; }

    // Every pair of start and end object (in list order, a start that is
    // the end left out), then the routes ordered; appended to paths().
    void search();
    // One collection per route: the objects (with includePoints also the
    // points passed) from a start object to an end object.
    const Paths& paths() const { return m_foundPaths; }
    // Whether a bound stopped the last search before every route was found.
    bool wasCut() const { return m_cut; }
    // The connections looked at by the last search.
    long stepsTaken() const { return m_steps; }
    const Objects& startObjects() const { return m_startObjects; }
    const Objects& endObjects() const { return m_endObjects; }

    // 0 free, 1 the point lies only at starts of directed lines, 2 only at
    // ends; 0 with ignoreFlow.
    int flowDirection(zel_ConnectionPoint* point) const;

    // The objects that can begin (starts) or end a route among objects:
    // connected, no connection line, and no point connected to one of the
    // objects shows direction 2 (starts) or 1 (ends); appended once each.
    void filterCandidates(const Objects& objects, Objects& out, bool starts) const;
    // filterCandidates over the plant objects of the current drawing;
    // nothing without a drawing open.
    void drawingCandidates(Objects& out, bool starts) const;
    // The objects with a point whose type code is a word of codes (";"
    // separated) that is connected (connected true) or not; appended once.
    static void filterByPointType(const Objects& objects, const vc_String& codes, bool connected, Objects& out);
    void drawingObjectsByPointType(const vc_String& codes, bool connected, Objects& out) const;

    // ----- the steps' parts ---------------------------------------------------------------------

    // Lets the user choose among the candidates; the choice replaces list.
    virtual void chooseObjects(const wchar_t* title, Objects& candidates, Objects& list);
    void showResults();
    void highlightPaths();
    void showPathList();
    void showPathSheets();
    // The property the route list shows; empty when none was chosen.
    zel_String choosePathProperty();

    // The choice of the steps: from the drawing's selection or from a list;
    // one value for the process.
    static bool& listMode();

private:
    struct Walk;

    void initSettings();
    void searchPair(zel_ObjectWithGraphic* start, zel_ObjectWithGraphic* end, Walk& walk);
    // Whether the point's connections are followed at all (drawing restriction).
    bool pointCounts(zel_ConnectionPoint* point) const;
    bool isBarrier(zel_PropertyObject* object) const;
    void orderPaths();
    static void insertByKey(std::vector<Objects*>& ordered, std::vector<long>& keys, Objects* path, long key);
    static int countNumberedPoints(zel_ObjectWithGraphic* object);
    zel_CadDrawing* restrictingDrawing() const;
    bool fillList(Objects& list, bool starts, const wchar_t* key);
    static bool ask(const wchar_t* key);

    Objects m_startObjects;
    Objects m_endObjects;
    Paths m_foundPaths;
    std::vector<zel_String> m_barrierTypes;
    unsigned m_outputFlags = 1;
    bool m_includePoints = false;
    bool m_ignoreFlow = false;
    bool m_ignoreDrawing = false;
    int m_maxBranchings = 0;
    int m_branchDepth = 0;
    long m_maxRoutes = kDefaultMaxRoutes;
    long m_maxSteps = kDefaultMaxSteps;
    long m_steps = 0;
    bool m_cut = false;
};
