// The connection manager's chains of parts built from the drawing: from a marker to the part connected
// there and out through that part's opposite connection point, joint part after joint part (flanges
// with a single connection point, collars with their loose flange, tee branches), with the gaskets that
// are connected only through connection points put in between. Beside that the queries on parts
// between two chain nodes that the bolt, gasket and weld passes use, and whether an object belongs to
// a pipe line.

#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <set>
#include <utility>

namespace {

using owu_piping::kReportMode;
using owu_piping::kUnit;

// Reports of a failure on one element name no object.

// A walk along the joint stops at parts of these types: they are what the joint lies between.
const char* const kChainEndTypes[] = {
    "ZEL-PIPE", "ZEL-PARC", "ZEL-PTEE", "ZEL-PCRO", "ZEL-PRED", "ZEL-POLT", "ZEL-PSCK",
    "ZEL-PWLD", "VCS-SARC", "ZEL-PCOP", "ZEL-PNIP", "ZEL-PCAP", "ZEL-PPLG", "ZEL-PJNT",
    "ZEL-PYTE", "ZEL-TANK", "ZEL-TBDY", "ZEL-TCAP", "ZEL-PART", "ZEL-PCON",
};

// The objects of connection lines, which are passed over when looking for the part at a marker.
const char* const kConnectionLineTypes[] = {"ZEL-3DCL", "QBR-3DDL", "QBR-3DCL", "QBR-3DTL"};

template <std::size_t N>
bool typeIsOneOf(zel_PropertyObject* object, const char* const (&codes)[N])
{
    for (const char* code : codes)
        if (typeIs(object, code))
            return true;
    return false;
}

// The whole type code is compared with each entry: a part of the substring of a list entry (or of two
// neighbouring entries with the separator) is no chain end.
bool isChainEnd(ConnectionChainNode* node)
{
    return node && node->part && typeIsOneOf(node->part, kChainEndTypes);
}

bool nameEquals(zel_PropertyObject* object, const wchar_t* name)
{
    return vc_String(object->name().asWChar()) == vc_String(name);
}

int connectionPointCount(zel_PropertyObject* part)
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(part);
    if (!owner)
        return -1;
    vc_Collection<zel_ConnectionPoint> points;
    owner->getConnectionPoints(points);
    return int(points.count());
}

}  // namespace

ConnectionChainNode* owu_ConnectionManager::nextChainNode(zel_XConnectionMarker* marker)
{
    if (!marker)
        return nullptr;

    // The one part at the marker's point; connection lines meeting there do not count.
    vc_Collection<zel_XConnectionMarker> partners;
    marker->getIndependentMarkers(partners);
    zel_XConnectionMarker* entry = nullptr;
    for (uint32_t i = 0; i < partners.count(); ++i) {
        zel_XConnectionMarker* partner = partners.at(i);
        if (!isValid(partner))
            continue;
        zel_PropertyObject* owner = partner->getGraphicObject();
        if (!isValid(owner) || typeIsOneOf(owner, kConnectionLineTypes))
            continue;
        if (entry)
            return nullptr;
        entry = partner;
    }
    if (!entry)
        return nullptr;
    zel_ConnectionPoint* entryPoint = entry->getConnectionPoint();
    if (!isValid(entryPoint))
        return nullptr;

    zel_PropertyObject* entryOwner = entry->getGraphicObject();
    zel_PropertyObject* fromOwner = marker->getGraphicObject();
    vc_String exit;
    bool enteredFromLooseFlange = false;
    bool teeBranch = false;
    if (nameEquals(entry, L"1")) {
        exit = vc_String(L"2");
    } else if (nameEquals(entry, L"2")) {
        exit = vc_String(L"1");
    } else if (nameEquals(entry, L"3") && isValid(fromOwner) && isSingleEndedFlange(fromOwner) &&
               (typeIs(entryOwner, "ZEL-PBRD") || typeIs(entryOwner, "ZEL-PBND"))) {
        exit = vc_String(L"2");
        enteredFromLooseFlange = true;
    } else if ((nameEquals(entry, L"3") || nameEquals(entry, L"4")) &&
               (typeIs(entryOwner, "ZEL-PTEE") || typeIs(entryOwner, "ZEL-PCRO"))) {
        teeBranch = true;
    } else {
        return nullptr;
    }

    zel_XObjectGraphic* graphic = nullptr;
    zel_ObjectWithGraphic* part = nullptr;
    if (!ow_model::guardAccess(
            entry, kUnit, __LINE__,
            [&] {
                graphic = entry->objectGraphic();
                if (isValid(graphic))
                    part = graphic->graphicObject();
            },
            kReportMode))
        return nullptr;
    if (!isValid(graphic) || !isValid(part))
        return nullptr;

    // Through a collar the walk goes on to its loose flange, unless it came from there.
    if (!enteredFromLooseFlange && isCollarWithLooseFlange(part))
        exit = vc_String(L"3");

    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    if (markers.count() < 2) {
        if (!isSingleEndedFlange(part))
            return nullptr;
        ConnectionChainNode* node = createNode(part, graphic, entryPoint, nullptr);
        node->marker1 = entry;
        return node;
    }

    zel_XConnectionMarker* exitMarker = nullptr;
    zel_XConnectionMarker* lastMarker = nullptr;
    bool found = false;
    for (uint32_t i = 0; i < markers.count() && !found; ++i) {
        zel_XConnectionMarker* candidate = markers.at(i);
        if (!isValid(candidate))
            continue;
        lastMarker = candidate;
        ow_model::guardAccess(
            candidate, kUnit, __LINE__,
            [&] {
                found = candidate != entry && candidate->getConnectionPoint() && nameEquals(candidate, exit.asWChar());
            },
            kReportMode);
        if (found)
            exitMarker = candidate;
    }
    if (!found && !teeBranch)
        return nullptr;
    // A branch of a tee leaves by the marker the search ended on.
    if (!found)
        exitMarker = lastMarker;
    zel_ConnectionPoint* exitPoint = nullptr;
    if (exitMarker)
        ow_model::guardAccess(
            exitMarker, kUnit, __LINE__, [&] { exitPoint = exitMarker->getConnectionPoint(); }, kReportMode);
    ConnectionChainNode* node = createNode(part, graphic, entryPoint, exitPoint);
    node->marker1 = entry;
    node->marker2 = exitMarker;
    return node;
}

ConnectionChainNode* owu_ConnectionManager::buildJointChain(zel_XConnectionMarker* marker)
{
    if (!marker)
        return nullptr;
    ConnectionChainNode* first = nullptr;
    const bool done = ow_model::guardAccess(
        marker, kUnit, __LINE__,
        [&] {
            zel_ConnectionPoint* point = marker->getConnectionPoint();
            zel_PropertyObject* owner = marker->getGraphicObject();
            if (!isValid(point) || !isValid(owner))
                return;
            first = createNode(owner, marker->objectGraphic(), nullptr, point);
            first->marker2 = marker;
            if (isChainEnd(first) && !hasBoltHoles(first)) {
                deleteChain(first);
                return;
            }
            ConnectionChainNode* node = nextChainNode(marker);
            if (!node)
                return;
            if (isChainEnd(node)) {
                if (hasBoltHoles(node))
                    linkNodes(first, node);
                else
                    deleteChain(node);
                return;
            }
            linkNodes(first, node);

            // The walk ends where it meets a part by an end it has passed before: a ring of joint parts
            // (with or without the first one) would otherwise grow the chain without end.
            std::set<std::pair<zel_PropertyObject*, zel_ConnectionPoint*>> passed;
            passed.emplace(first->part, first->end2);
            passed.emplace(node->part, node->end2);
            ConnectionChainNode* current = node;
            while (current && current->part) {
                ConnectionChainNode* next = nextChainNode(current->marker2);
                if (!next)
                    break;
                if (passed.count({next->part, next->end2})) {
                    deleteChain(next);
                    break;
                }
                if (isChainEnd(next)) {
                    if (hasBoltHoles(next))
                        linkNodes(current, next);
                    else
                        deleteChain(next);
                    break;
                }
                passed.emplace(next->part, next->end2);
                linkNodes(current, next);
                current = next;
            }
            insertPartsBetweenNodes(first, vc_String(L"ZEL-PGSK"));
        },
        kReportMode);
    if (!done) {
        deleteChain(first);
        return nullptr;
    }
    return first;
}

bool owu_ConnectionManager::hasBoltHoles(ConnectionChainNode* node)
{
    if (!node || !node->end2)
        return false;
    zel_Property* count = getEndProperty(node->end2, vc_String(L"SCREW_NUM"));
    if (!count)
        return false;
    const vc_String value(count->value().asWChar());
    node->end2->deleteProperty(count);
    return !value.isEmpty() && value.asDouble() > 0;
}

bool owu_ConnectionManager::isSingleEndedFlange(zel_PropertyObject* part)
{
    return part && typeIs(part, "ZEL-PFLG") && connectionPointCount(part) == 1;
}

bool owu_ConnectionManager::isCollarWithLooseFlange(zel_PropertyObject* part)
{
    return part && (typeIs(part, "ZEL-PBRD") || typeIs(part, "ZEL-PBND")) && connectionPointCount(part) == 3;
}

ConnectionChainNode* owu_ConnectionManager::insertNodeAfter(ConnectionChainNode* node, zel_PropertyObject* part)
{
    if (!part)
        return nullptr;
    ConnectionChainNode* inserted = createNode(part, nullptr, nullptr, nullptr);
    if (node) {
        inserted->next = node->next;
        if (node->next)
            node->next->prev = inserted;
        node->next = inserted;
        inserted->prev = node;
    }
    return inserted;
}

int owu_ConnectionManager::insertPartsBetweenNodes(ConnectionChainNode* first, const vc_String& typeCode)
{
    if (!first)
        return 0;
    for (ConnectionChainNode* node = first; node && node->next;) {
        ConnectionChainNode* following = node->next;
        vc_Collection<zel_PropertyObject> parts;
        partsBetweenNodes(node, following, typeCode, parts);
        ConnectionChainNode* after = node;
        for (uint32_t i = 0; i < parts.count(); ++i)
            if (isValid(parts.at(i)))
                after = insertNodeAfter(after, parts.at(i));
        node = following;
    }
    return 1;
}

int owu_ConnectionManager::chainPartsBetweenPoints(zel_ConnectionPoint* a, zel_ConnectionPoint* b,
                                                   const vc_String& typeCode, ConnectionChainNode*& first,
                                                   ConnectionChainNode*& last)
{
    first = nullptr;
    last = nullptr;
    if (!a || !b)
        return 0;
    vc_Collection<zel_PropertyObject> parts;
    partsBetweenPoints(a, b, typeCode, parts);
    int count = 0;
    for (uint32_t i = 0; i < parts.count(); ++i) {
        if (!isValid(parts.at(i)))
            continue;
        last = insertNodeAfter(last, parts.at(i));
        if (!first)
            first = last;
        ++count;
    }
    return count;
}

bool owu_ConnectionManager::partsBetweenPoints(zel_ConnectionPoint* a, zel_ConnectionPoint* b,
                                               const vc_String& typeCode, vc_Collection<zel_PropertyObject>& parts)
{
    if (!isValid(a) || !isValid(b))
        return false;
    zel_ObjectWithGraphic* ownerA = a->getGraphicObject();
    zel_ObjectWithGraphic* ownerB = b->getGraphicObject();
    if (!isValid(ownerA) || !isValid(ownerB))
        return false;
    vc_Collection<zel_PropertyObject> atA;
    vc_Collection<zel_PropertyObject> atB;
    collectConnectedObjectsOfType(a, typeCode, atA);
    collectConnectedObjectsOfType(b, typeCode, atB);
    if (atA.count() == 0 && atB.count() == 0)
        return false;
    for (vc_Collection<zel_PropertyObject>* found : {&atA, &atB}) {
        for (uint32_t i = 0; i < found->count(); ++i) {
            zel_PropertyObject* object = found->at(i);
            if (object == ownerA || object == ownerB || !isValid(object) || isDeletionPending(object))
                continue;
            parts.appendIfAbsent(object);
        }
    }
    return true;
}

bool owu_ConnectionManager::partsBetweenNodes(ConnectionChainNode* node, ConnectionChainNode* nextNode,
                                              const vc_String& typeCode, vc_Collection<zel_PropertyObject>& parts)
{
    if (!node || !nextNode)
        return false;
    return partsBetweenPoints(node->end2, nextNode->end1, typeCode, parts);
}

zel_PropertyObject* owu_ConnectionManager::keepFirstDeleteRest(vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0)
        return nullptr;
    zel_PropertyObject* kept = objects.at(0);
    for (uint32_t i = 1; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object != kept && isValid(object))
            deleteExistingObject(object);
    }
    objects.clear();
    return isValid(kept) ? kept : nullptr;
}

bool owu_ConnectionManager::deletePartsBetweenNodes(ConnectionChainNode* node, ConnectionChainNode* nextNode,
                                                    const vc_String& typeCode)
{
    vc_Collection<zel_PropertyObject> parts;
    if (!partsBetweenNodes(node, nextNode, typeCode, parts) || node->part == nextNode->part)
        return false;
    for (uint32_t i = 0; i < parts.count(); ++i)
        if (isValid(parts.at(i)))
            deleteExistingObject(parts.at(i));
    return true;
}

zel_PropertyObject* owu_ConnectionManager::pipeLineOf(zel_PropertyObject* object)
{
    if (!isValid(object))
        return nullptr;
    vc_Collection<zel_PropertyObject> majors;
    object->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (uint32_t i = 0; i < majors.count(); ++i)
        if (isValid(majors.at(i)) && typeIs(majors.at(i), "ZEL-PLIN"))
            return majors.at(i);
    return nullptr;
}

bool owu_ConnectionManager::belongsToPipeLine(zel_XObjectGraphic* graphic)
{
    if (!isValid(graphic))
        return false;
    zel_PropertyObject* object = graphic->getGraphicObject();
    if (!isValid(object))
        return false;
    // The line of a pipe is drawn for the pipe, which answers for itself.
    if (dynamic_cast<zel_XConnection*>(graphic) && (typeIs(object, "ZEL-PIPE") || typeIs(object, "ZEL-3DCL")))
        return false;
    return pipeLineOf(object) != nullptr;
}
