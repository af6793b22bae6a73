// PLINECONNECTION and PLINEDNINFO: what a pipe line runs into from one
// connection point of a piping object, and the nominal sizes on the way.

#include "OCALC_named.h"
#include "PipeLineConnectionCheck.h"

#include "ow_Document.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <deque>

using namespace calcmgr;

namespace {

const int kMarkerLinks = 0x400;

std::string narrowText(const zel_String& text)
{
    return text.asChar() ? text.asChar() : "";
}

}  // namespace

std::wstring PipingRouteWithCP::targetText() const
{
    if (!m_target)
        return std::wstring();
    named::Given tag(m_target, L"PLANT_BMK");
    if (!tag.present())
        return std::wstring();
    // A tag that is there but empty is shown as "---".
    const std::wstring text = tag->isEmpty() || tag.text().empty() ? std::wstring(L"---") : tag.text();
    return text + L"/" + named::pointName(m_arrival);
}

const PipingRoute* NominalSizeDataWithCP::route(const std::wstring& key) const
{
    const auto found = m_routes.find(key);
    return found == m_routes.end() ? nullptr : &found->second;
}

std::wstring NominalSizeDataWithCP::connectionText(const std::wstring& key,
                                                   const std::vector<std::wstring>& targetTypes) const
{
    const PipingRoute* found = route(key);
    if (!found || found->empty())
        return std::wstring();
    const PipingRouteWithCP& last = found->back();
    if (!last.getTarget() || !named::hasTypeIn(targetTypes, last.getTarget()))
        return std::wstring();
    return last.targetText();
}

std::wstring NominalSizeDataWithCP::nominalSizeText(const std::wstring& key) const
{
    const PipingRoute* found = route(key);
    if (!found)
        return std::wstring();
    std::wstring text;
    std::wstring lastArrival;
    bool first = true;
    for (const PipingRouteWithCP& element : *found) {
        const std::wstring departure = pointNominalSize(element.getDeparturePoint());
        const std::wstring arrival = pointNominalSize(element.getArrivalPoint());
        if (first) {
            text = departure;
            if (departure.empty() && !arrival.empty())
                text += arrival;
            else if (!departure.empty() && !arrival.empty() && arrival != departure)
                text += L" - " + arrival;
            first = false;
        } else {
            if (!departure.empty() && departure != lastArrival)
                text += L" - " + departure;
            if (!arrival.empty() && arrival != departure)
                text += L" - " + arrival;
        }
        lastArrival = arrival;
    }
    return text;
}

std::wstring pointNominalSize(zel_ConnectionPoint* point)
{
    zel_PropertyObject* owner = named::ownerOf(point);
    if (!owner)
        return std::wstring();
    const std::wstring size = owner->getPropertyValue(L"DN").wstr();
    return size == L"999999999" ? std::wstring() : size;
}

bool PipeLineConnectionCheck::parseArguments(const std::vector<std::wstring>& words)
{
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::wstring(); };
    std::wstring targets = word(0).substr(0, word(0).find(L'.'));
    if (targets == L"*")
        targets = vc_Environment::getEnvironment(vc_String(L"NOMSIZEMAPPING_TARGET_OBJECTS")).wstr();
    // Type codes are compared as codes: looking them up as type numbers would
    // give codes the type manager does not know new numbers, a write on a read.
    m_targetTypes = named::typeCodesOf(targets);
    if (words.size() >= 4)
        m_excludedTypes = named::typeCodesOf(words[3]);
    m_conditions.assign(words.size() > 4 ? words.begin() + 4 : words.end(), words.end());
    m_modelKind = word(1);
    m_pointName = word(2);
    return true;
}

bool PipeLineConnectionCheck::parseProcessTypes(const std::wstring& types)
{
    for (const std::wstring& code : named::typeCodesOf(types))
        m_processTypes.push_back(code);
    return true;
}

void PipeLineConnectionCheck::addObject(zel_PropertyObject* object)
{
    if (std::find(m_processObjects.begin(), m_processObjects.end(), object) == m_processObjects.end())
        m_processObjects.push_back(object);
}

bool PipeLineConnectionCheck::shownIn(zel_PropertyObject* object, const std::string& kind) const
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return false;
    vc_Collection<zel_XObjectGraphic> graphics;
    graphic->getObjectGraphics(graphics);
    for (uint32_t i = 0; i < graphics.count(); ++i)
        if (graphics.at(i) && narrowText(m_manager->drawingViewType(graphics.at(i))) == kind)
            return true;
    return false;
}

void PipeLineConnectionCheck::collectShown(const std::string& kind, std::vector<zel_PropertyObject*>& into,
                                           bool asked3d)
{
    if (!m_pipeLine)
        return;
    for (zel_PropertyObject* sub : named::subsOf(m_pipeLine, ow_LinkKind::STRUCTURE, "")) {
        if (!shownIn(sub, kind))
            continue;
        into.push_back(sub);
        if (m_in3d == asked3d && named::hasTypeIn(m_processTypes, sub))
            addObject(sub);
    }
}

bool PipeLineConnectionCheck::preparePipeLine()
{
    if (!m_object)
        return false;
    if (m_modelKind.empty()) {
        if (shownIn(m_object, "ZODIDOZO"))
            m_in3d = true;
    } else {
        m_in3d = m_modelKind == L"ZODIDOZO";
    }
    const std::vector<zel_PropertyObject*> lines = named::majorsOf(m_object, ow_LinkKind::STRUCTURE, "ZEL-PLIN");
    if (!lines.empty())
        m_pipeLine = lines.front();
    if (m_modelKind.empty() || m_modelKind != L"ZODIDOZO")
        collectShown("ZELEPID", m_pidObjects, false);
    if (m_modelKind.empty() || m_modelKind == L"ZODIDOZO")
        collectShown("ZODIDOZO", m_objects3d, true);
    return true;
}

// The search from one start point. Depth first along the first line object
// at each point; the walk keeps its own stack, so a long line cannot exhaust
// the call stack. Objects entered stay entered and route elements stay in the
// route when a branch leads nowhere.
struct PipeLineConnectionCheck::Search {
    const PipeLineConnectionCheck& check;
    zel_PropertyObject* start;
    std::string kind;
    std::unordered_set<zel_PropertyObject*> lineObjects;
    std::unordered_set<zel_PropertyObject*> visited;
    PipingRoute route;
    // The points still to search from at each object entered.
    struct Frame {
        std::vector<zel_ConnectionPoint*> onward;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;

    bool visible(zel_ConnectionPoint* point) const
    {
        vc_Collection<zel_PropertyObject> markers;
        point->collectSubObjects(markers, kMarkerLinks, zel_TypeNumberList(), zel_TypeNumberList());
        for (uint32_t i = 0; i < markers.count(); ++i)
            if (narrowText(check.m_manager->drawingViewType(dynamic_cast<zel_XCadObject*>(markers.at(i)))) == kind)
                return true;
        return false;
    }

    bool accepted(zel_PropertyObject* candidate) const
    {
        if (check.m_conditions.empty())
            return true;
        std::wstring alternatives;
        for (const std::wstring& word : check.m_conditions)
            alternatives += (alternatives.empty() ? L"" : L",") + word;
        int counter = 0;
        check.m_manager->testObjectCondition(start, candidate, zel_UcTokenString(alternatives.c_str(), L","),
                                             &counter);
        return counter > 0;
    }

    void record(zel_PropertyObject* target, zel_ConnectionPoint* arrival, zel_ConnectionPoint* departure)
    {
        PipingRouteWithCP element;
        element.setTarget(target);
        element.setArrivalPoint(arrival);
        element.setDeparturePoint(departure);
        route.push_back(element);
    }

    // One point: a target found there, or null; a line object entered there
    // pushes a frame of its points to go on from.
    zel_PropertyObject* step(zel_ConnectionPoint* from)
    {
        std::deque<zel_ConnectionPoint*> targets;
        std::vector<zel_ConnectionPoint*> linePoints;
        std::vector<zel_ConnectionPoint*> others;
        for (zel_ConnectionPoint* partner : named::connectedTo(from)) {
            if (!visible(partner))
                continue;
            zel_PropertyObject* owner = named::ownerOf(partner);
            if (!owner || named::hasTypeIn(check.m_excludedTypes, owner) || visited.count(owner))
                continue;
            const bool inLine = lineObjects.count(owner) != 0;
            const bool target = named::hasTypeIn(check.m_targetTypes, owner);
            if (inLine && target)
                targets.push_front(partner);
            else if (inLine)
                linePoints.push_back(partner);
            else if (target)
                targets.push_back(partner);
            else
                others.push_back(partner);
        }
        for (zel_ConnectionPoint* arrival : targets) {
            zel_PropertyObject* owner = named::ownerOf(arrival);
            if (accepted(owner)) {
                record(owner, arrival, from);
                return owner;
            }
        }
        if (!linePoints.empty()) {
            zel_ConnectionPoint* arrival = linePoints.front();
            zel_PropertyObject* owner = named::ownerOf(arrival);
            const std::vector<zel_ConnectionPoint*> points = named::pointsOf(owner);
            if (points.empty())
                return nullptr;
            visited.insert(owner);
            record(owner, arrival, from);
            // A cross reference is left again through the point it was
            // entered by as well.
            const bool reference = named::typeIs(owner, "ZEL-CREF");
            Frame frame;
            for (zel_ConnectionPoint* point : points)
                if (point != arrival || reference)
                    frame.onward.push_back(point);
            stack.push_back(std::move(frame));
            return nullptr;
        }
        for (zel_ConnectionPoint* arrival : others) {
            zel_PropertyObject* owner = named::ownerOf(arrival);
            if (visited.count(owner))
                continue;
            for (zel_PropertyObject* major : named::majorsOf(owner, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, "")) {
                if (dynamic_cast<ow_Document*>(major) || !named::hasTypeIn(check.m_targetTypes, major) || !accepted(major))
                    continue;
                zel_ConnectionPoint* one = named::namedPoint(major, L"1");
                record(major, one ? one : arrival, from);
                return major;
            }
        }
        return nullptr;
    }

    zel_PropertyObject* run(zel_ConnectionPoint* from)
    {
        if (zel_PropertyObject* found = step(from))
            return found;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.onward.size()) {
                stack.pop_back();
                continue;
            }
            if (zel_PropertyObject* found = step(frame.onward[frame.next++]))
                return found;
        }
        return nullptr;
    }
};

void PipeLineConnectionCheck::searchRoutes(bool in3d)
{
    const std::string kind = in3d ? "ZODIDOZO" : "ZELEPID";
    const std::vector<zel_PropertyObject*>& line = in3d ? m_objects3d : m_pidObjects;
    for (zel_PropertyObject* object : m_processObjects) {
        std::vector<zel_ConnectionPoint*> starts;
        if (m_pointName == L"*")
            starts = named::pointsOf(object);
        else if (zel_ConnectionPoint* point = named::namedPoint(object, m_pointName))
            starts.push_back(point);
        NominalSizeDataWithCP record;
        record.setObject(object);
        for (zel_ConnectionPoint* point : starts) {
            Search search{*this, object, kind, {line.begin(), line.end()}, {}, {}, {}};
            const zel_PropertyObject* found = search.run(point);
            if (found || !search.visited.empty())
                record.insertRoute(ws(point->type()), std::move(search.route));
        }
        (in3d ? m_records3d : m_pidRecords).push_back(std::move(record));
    }
}

const NominalSizeDataWithCP* PipeLineConnectionCheck::record(std::size_t index, bool in3d, std::wstring& key) const
{
    const std::vector<NominalSizeDataWithCP>& records = in3d ? m_records3d : m_pidRecords;
    if (index >= records.size() || m_pointName == L"*")
        return nullptr;
    zel_ConnectionPoint* point = named::namedPoint(records[index].getObject(), m_pointName);
    if (!point)
        return nullptr;
    key = ws(point->type());
    return &records[index];
}

std::wstring PipeLineConnectionCheck::connectionText(std::size_t index, bool in3d) const
{
    std::wstring key;
    const NominalSizeDataWithCP* found = record(index, in3d, key);
    return found ? found->connectionText(key, m_targetTypes) : std::wstring();
}

std::wstring PipeLineConnectionCheck::nominalSizeText(std::size_t index, bool in3d) const
{
    std::wstring key;
    const NominalSizeDataWithCP* found = record(index, in3d, key);
    return found ? found->nominalSizeText(key) : std::wstring();
}

namespace {

zel_Property* pipeLineText(zel_CalculationManager* manager, zel_PropertyObject* object, zel_Property* value,
                           const wchar_t* keyword, bool sizes)
{
    if (!object || !value)
        return nullptr;
    const zel_Formula::Words arguments = named::argumentsOf(ws(value->resolvedFormula(nullptr)), keyword);
    if (arguments.size() < 3)
        return nullptr;
    PipeLineConnectionCheck check(manager);
    check.setObject(object);
    check.parseArguments(arguments);
    check.parseProcessTypes(std::wstring());
    check.addObject(object);
    check.preparePipeLine();
    const bool in3d = check.getModelKind() == L"ZODIDOZO";
    check.searchRoutes(in3d);
    const std::wstring text = sizes ? check.nominalSizeText(0, in3d) : check.connectionText(0, in3d);
    value->setValueText(text.c_str());
    return value;
}

}  // namespace

zel_Property* zel_CalculationManager::plineConnection(zel_PropertyObject* object, const zel_String&,
                                                      zel_Property* value)
{
    return pipeLineText(this, object, value, L"PLINECONNECTION", false);
}

zel_Property* zel_CalculationManager::plineDnInfo(zel_PropertyObject* object, const zel_String&, zel_Property* value)
{
    return pipeLineText(this, object, value, L"PLINEDNINFO", true);
}
