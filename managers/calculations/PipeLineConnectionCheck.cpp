// The pipe-line connection search and its result texts (PipeLineConnectionCheck.h).

#include "PipeLineConnectionCheck.h"

#include "OCALCMGR_detail.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_CalculationManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_XCadObject.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>

using calcmgr::valueOf;
using calcmgr::ws;

namespace {

// The link kind of a connection point's markers.
constexpr int kPointMarkers = 0x400;

PipeEndNominalSizes* g_endSizes = nullptr;
ReportAttributeExchange* g_exchange = nullptr;

// The type manager of the open project database; null when no project
// database is open or its record has none.
ow_TypeManager* projectTypeManager()
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    if (!db || db->projectDbName().isEmpty())
        return nullptr;
    ow_accessData* record = db->accessData(db->projectDbName());
    return record ? record->typeManager : nullptr;
}

// The objects of a collection in order, without nulls.
template <class T>
std::vector<T*> withoutNulls(vc_Collection<T>& found)
{
    std::vector<T*> list;
    list.reserve(found.count());
    for (uint32_t i = 0; i < found.count(); ++i)
        if (found.at(i))
            list.push_back(found.at(i));
    return list;
}

std::vector<zel_ConnectionPoint*> pointsOf(zel_PropertyObject* object)
{
    vc_Collection<zel_ConnectionPoint> found;
    if (auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object))
        graphic->getConnectionPoints(found);
    return withoutNulls(found);
}

zel_ConnectionPoint* namedPoint(zel_PropertyObject* object, const std::wstring& name)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    return graphic ? graphic->findConnectionPoint(zel_String((name).c_str())) : nullptr;
}

// The direct majors over the link kinds, without a type filter: a filter by
// type numbers would number the codes it is given and the objects it meets.
std::vector<zel_PropertyObject*> majorsOf(zel_PropertyObject* object, int kinds)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectMajorObjects(found, kinds, zel_TypeNumberList(), zel_TypeNumberList());
    return withoutNulls(found);
}

}  // namespace

// --- services of the layers above --------------------------------------------------------------------

void PipeEndNominalSizes::install(PipeEndNominalSizes* sizes)
{
    g_endSizes = sizes;
}
PipeEndNominalSizes* PipeEndNominalSizes::installed()
{
    return g_endSizes;
}
void ReportAttributeExchange::install(ReportAttributeExchange* exchange)
{
    g_exchange = exchange;
}
ReportAttributeExchange* ReportAttributeExchange::installed()
{
    return g_exchange;
}

// --- type numbers --------------------------------------------------------------------------------------

void PipeLineTypeNumbers::appendCodes(ow_TypeManager* manager, const std::wstring& codes)
{
    for (const std::wstring& code : vc_split(codes, L':'))
        append(manager, zel_String((code).c_str()));
}

void PipeLineTypeNumbers::append(ow_TypeManager* manager, const zel_String& code)
{
    if (manager)
        m_manager = manager;
    // No type has the number 0; an empty word names none.
    if (code.length() == 0)
        return;
    const o_2b number = m_manager ? m_manager->registeredTypeNumber(code) : o_2b(0);
    if (number != 0)
        m_numbers.append(number);
    else
        m_unregistered.push_back(vc_narrow(code));
}

bool PipeLineTypeNumbers::contains(zel_PropertyObject* object) const
{
    if (!object || empty())
        return false;
    o_2b number = object->storedTypeNumber();
    if (number == 0 && m_manager)
        number = m_manager->registeredTypeNumber(object->type());
    if (number != 0)
        return m_numbers.indexOf(number) >= 0;
    const std::string code = vc_narrow(object->type());
    return !code.empty() && std::find(m_unregistered.begin(), m_unregistered.end(), code) != m_unregistered.end();
}

// --- texts ---------------------------------------------------------------------------------------------

std::wstring pointNominalSize(zel_ConnectionPoint* point)
{
    if (!point)
        return std::wstring();
    if (PipeEndNominalSizes* sizes = PipeEndNominalSizes::installed(); sizes && sizes->isConnectionPointType(point))
        return sizes->getEndNominalSize(point);
    zel_PropertyObject* owner = point->getGraphicObject();
    if (!owner)
        return std::wstring();
    const std::wstring size = owner->getPropertyValue(L"DN").wstr();
    return size == L"999999999" ? std::wstring() : size;
}

std::wstring reportPropertyText(zel_PropertyObject* object, const std::wstring& name)
{
    if (!object)
        return std::wstring();
    std::wstring reportName = name;
    if (ReportAttributeExchange* exchange = ReportAttributeExchange::installed())
        reportName = exchange->exchangeName(name, object->type(), std::wstring(), ReportAttributeExchange::REPORT);
    // A name the exchange hides reads as no property.
    if (reportName.empty())
        return std::wstring();
    zel_OwnedProperty value(object, zel_UcString(reportName.c_str()));
    if (!value)
        return std::wstring();
    const std::wstring text = value->isEmpty() ? std::wstring(L"---") : valueOf(value.get());
    return text;
}

std::wstring PipingRouteWithCP::targetText() const
{
    if (!m_target)
        return std::wstring();
    const std::wstring tag = reportPropertyText(m_target, L"PLANT_BMK");
    if (tag.empty())
        return std::wstring();
    return tag + L"/" + (m_arrival ? ws(m_arrival->name()) : std::wstring());
}

bool NominalSizeDataWithCP::insertRoute(const std::wstring& key, PipingRoute route)
{
    return m_routes.emplace(key, std::move(route)).second;
}

const PipingRoute* NominalSizeDataWithCP::route(const std::wstring& key) const
{
    const auto found = m_routes.find(key);
    return found == m_routes.end() ? nullptr : &found->second;
}

std::wstring NominalSizeDataWithCP::connectionText(const std::wstring& key,
                                                   const PipeLineTypeNumbers& targetTypes) const
{
    const PipingRoute* found = route(key);
    if (!found || found->empty())
        return std::wstring();
    // A search that failed ends with an element of no target type.
    const PipingRouteWithCP& last = found->back();
    return targetTypes.contains(last.getTarget()) ? last.targetText() : std::wstring();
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
            // A departure size is compared with the arrival before it, an
            // arrival size with its own departure: an empty departure
            // therefore writes the arrival again.
            if (!departure.empty() && departure != lastArrival)
                text += L" - " + departure;
            if (!arrival.empty() && arrival != departure)
                text += L" - " + arrival;
        }
        lastArrival = arrival;
    }
    return text;
}

void NominalSizeDataWithCP::collectTargets(const std::wstring& key, vc_Collection<zel_PropertyObject>& targets) const
{
    if (const PipingRoute* found = route(key))
        for (const PipingRouteWithCP& element : *found)
            targets.append(element.getTarget());
}

// --- the evaluation context ------------------------------------------------------------------------------

PipeLineConnectionCheck::PipeLineConnectionCheck(zel_CalculationManager* manager)
    : m_manager(manager ? manager : ow_GlobalContext::instance().calculationManager())
{
    // The tag texts are read under the report names of the current project.
    ReportAttributeExchange* exchange = ReportAttributeExchange::installed();
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    // Another project than the one the exchange was given: its own table.
    if (exchange && current && exchange->project() != current)
        exchange->setProject(current);
}

PipeLineConnectionCheck::~PipeLineConnectionCheck() = default;

bool PipeLineConnectionCheck::parseArguments(const zel_UcTokenString& arguments)
{
    ow_TypeManager* manager = projectTypeManager();
    if (!manager)
        return false;
    const int count = arguments.wordNumber();
    const auto word = [&](int index) { return index < count ? ws(arguments.word(index)) : std::wstring(); };

    std::wstring targets = word(0);
    targets = targets.substr(0, targets.find(L'.'));
    if (targets == L"*")
        targets = settings::NomSizeMappingTargetObjects.text().wstr();
    m_targetTypes.appendCodes(manager, targets);
    if (count >= 4)
        m_excludedTypes.appendCodes(manager, word(3));
    // Each word from the fifth on is one alternative of the conditions.
    m_conditions.clear();
    for (int i = 4; i < count; ++i)
        m_conditions += (i > 4 ? L"," : L"") + word(i);
    m_modelKind = word(1);
    m_pointName = word(2);
    return true;
}

bool PipeLineConnectionCheck::parseProcessTypes(const std::wstring& types)
{
    ow_TypeManager* manager = projectTypeManager();
    if (!manager)
        return false;
    m_processTypes.appendCodes(manager, types);
    return true;
}

void PipeLineConnectionCheck::addObject(zel_PropertyObject* object)
{
    if (m_processed.insert(object).second)
        m_processObjects.push_back(object);
}

bool PipeLineConnectionCheck::shownIn(zel_PropertyObject* object, const char* viewType) const
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic || !m_manager)
        return false;
    vc_Collection<zel_XObjectGraphic> graphics;
    graphic->getObjectGraphics(graphics);
    for (uint32_t i = 0; i < graphics.count(); ++i)
        if (graphics.at(i) && vc_narrow(m_manager->drawingViewType(graphics.at(i))) == viewType)
            return true;
    return false;
}

void PipeLineConnectionCheck::collectShown(const char* viewType, std::vector<zel_PropertyObject*>& into, bool in3d)
{
    if (!m_pipeLine)
        return;
    vc_Collection<zel_PropertyObject> subs;
    m_pipeLine->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (zel_PropertyObject* sub : withoutNulls(subs)) {
        if (!shownIn(sub, viewType))
            continue;
        into.push_back(sub);
        if (m_in3d == in3d && m_processTypes.contains(sub))
            addObject(sub);
    }
}

bool PipeLineConnectionCheck::preparePipeLine()
{
    if (!m_object)
        return false;
    if (m_modelKind.empty()) {
        if (shownIn(m_object, k3dViewType))
            m_in3d = true;
    } else {
        m_in3d = m_modelKind == L"ZODIDOZO";
    }

    PipeLineTypeNumbers lineType;
    lineType.append(projectTypeManager(), zel_String("ZEL-PLIN"));
    for (zel_PropertyObject* major : majorsOf(m_object, ow_LinkKind::STRUCTURE))
        if (lineType.contains(major)) {
            m_pipeLine = major;
            break;
        }

    if (m_modelKind != L"ZODIDOZO")
        collectShown(kPidViewType, m_pidObjects, false);
    if (m_modelKind.empty() || m_modelKind == L"ZODIDOZO")
        collectShown(k3dViewType, m_objects3d, true);
    return true;
}

// One search from a start point. The objects entered at a point are followed
// depth first, in the order of their points, through a stack of frames, one
// per object entered, in place of a call per point: the search visits what
// the recursive walk visits, in the same order. Objects stay entered and
// elements stay in the route when a branch leads nowhere.
struct PipeLineConnectionCheck::Walk {
    zel_CalculationManager* manager;
    zel_PropertyObject* start;
    ObjectSet& visited;
    const PipeLineTypeNumbers& excluded;
    const PipeLineTypeNumbers& targets;
    const std::string& modelKind;
    const zel_UcTokenString& conditions;
    const ObjectSet& lineObjects;
    PipingRoute& route;

    // The points still to search from at one object entered.
    struct Frame {
        std::vector<zel_ConnectionPoint*> onward;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;

    // Whether one of the point's markers lies in a drawing of the model kind.
    bool visible(zel_ConnectionPoint* point) const
    {
        if (!manager)
            return false;
        vc_Collection<zel_PropertyObject> markers;
        point->collectSubObjects(markers, kPointMarkers, zel_TypeNumberList(), zel_TypeNumberList());
        for (uint32_t i = 0; i < markers.count(); ++i)
            if (vc_narrow(manager->drawingViewType(dynamic_cast<zel_XCadObject*>(markers.at(i)))) == modelKind)
                return true;
        return false;
    }

    bool accepted(zel_PropertyObject* candidate) const
    {
        if (conditions.wordNumber() == 0)
            return true;
        if (!manager)
            return false;
        int counter = 0;
        manager->testObjectCondition(start, candidate, conditions, &counter);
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

    // What lies at one point: a target found there, or null; an object of
    // the line entered there pushes a frame of the points to go on from.
    zel_PropertyObject* step(zel_ConnectionPoint* from)
    {
        // Owners on the line come first among the targets, the one connected
        // last at the front.
        std::deque<zel_ConnectionPoint*> targetPoints;
        std::vector<zel_ConnectionPoint*> linePoints;
        std::vector<zel_ConnectionPoint*> otherPoints;
        vc_Collection<zel_ConnectionPoint> connected;
        from->getConnectedPoints(connected);
        for (zel_ConnectionPoint* partner : withoutNulls(connected)) {
            if (!visible(partner))
                continue;
            zel_PropertyObject* owner = partner->getGraphicObject();
            if (!owner || excluded.contains(owner) || visited.count(owner))
                continue;
            const bool onLine = lineObjects.count(owner) != 0;
            const bool target = targets.contains(owner);
            if (onLine && target)
                targetPoints.push_front(partner);
            else if (onLine)
                linePoints.push_back(partner);
            else if (target)
                targetPoints.push_back(partner);
            else
                otherPoints.push_back(partner);
        }

        for (zel_ConnectionPoint* arrival : targetPoints) {
            zel_PropertyObject* owner = arrival->getGraphicObject();
            if (accepted(owner)) {
                record(owner, arrival, from);
                return owner;
            }
        }

        // Of the line only the first object is followed, and then nothing
        // else at this point, whatever it gives.
        if (!linePoints.empty()) {
            zel_ConnectionPoint* arrival = linePoints.front();
            zel_PropertyObject* owner = arrival->getGraphicObject();
            std::vector<zel_ConnectionPoint*> points = pointsOf(owner);
            if (visited.count(owner) || points.empty())
                return nullptr;
            visited.insert(owner);
            record(owner, arrival, from);
            // A cross reference is left again through the point it was
            // entered by as well.
            const bool reference = owner->type() == zel_String("ZEL-CREF");
            Frame frame;
            for (zel_ConnectionPoint* point : points)
                if (point != arrival || reference)
                    frame.onward.push_back(point);
            stack.push_back(std::move(frame));
            return nullptr;
        }

        // Off the line: an object above what is connected here (a nozzle's
        // equipment), arriving at its point "1" when it has one.
        for (zel_ConnectionPoint* arrival : otherPoints) {
            zel_PropertyObject* owner = arrival->getGraphicObject();
            if (visited.count(owner))
                continue;
            for (zel_PropertyObject* major : majorsOf(owner, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE)) {
                if (dynamic_cast<ow_Document*>(major) || !targets.contains(major) || !accepted(major))
                    continue;
                zel_ConnectionPoint* one = namedPoint(major, L"1");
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
            zel_ConnectionPoint* next = frame.onward.empty() ? nullptr : frame.onward[frame.next++];
            // A frame whose last point is taken has nothing left to give: it
            // goes before that point is searched, so a chain keeps one frame.
            if (frame.next >= frame.onward.size())
                stack.pop_back();
            if (next)
                if (zel_PropertyObject* found = step(next))
                    return found;
        }
        return nullptr;
    }
};

zel_PropertyObject* PipeLineConnectionCheck::searchFromPoint(
    zel_PropertyObject* start, zel_ConnectionPoint* point, ObjectSet& visited, const PipeLineTypeNumbers& excludedTypes,
    const PipeLineTypeNumbers& targetTypes, const std::string& modelKind, const zel_UcTokenString& conditions,
    const ObjectSet& lineObjects, PipingRoute& route)
{
    if (!point)
        return nullptr;
    Walk walk{m_manager, start, visited, excludedTypes, targetTypes, modelKind, conditions, lineObjects, route, {}};
    return walk.run(point);
}

void PipeLineConnectionCheck::searchRoutes(bool in3d)
{
    const std::string modelKind = in3d ? k3dViewType : kPidViewType;
    const std::vector<zel_PropertyObject*>& line = in3d ? m_objects3d : m_pidObjects;
    // Only read during the search: one set serves every start point.
    const ObjectSet lineObjects(line.begin(), line.end());
    const zel_UcTokenString conditions(m_conditions.c_str(), L",");
    for (zel_PropertyObject* object : m_processObjects) {
        std::vector<zel_ConnectionPoint*> starts;
        if (m_pointName == L"*")
            starts = pointsOf(object);
        else if (zel_ConnectionPoint* point = namedPoint(object, m_pointName))
            starts.push_back(point);
        auto record = std::make_unique<NominalSizeDataWithCP>();
        record->setObject(object);
        for (zel_ConnectionPoint* point : starts) {
            ObjectSet visited;
            PipingRoute route;
            const zel_PropertyObject* found = searchFromPoint(object, point, visited, m_excludedTypes, m_targetTypes,
                                                              modelKind, conditions, lineObjects, route);
            if (found || !visited.empty())
                record->insertRoute(ws(point->type()), std::move(route));
        }
        (in3d ? m_records3d : m_pidRecords).push_back(std::move(record));
    }
}

const NominalSizeDataWithCP* PipeLineConnectionCheck::record(std::size_t index, bool in3d) const
{
    const auto& records = in3d ? m_records3d : m_pidRecords;
    return index < records.size() ? records[index].get() : nullptr;
}

const NominalSizeDataWithCP* PipeLineConnectionCheck::chosenRecord(std::size_t index, bool in3d,
                                                                   std::wstring& key) const
{
    const NominalSizeDataWithCP* found = record(index, in3d);
    if (!found || m_pointName == L"*")
        return nullptr;
    zel_ConnectionPoint* point = namedPoint(found->getObject(), m_pointName);
    if (!point)
        return nullptr;
    key = ws(point->type());
    return found;
}

std::wstring PipeLineConnectionCheck::connectionText(std::size_t index, bool in3d) const
{
    std::wstring key;
    const NominalSizeDataWithCP* found = chosenRecord(index, in3d, key);
    return found ? found->connectionText(key, m_targetTypes) : std::wstring();
}

std::wstring PipeLineConnectionCheck::nominalSizeText(std::size_t index, bool in3d) const
{
    std::wstring key;
    const NominalSizeDataWithCP* found = chosenRecord(index, in3d, key);
    return found ? found->nominalSizeText(key) : std::wstring();
}

void PipeLineConnectionCheck::collectTargets(std::size_t index, bool in3d,
                                             vc_Collection<zel_PropertyObject>& targets) const
{
    std::wstring key;
    if (const NominalSizeDataWithCP* found = chosenRecord(index, in3d, key))
        found->collectTargets(key, targets);
}
