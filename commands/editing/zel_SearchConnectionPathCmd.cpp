// The connection path search: settings, the walk over the connection
// points, the ordering of the routes and the choice of start and end
// candidates. The command's steps and displays are in
// zel_SearchConnectionPathCmd_steps.cpp.
#include "zel_SearchConnectionPathCmd.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XCadObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace zel_SearchConnectionPathCmd_cpp {

using Points = std::vector<zel_ConnectionPoint*>;

Points pointsOf(zel_ObjectWithGraphic* object)
{
    vc_Collection<zel_ConnectionPoint> points;
    object->getConnectionPoints(points);
    Points out;
    out.reserve(points.count());
    for (std::uint32_t i = 0; i < points.count(); ++i)
        if (points.at(i) != nullptr)
            out.push_back(points.at(i));
    return out;
}

Points partnersOf(zel_ConnectionPoint* point)
{
    vc_Collection<zel_ConnectionPoint> points;
    point->getConnectedPoints(points);
    Points out;
    out.reserve(points.count());
    for (std::uint32_t i = 0; i < points.count(); ++i)
        if (points.at(i) != nullptr)
            out.push_back(points.at(i));
    return out;
}

bool hasMarkerIn(zel_ConnectionPoint* point, zel_CadDrawing* drawing)
{
    vc_Collection<zel_PropertyObject> markers;
    point->collectSubObjects(markers, 0x400, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < markers.count(); ++i) {
        auto* marker = dynamic_cast<zel_XConnectionMarker*>(markers.at(i));
        if (marker != nullptr && marker->getDrawing() == drawing)
            return true;
    }
    return false;
}

bool isConnectionLine(zel_ObjectWithGraphic* object)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    object->getObjectGraphics(graphics);
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        if (dynamic_cast<zel_XConnection*>(graphics.at(i)) != nullptr)
            return true;
    return false;
}

// The pipeline an object belongs to: the first "ZEL-PLIN" above it through
// structure links; null for none.
zel_PropertyObject* pipelineOf(zel_PropertyObject* object)
{
    if (object == nullptr || dynamic_cast<zel_ConnectionPoint*>(object) != nullptr)
        return nullptr;
    vc_Collection<zel_PropertyObject> above;
    object->collectObjectsBySpec(above, zel_TokenString("PIPELINE;MAJOR;STRUCTURE;;;ZEL-PLIN", ";"), 0);
    for (std::uint32_t i = 0; i < above.count(); ++i)
        if (typeIs(above.at(i), "ZEL-PLIN"))
            return above.at(i);
    return nullptr;
}

void appendOnce(vc_Collection<zel_PropertyObject>& out, zel_PropertyObject* object)
{
    if (object != nullptr && out.indexOf(object) == -1)
        out.append(object);
}

// The plant objects of the current drawing, each once.
void drawingObjects(zel_CadDrawing* drawing, vc_Collection<zel_PropertyObject>& out)
{
    vc_Collection<zel_XCadObject> cadObjects;
    drawing->getXCadObjects(cadObjects);
    std::unordered_set<zel_PropertyObject*> seen;
    for (std::uint32_t i = 0; i < cadObjects.count(); ++i) {
        zel_XCadObject* cadObject = cadObjects.at(i);
        zel_PropertyObject* owner = cadObject != nullptr ? cadObject->getGraphicObject() : nullptr;
        if (owner != nullptr && seen.insert(owner).second)
            out.append(owner);
    }
}

}  // namespace zel_SearchConnectionPathCmd_cpp

using namespace zel_SearchConnectionPathCmd_cpp;

// ===== construction ==============================================================================

zel_SearchConnectionPathCmd::zel_SearchConnectionPathCmd()
{
    initSettings();
}

zel_SearchConnectionPathCmd::zel_SearchConnectionPathCmd(unsigned outputFlags)
{
    initSettings();
    m_outputFlags = outputFlags;
}

zel_SearchConnectionPathCmd::~zel_SearchConnectionPathCmd()
{
    m_foundPaths.clearAndDestroy();
}

void zel_SearchConnectionPathCmd::initSettings()
{
    m_outputFlags = 1;
    m_includePoints = false;
    m_ignoreFlow = false;
    m_ignoreDrawing = false;
    const vc_String junctions = settings::WaySearchMaxIterations.text();
    m_maxBranchings = junctions.wstr().empty() ? 0 : junctions.asInt();
    m_branchDepth = 0;
    m_maxRoutes = settings::PathSearchMaxRoutes.read();
    m_maxSteps = settings::PathSearchMaxSteps.read();
}

bool& zel_SearchConnectionPathCmd::listMode()
{
    static bool list = false;
    return list;
}

void zel_SearchConnectionPathCmd::setStartObjects(const Objects& objects)
{
    m_startObjects.clear();
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_startObjects.append(objects.at(i));
}

void zel_SearchConnectionPathCmd::setEndObjects(const Objects& objects)
{
    m_endObjects.clear();
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_endObjects.append(objects.at(i));
}

void zel_SearchConnectionPathCmd::setBarrierTypes(const vc_Collection<zel_UcString>& codes)
{
    // Kept as codes and compared with the objects' codes: a type number is
    // a number of one database's type manager, and the objects of a route
    // need not all live in the current project's database.
    m_barrierTypes.clear();
    for (std::uint32_t i = 0; i < codes.count(); ++i)
        if (codes.at(i) != nullptr && codes.at(i)->length() > 0)
            m_barrierTypes.emplace_back(vc_String(codes.at(i)->asWChar()).asChar());
}

// ===== the tests of points and objects ===========================================================

int zel_SearchConnectionPathCmd::flowDirection(zel_ConnectionPoint* point) const
{
    if (m_ignoreFlow || point == nullptr)
        return 0;
    return point->flowDirection();
}

zel_CadDrawing* zel_SearchConnectionPathCmd::restrictingDrawing() const
{
    return m_ignoreDrawing ? nullptr : ow_GlobalContext::instance().currentDrawing();
}

bool zel_SearchConnectionPathCmd::pointCounts(zel_ConnectionPoint* point) const
{
    zel_CadDrawing* drawing = restrictingDrawing();
    return drawing == nullptr || hasMarkerIn(point, drawing);
}

bool zel_SearchConnectionPathCmd::isBarrier(zel_PropertyObject* object) const
{
    for (const zel_String& code : m_barrierTypes)
        if (object->type() == code)
            return true;
    return false;
}

int zel_SearchConnectionPathCmd::countNumberedPoints(zel_ObjectWithGraphic* object)
{
    int counted = 0;
    for (zel_ConnectionPoint* point : pointsOf(object)) {
        const std::string code = point->type().asChar();
        if (code.size() < 2)
            continue;
        const std::string tail = code.substr(code.size() - 2);
        if (tail != "X1" && tail != "X2" && !vc_String(std::wstring(tail.begin(), tail.end()).c_str()).isNum())
            continue;
        if (!partnersOf(point).empty())
            ++counted;
    }
    return counted;
}

// ===== the walk ==================================================================================

// One call of the recursive definition (a point followed), kept on the
// walk's own stack: the partners of the point still to try and, while an
// object entered through one of them is passed, its exits still to try.
struct zel_SearchConnectionPathCmd::Walk {
    struct Frame {
        Points partners;
        std::size_t nextPartner = 0;
        bool raised = false;        // the junction counter was raised for this point
        std::size_t routeSize = 0;  // the route's length when the point was reached
        // The object being passed, entered through entry.
        zel_ObjectWithGraphic* inside = nullptr;
        zel_ConnectionPoint* entry = nullptr;
        Points exits;
        std::size_t nextExit = 0;
        bool paired = false;  // only the entry's paired point may be the exit
        int pairNumber = 0;   // the number of that point (0: none may)
        bool mayReturn = false;
    };
    zel_ObjectWithGraphic* end = nullptr;
    std::vector<Frame> stack;
    std::vector<zel_PropertyObject*> route;
    std::unordered_set<zel_PropertyObject*> onRoute;
    long routesFound = 0;
};

void zel_SearchConnectionPathCmd::search()
{
    m_cut = false;
    m_steps = 0;
    Walk walk;
    for (std::uint32_t s = 0; s < m_startObjects.count() && !m_cut; ++s) {
        auto* start = dynamic_cast<zel_ObjectWithGraphic*>(m_startObjects.at(s));
        if (start == nullptr)
            continue;
        for (std::uint32_t e = 0; e < m_endObjects.count() && !m_cut; ++e) {
            auto* end = dynamic_cast<zel_ObjectWithGraphic*>(m_endObjects.at(e));
            if (end == nullptr || end == start)
                continue;
            searchPair(start, end, walk);
        }
    }
    m_branchDepth = 0;
    orderPaths();
    if (m_cut)
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showText(zel_LangInterface::langStr(vc_String(L"INFO_PATHSEARCHCUT")).wstr().c_str());
}

void zel_SearchConnectionPathCmd::searchPair(zel_ObjectWithGraphic* start, zel_ObjectWithGraphic* end, Walk& walk)
{
    using Frame = Walk::Frame;
    m_branchDepth = 0;
    walk.end = end;

    // A route ends at a point with one junction too many; else the point's
    // frame goes on the stack.
    auto followPoint = [&](zel_ConnectionPoint* point) {
        Frame frame;
        frame.partners = partnersOf(point);
        std::size_t counted = frame.partners.size();
        if (counted > 1) {
            if (zel_CadDrawing* drawing = restrictingDrawing()) {
                counted = 0;
                for (zel_ConnectionPoint* partner : frame.partners)
                    if (hasMarkerIn(partner, drawing) && partner->getGraphicObject() != nullptr)
                        ++counted;
            }
        }
        if (counted > 1) {
            if (m_maxBranchings > 0 && m_branchDepth + 1 >= m_maxBranchings)
                return;
            ++m_branchDepth;
            frame.raised = true;
        }
        frame.routeSize = walk.route.size();
        walk.stack.push_back(std::move(frame));
    };
    // A bound of the work: true when it stops the search.
    auto tick = [&] {
        ++m_steps;
        if (m_maxSteps > 0 && m_steps > m_maxSteps)
            m_cut = true;
        return m_cut;
    };

    const Points firstPoints = pointsOf(start);
    for (zel_ConnectionPoint* first : firstPoints) {
        if (m_cut)
            break;
        walk.route.assign(1, start);
        if (m_includePoints)
            walk.route.push_back(first);
        walk.onRoute.clear();
        walk.onRoute.insert(start);
        followPoint(first);

        while (!walk.stack.empty() && !m_cut) {
            Frame& frame = walk.stack.back();
            if (frame.inside != nullptr) {
                // The exits of the object being passed.
                if (frame.nextExit >= frame.exits.size()) {
                    walk.onRoute.erase(frame.inside);
                    frame.inside = nullptr;
                    walk.route.resize(frame.routeSize);
                    continue;
                }
                zel_ConnectionPoint* exit = frame.exits[frame.nextExit++];
                if (tick())
                    break;
                if (exit == frame.entry && !frame.mayReturn)
                    continue;
                if (flowDirection(exit) == 1)
                    continue;
                if (frame.paired && (frame.pairNumber == 0 || exit->name().asInt() != frame.pairNumber))
                    continue;
                walk.route.resize(frame.routeSize);
                if (m_includePoints)
                    walk.route.push_back(frame.entry);
                walk.route.push_back(frame.inside);
                if (m_includePoints)
                    walk.route.push_back(exit);
                followPoint(exit);  // may invalidate frame
                continue;
            }
            if (frame.nextPartner >= frame.partners.size()) {
                if (frame.raised)
                    --m_branchDepth;
                walk.route.resize(frame.routeSize);
                walk.stack.pop_back();
                continue;
            }
            zel_ConnectionPoint* partner = frame.partners[frame.nextPartner++];
            if (tick())
                break;
            if (!pointCounts(partner))
                continue;
            zel_ObjectWithGraphic* owner = partner->getGraphicObject();
            if (owner == nullptr)
                continue;
            if (owner == walk.end) {
                if (m_maxRoutes > 0 && walk.routesFound >= m_maxRoutes) {
                    // Another route beyond the bound: a search that found
                    // exactly the bound's number is complete.
                    m_cut = true;
                    break;
                }
                auto* found = new Objects;
                for (std::size_t i = 0; i < frame.routeSize; ++i)
                    found->append(walk.route[i]);
                if (m_includePoints)
                    found->append(partner);
                found->append(walk.end);
                m_foundPaths.append(found);
                ++walk.routesFound;
                continue;
            }
            if (isBarrier(owner) || walk.onRoute.count(owner) != 0 || flowDirection(partner) == 2)
                continue;
            frame.inside = owner;
            frame.entry = partner;
            frame.exits = pointsOf(owner);
            frame.nextExit = 0;
            frame.mayReturn = typeIs(owner, "ZEL-CREF");
            frame.paired = typeIs(owner, "ZEL-PVLM") && countNumberedPoints(owner) > 2;
            if (frame.paired) {
                const int number = partner->name().asInt();
                frame.pairNumber = number == 0 ? 0 : (number % 2 != 0 ? number + 1 : number - 1);
            }
            walk.onRoute.insert(owner);
        }
        if (m_cut) {
            walk.stack.clear();
            walk.route.clear();
            walk.onRoute.clear();
        }
    }
    m_branchDepth = 0;
}

// ===== the order of the routes ===================================================================

void zel_SearchConnectionPathCmd::insertByKey(std::vector<Objects*>& ordered, std::vector<long>& keys, Objects* path,
                                              long key)
{
    // A binary search that stops at an equal key and inserts before it.
    long lower = 0;
    long upper = static_cast<long>(keys.size()) - 1;
    long position = 0;
    bool equal = false;
    while (lower <= upper) {
        const long middle = (lower + upper) / 2;
        if (key == keys[static_cast<std::size_t>(middle)]) {
            position = middle;
            equal = true;
            break;
        }
        if (key < keys[static_cast<std::size_t>(middle)])
            upper = middle - 1;
        else
            lower = middle + 1;
    }
    if (!equal)
        position = lower;
    ordered.insert(ordered.begin() + position, path);
    keys.insert(keys.begin() + position, key);
}

void zel_SearchConnectionPathCmd::orderPaths()
{
    if (m_foundPaths.count() <= 1 || m_startObjects.count() != 1 || m_endObjects.count() != 1)
        return;
    zel_PropertyObject* startLine = pipelineOf(m_startObjects.at(0));
    const bool samePipeline = startLine != nullptr && startLine == pipelineOf(m_endObjects.at(0));
    // Routes share most of their objects: each object's pipeline is looked
    // up once.
    std::unordered_map<zel_PropertyObject*, zel_PropertyObject*> pipelines;
    auto lineOf = [&](zel_PropertyObject* entry) {
        const auto known = pipelines.find(entry);
        if (known != pipelines.end())
            return known->second;
        zel_PropertyObject* line = pipelineOf(entry);
        pipelines.emplace(entry, line);
        return line;
    };
    std::vector<Objects*> ordered;
    std::vector<long> keys;
    for (std::uint32_t p = 0; p < m_foundPaths.count(); ++p) {
        Objects* path = m_foundPaths.at(p);
        long key = static_cast<long>(path->count());
        if (samePipeline) {
            key = 0;
            zel_PropertyObject* previous = nullptr;
            for (std::uint32_t i = 0; i < path->count(); ++i) {
                zel_PropertyObject* line = lineOf(path->at(i));
                if (line == nullptr)
                    continue;
                if (line != previous)
                    ++key;
                previous = line;
            }
        }
        insertByKey(ordered, keys, path, key);
    }
    m_foundPaths.clear();
    for (Objects* path : ordered)
        m_foundPaths.append(path);
}

// ===== candidates ================================================================================

void zel_SearchConnectionPathCmd::filterCandidates(const Objects& objects, Objects& out, bool starts) const
{
    std::unordered_set<zel_PropertyObject*> members;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        members.insert(objects.at(i));
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i));
        if (object == nullptr || isConnectionLine(object))
            continue;
        enum { Unconnected, Connected, Excluded } state = Unconnected;
        for (zel_ConnectionPoint* point : pointsOf(object)) {
            const Points partners = partnersOf(point);
            if (!partners.empty() && state == Unconnected)
                state = Connected;
            for (zel_ConnectionPoint* partner : partners) {
                zel_ObjectWithGraphic* owner = partner->getGraphicObject();
                if (owner == nullptr || members.count(owner) == 0)
                    continue;
                const int direction = flowDirection(partner);
                if ((starts && direction == 2) || (!starts && direction == 1))
                    state = Excluded;
            }
        }
        if (state == Connected)
            appendOnce(out, object);
    }
}

void zel_SearchConnectionPathCmd::drawingCandidates(Objects& out, bool starts) const
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (drawing == nullptr)
        return;
    Objects objects;
    drawingObjects(drawing, objects);
    filterCandidates(objects, out, starts);
}

void zel_SearchConnectionPathCmd::filterByPointType(const Objects& objects, const vc_String& codes, bool connected,
                                                    Objects& out)
{
    const vc_TokenString words(codes, vc_String(L";"));
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i));
        if (object == nullptr)
            continue;
        for (zel_ConnectionPoint* point : pointsOf(object)) {
            if (!words.hasWord(vc_String(point->type().asChar())))
                continue;
            if (partnersOf(point).empty() != connected) {
                appendOnce(out, object);
                break;
            }
        }
    }
}

void zel_SearchConnectionPathCmd::drawingObjectsByPointType(const vc_String& codes, bool connected, Objects& out) const
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (drawing == nullptr)
        return;
    Objects objects;
    drawingObjects(drawing, objects);
    filterByPointType(objects, codes, connected, out);
}
