// zel_XCadEvent: the start and end objects of pipelines (source unit
// "XCADEVN" in error reports). The objects at which a pipeline starts and
// ends are found from the flow-side connections of its pipe runs: kind
// CON_IN gives the objects at the start side of a run, CON_OUT those at its
// end side. An object met on both sides lies inside the pipeline, and so
// does a pair of a start-side and an end-side object that the command
// system joins by a path of pipe runs lying wholly in the runs' drawings.

#include "zel_XCadEvent.h"

#include "PError.h"
#include "VirtualCmdSystem.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "vc_Collection.h"
#include "vc_SaveRestore.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorReport.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <cstdint>
#include <string>

namespace {

const char* const kPipelineEndsUnit = "XCADEVN";
const char* const kPipeline = "ZEL-PLIN";
const char* const kPipeRun = "ZEL-PRUN";
const char* const kStartMarker = "QBR-FROM";
const char* const kEndMarker = "QBR-TO";
constexpr int kPlantLinks = ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;

using ObjectList = vc_Collection<zel_PropertyObject>;

// The type numbers of one code (the walks' filter list).
zel_TypeNumberList typesOf(ow_TypeManager* manager, const char* code)
{
    zel_TypeNumberList numbers;
    manager->appendTypeNumbers(zel_TokenString(code, ","), numbers);
    return numbers;
}

bool isOfType(zel_PropertyObject* object, const char* code)
{
    return object && object->type() == code;
}

bool holds(const ObjectList& list, const zel_PropertyObject* object)
{
    return list.indexOf(object) != -1;
}

// The first direct sub object of the type through the plant links; null
// when none.
zel_PropertyObject* firstSubObject(zel_PropertyObject* object, ow_TypeManager* manager, const char* code)
{
    ObjectList found;
    object->collectSubObjects(found, kPlantLinks, zel_TypeNumberList(), typesOf(manager, code));
    return found.count() != 0 ? found.at(0) : nullptr;
}

// The connection point name at which first meets one of its neighbouring
// pipe runs of the side: the first word of the text of its first connection
// to such a run; empty when it has none.
vc_String pointTowardsRuns(zel_PropertyObject* first, ow_TypeManager* manager, int side)
{
    auto* object = dynamic_cast<zel_ObjectWithGraphic*>(first);
    if (!object)
        return vc_String();
    ObjectList runs;
    object->collectSubObjects(runs, side, zel_TypeNumberList(), typesOf(manager, kPipeRun));
    ObjectList partners;
    vc_Collection<vc_TokenString> texts;
    object->connectedObjects(partners, texts);
    vc_String point;
    for (uint32_t i = 0; i < partners.count() && i < texts.count(); ++i) {
        if (holds(runs, partners.at(i))) {
            point = texts.at(i)->word(0);
            break;
        }
    }
    texts.clearAndDestroy();
    return point;
}

// Takes the direct major objects of the marker other than the pipeline and
// projects off the marker unless the list names them; those it names leave
// the list (they are linked already).
void keepOnlyListed(zel_XCadEvent& host, zel_PropertyObject* marker, zel_PropertyObject* pipeline, ObjectList& list,
                    uint32_t* majorCount = nullptr)
{
    ObjectList majors;
    marker->collectMajorObjects(majors, kPlantLinks, zel_TypeNumberList(), zel_TypeNumberList());
    if (majorCount) {
        *majorCount = majors.count();
        if (majors.count() < 2)
            return;
    }
    for (uint32_t i = 0; i < majors.count(); ++i) {
        zel_PropertyObject* major = majors.at(i);
        if (!major || major == pipeline || isOfType(major, "Project"))
            continue;
        if (holds(list, major))
            list.remove(major);
        else
            host.unlinkFromEnd(marker, major);
    }
}

}  // namespace

bool zel_XCadEvent::recalculatePipelineEnds(zel_PropertyObject* object)
{
    if (!object)
        return false;
    ow_TypeManager* manager = object->typeManager();
    if (!manager)
        return false;
    ObjectList pipelines;
    object->collectMajorObjectsDeep(pipelines, kPlantLinks, zel_TypeNumberList(), typesOf(manager, kPipeline), 0);
    if (pipelines.count() == 0 || !pipelines.at(0))
        return false;
    zel_PropertyObject* pipeline = pipelines.at(0);

    zel_PropertyObject* startMarker = firstSubObject(pipeline, manager, kStartMarker);
    zel_PropertyObject* endMarker = firstSubObject(pipeline, manager, kEndMarker);

    ObjectList startObjects;
    ObjectList endObjects;
    vc_String startPoint;
    vc_String endPoint;
    findPipelineEnds(pipeline, startObjects, endObjects, startPoint, endPoint);

    const bool relink = settings::PlFromToRecalc.on() && (startMarker || endMarker);
    if (relink) {
        if (endMarker) {
            keepOnlyListed(*this, endMarker, pipeline, endObjects);
            if (endObjects.count() != 0)
                endMarker = nullptr;
        }
        if (startMarker) {
            keepOnlyListed(*this, startMarker, pipeline, startObjects);
            if (startObjects.count() != 0)
                startMarker = nullptr;
        }
    }
    if (!endMarker && endObjects.count() != 0)
        attachEndObjects(endObjects, pipeline, &endPoint, false);
    if (!startMarker && startObjects.count() != 0)
        attachEndObjects(startObjects, pipeline, &startPoint, true);
    return true;
}

void zel_XCadEvent::findPipelineEnds(zel_PropertyObject* pipeline, vc_Collection<zel_PropertyObject>& startObjects,
                                     vc_Collection<zel_PropertyObject>& endObjects, vc_String& startPoint,
                                     vc_String& endPoint)
{
    startObjects.clear();
    endObjects.clear();
    startPoint = vc_String();
    endPoint = vc_String();
    if (!pipeline)
        return;
    ow_TypeManager* manager = pipeline->typeManager();
    if (!manager)
        return;
    ObjectList runs;
    pipeline->collectSubObjectsDeep(runs, kPlantLinks, zel_TypeNumberList(), typesOf(manager, kPipeRun), 0);
    if (runs.count() == 0)
        return;

    // The drawings the runs are drawn in, each once.
    ObjectList drawings;
    for (uint32_t i = 0; i < runs.count(); ++i) {
        auto* run = dynamic_cast<zel_ObjectWithGraphic*>(runs.at(i));
        if (!run)
            continue;
        vc_Collection<zel_XObjectGraphic> graphics;
        run->getObjectGraphics(graphics);
        for (uint32_t g = 0; g < graphics.count(); ++g) {
            zel_CadDrawing* drawing = graphics.at(g) ? graphics.at(g)->getDrawing() : nullptr;
            if (drawing && !holds(drawings, drawing))
                drawings.append(drawing);
        }
    }

    ObjectList atStart;  // met at the start side of a run
    ObjectList atEnd;    // met at the end side
    for (uint32_t i = 0; i < runs.count(); ++i) {
        runs.at(i)->collectSubObjects(atStart, ow_LinkKind::CON_IN, zel_TypeNumberList(), zel_TypeNumberList());
        runs.at(i)->collectSubObjects(atEnd, ow_LinkKind::CON_OUT, zel_TypeNumberList(), zel_TypeNumberList());
    }
    auto isOwnRun = [&](zel_PropertyObject* object) { return isOfType(object, kPipeRun) && holds(runs, object); };
    // The pipeline's own runs are never its ends. (Taking them off the end
    // side only while pairing would leave those behind that no start-side
    // object reaches.)
    for (uint32_t j = atEnd.count(); j-- > 0;)
        if (isOwnRun(atEnd.at(j)))
            atEnd.removeAt(j);

    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    const vc_TokenString runTypes{vc_String(kPipeRun)};
    for (int32_t i = 0; i < int32_t(atStart.count()); ++i) {
        zel_PropertyObject* m = atStart.at(uint32_t(i));
        if (isOwnRun(m)) {
            atStart.removeAt(uint32_t(i));
            --i;
            continue;
        }
        if (holds(atEnd, m) || !commands)
            continue;
        for (uint32_t j = 0; j < atEnd.count(); ++j) {
            zel_PropertyObject* n = atEnd.at(j);
            if (holds(atStart, n))
                continue;
            vc_Collection<vc_Collection<zel_PropertyObject>> paths;
            bool paired = false;
            try {
                commands->searchConnectionPath(m, n, runTypes, paths);
                for (uint32_t p = 0; p < paths.count() && !paired; ++p)
                    paired = paths.at(p) && keepInDrawings(*paths.at(p), drawings) == 0;
            } catch (const PError& error) {
                reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2,
                                          kPipelineEndsUnit, __LINE__);
            } catch (...) {
                paths.clearAndDestroy();
                throw;
            }
            paths.clearAndDestroy();
            if (paired) {
                // A component inside the pipeline, not one of its ends.
                atStart.removeAt(uint32_t(i));
                atEnd.removeAt(j);
                --i;
                break;
            }
        }
    }
    dropConnectionMarkers(atStart);
    dropConnectionMarkers(atEnd);

    for (uint32_t i = 0; i < atStart.count(); ++i)
        if (!holds(atEnd, atStart.at(i)))
            startObjects.append(atStart.at(i));
    for (uint32_t i = 0; i < atEnd.count(); ++i)
        if (!holds(atStart, atEnd.at(i)))
            endObjects.append(atEnd.at(i));

    if (startObjects.count() != 0)
        startPoint = pointTowardsRuns(startObjects.at(0), manager, ow_LinkKind::CON_IN);
    if (endObjects.count() != 0)
        endPoint = pointTowardsRuns(endObjects.at(0), manager, ow_LinkKind::CON_OUT);
}

uint32_t zel_XCadEvent::keepInDrawings(vc_Collection<zel_PropertyObject>& path,
                                       const vc_Collection<zel_PropertyObject>& drawings)
{
    uint32_t removed = 0;
    for (uint32_t i = path.count(); i-- > 0;) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(path.at(i));
        if (!object)
            continue;
        vc_Collection<zel_XObjectGraphic> graphics;
        object->getObjectGraphics(graphics);
        bool inside = false;
        for (uint32_t g = 0; g < graphics.count() && !inside; ++g)
            inside = graphics.at(g) && holds(drawings, graphics.at(g)->getDrawing());
        if (!inside) {
            path.removeAt(i);
            ++removed;
        }
    }
    return removed;
}

void zel_XCadEvent::dropConnectionMarkers(vc_Collection<zel_PropertyObject>& objects)
{
    for (uint32_t i = objects.count(); i-- > 0;)
        if (isOfType(objects.at(i), "ZEL-CREF") || isOfType(objects.at(i), "ZEL-MCNS"))
            objects.removeAt(i);
}

bool zel_XCadEvent::attachEndObjects(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* pipeline,
                                     const vc_String* pointName, bool isStart)
{
    if (objects.count() == 0 || !pipeline)
        return false;
    ow_TypeManager* manager = pipeline->typeManager();
    if (!manager)
        return false;
    const char* code = isStart ? kStartMarker : kEndMarker;
    zel_PropertyObject* marker = nullptr;
    try {
        marker = firstSubObject(pipeline, manager, code);
        if (!marker)
            marker = zel_ObjectManagerRules::current().createObject(isStart ? L"QBR-FROM" : L"QBR-TO");
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, pipeline, 2,
                                  kPipelineEndsUnit, __LINE__);
        return false;
    }
    if (!marker)
        return false;
    ow_KernelState& state = ow_KernelState::instance();
    const vc_SaveRestoreBy selection(state, &ow_KernelState::isInteractiveSelection,
                                     &ow_KernelState::setInteractiveSelection, true);
    pipeline->addSubObject(marker, ow_LinkKind::COMPOSITE);
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i))
            objects.at(i)->addSubObject(marker, ow_LinkKind::STRUCTURE);
    if (pointName)
        marker->setPropertyValue(vc_String(L"CPNO"), pointName->asWChar());
    return true;
}

void zel_XCadEvent::existingEndMarkers(zel_PropertyObject* pipeline, zel_PropertyObject*& startMarker,
                                       zel_PropertyObject*& endMarker)
{
    startMarker = nullptr;
    endMarker = nullptr;
    ow_TypeManager* manager = pipeline ? pipeline->typeManager() : nullptr;
    if (!manager)
        return;
    ObjectList starts;
    pipeline->collectSubObjectsDeep(starts, kPlantLinks, zel_TypeNumberList(), typesOf(manager, kStartMarker), 0);
    ObjectList ends;
    pipeline->collectSubObjectsDeep(ends, kPlantLinks, zel_TypeNumberList(), typesOf(manager, kEndMarker), 0);
    startMarker = starts.count() != 0 ? starts.at(0) : nullptr;
    endMarker = ends.count() != 0 ? ends.at(0) : nullptr;
}

bool zel_XCadEvent::setPipelineEnds(zel_PropertyObject* pipeline, vc_Collection<zel_PropertyObject> startObjects,
                                    vc_Collection<zel_PropertyObject> endObjects)
{
    if (!pipeline || !pipeline->typeManager())
        return false;
    zel_PropertyObject* startMarker = nullptr;
    zel_PropertyObject* endMarker = nullptr;
    existingEndMarkers(pipeline, startMarker, endMarker);
    const struct {
        zel_PropertyObject* marker;
        ObjectList& objects;
        bool isStart;
    } ends[] = {{startMarker, startObjects, true}, {endMarker, endObjects, false}};
    for (const auto& end : ends) {
        if (!end.marker) {
            if (end.objects.count() != 0)
                attachEndObjects(end.objects, pipeline, nullptr, end.isStart);
            continue;
        }
        uint32_t majorCount = 0;
        keepOnlyListed(*this, end.marker, pipeline, end.objects, &majorCount);
        if (end.objects.count() != 0)
            linkToEnd(end.marker, end.objects);
    }
    return true;
}

bool zel_XCadEvent::unlinkFromEnd(zel_PropertyObject* marker, zel_PropertyObject* object)
{
    if (!marker || !object)
        return false;
    object->removeSubObject(marker, ow_LinkKind::STRUCTURE);
    return true;
}

bool zel_XCadEvent::linkToEnd(zel_PropertyObject* marker, const vc_Collection<zel_PropertyObject>& objects)
{
    if (!marker || objects.count() == 0)
        return false;
    ow_KernelState& state = ow_KernelState::instance();
    const vc_SaveRestoreBy selection(state, &ow_KernelState::isInteractiveSelection,
                                     &ow_KernelState::setInteractiveSelection, true);
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i))
            objects.at(i)->addSubObject(marker, ow_LinkKind::STRUCTURE);
    return true;
}
