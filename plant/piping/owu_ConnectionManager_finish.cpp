// The finishing passes of a generation run over its chain: the gaskets and welds the joint types ask
// for, the markers of every node, the joining of the new graphics at their markers in the drawing, the
// marker connections between neighbouring parts, the attachment of component parts to a neighbour and the
// grouping of the run's graphics. Also the chain operations of the bolt pass: loose flanges at collars,
// the connection of the chain's points and a weld at one object.

#include "JointSolutionTable.h"
#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "CadEntityInterface.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XCadObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <cwchar>

namespace {

using owu_piping::kReportMode;
using owu_piping::kUnit;

// The composite link under which a part carries its weld.
constexpr int kCompositeLink = ow_LinkKind::COMPOSITE;

bool nameIs(zel_PropertyObject* object, const wchar_t* name)
{
    return isValid(object) && std::wcscmp(object->name().asWChar(), name) == 0;
}

// The plant object of the marker's graphic, or null.
zel_PropertyObject* ownerOf(zel_XConnectionMarker* marker)
{
    zel_PropertyObject* owner = isValid(marker) ? marker->getGraphicObject() : nullptr;
    return isValid(owner) ? owner : nullptr;
}

zel_XObjectGraphic* graphicOf(zel_XConnectionMarker* marker)
{
    zel_XObjectGraphic* graphic = isValid(marker) ? marker->objectGraphic() : nullptr;
    return isValid(graphic) ? graphic : nullptr;
}

// The first connection point of the part with that name, or null.
zel_ConnectionPoint* pointNamed(zel_PropertyObject* part, const wchar_t* name)
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(part);
    if (!isValid(owner))
        return nullptr;
    vc_Collection<zel_ConnectionPoint> points;
    owner->getConnectionPoints(points);
    for (uint32_t i = 0; i < points.count(); ++i)
        if (nameIs(points.at(i), name))
            return points.at(i);
    return nullptr;
}

// The first marker of the point, or null.
zel_XConnectionMarker* firstMarkerOf(zel_ConnectionPoint* point)
{
    constexpr int kPointMarkers = 0x400;
    vc_Collection<zel_PropertyObject> markers;
    point->collectSubObjects(markers, kPointMarkers, zel_TypeNumberList(), zel_TypeNumberList());
    for (uint32_t i = 0; i < markers.count(); ++i)
        if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(markers.at(i)); isValid(marker))
            return marker;
    return nullptr;
}

bool partInChain(ConnectionChainNode* head, zel_PropertyObject* part)
{
    for (ConnectionChainNode* node = head; node; node = node->next)
        if (node->part == part)
            return true;
    return false;
}

}  // namespace

int owu_ConnectionManager::generateJointComponents()
{
    JointSolutionTable& table = JointSolutionTable::instance();
    for (ConnectionChainNode* n = pStartCPX; n && n->next;) {
        ConnectionChainNode* m = n->next;
        const vc_TokenString codes = table.lookup(n->jointType2, m->jointType1);
        for (int i = 0; i < codes.wordNumber(); ++i) {
            ConnectionChainNode* made = nullptr;
            if (generateJointComponent(codes.word(i), n, m, made) == 2 && made) {
                linkNodes(n, made);
                if (m->part != n->part)
                    linkNodes(made, m);
                break;
            }
        }
        n = m;
    }
    return 1;
}

int owu_ConnectionManager::assignMarkers()
{
    for (ConnectionChainNode* node = pStartCPX; node; node = node->next) {
        if (!node->end1) {
            node->marker2 = startMarker;
        } else if (!node->end2) {
            node->marker1 = endMarker;
        } else {
            ow_model::guardAccess(
                node->part, kUnit, __LINE__,
                [&] {
                    if (isValid(node->end1))
                        if (zel_XConnectionMarker* marker = firstMarkerOf(node->end1))
                            node->marker1 = marker;
                    if (isValid(node->end2))
                        if (zel_XConnectionMarker* marker = firstMarkerOf(node->end2))
                            node->marker2 = marker;
                },
                kReportMode);
        }
    }
    return 1;
}

int owu_ConnectionManager::joinChainGraphics()
{
    zel_XConnectionMarker* fixed = nullptr;
    for (ConnectionChainNode* n = pStartCPX; n && n->next; n = n->next) {
        ConnectionChainNode* m = n->next;
        if (n->marker2)
            fixed = n->marker2;
        zel_XConnectionMarker* moving = m->graphic ? m->marker1 : nullptr;
        if (!fixed || !moving)
            continue;
        ow_model::guardAccess(
            moving, kUnit, __LINE__,
            [&] {
                zel_PropertyObject* owner = ownerOf(moving);
                // Pipes are never moved onto the joint.
                if (owner && !typeIs(owner, "ZEL-PIPE"))
                    joinGraphicAtMarker(moving, fixed);
            },
            kReportMode);
    }
    return 1;
}

int owu_ConnectionManager::joinGraphicAtMarker(zel_XConnectionMarker* moving, zel_XConnectionMarker* fixed)
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!isValid(moving) || !isValid(fixed) || !entities)
        return 0;
    int r = 0;
    ow_model::guardAccess(
        moving, kUnit, __LINE__,
        [&] {
            zel_XObjectGraphic* movingGraphic = graphicOf(moving);
            zel_XObjectGraphic* fixedGraphic = graphicOf(fixed);
            if (!movingGraphic || !fixedGraphic)
                return;
            r = entities->joinAtMarkers(movingGraphic->getQualifiedHandle(), fixedGraphic->getQualifiedHandle(),
                                        moving->getPositionIndex(), fixed->getPositionIndex(), 0, false);
            if (r != 0)
                movingGraphic->refreshAllFromDrawing(false);
        },
        kReportMode);
    return r;
}

int owu_ConnectionManager::connectChainMarkers()
{
    if (!pStartCPX || !pEndCPX || !pStartCPX->part || !pEndCPX->part || pStartCPX->part == pEndCPX->part)
        return 0;
    // Back from the end: the marker1 of a node meets the marker2 of the nearest node before it that has one.
    for (ConnectionChainNode* n = pEndCPX; n;) {
        while (n && !n->marker1)
            n = n->prev;
        zel_XConnectionMarker* p = n ? n->marker1 : nullptr;
        n = n ? n->prev : nullptr;
        while (n && !n->marker2)
            n = n->prev;
        zel_XConnectionMarker* q = n ? n->marker2 : nullptr;
        if (p && q) {
            const bool parts = !(n == pStartCPX && pipeLineOf(pStartCPX->part));
            connectMarkerPair(p, q, parts);
        }
    }
    connectMarkerPair(lineMarker1, pStartCPX->marker2, false);
    connectMarkerPair(lineMarker1, firstInnerMarker(), false);
    connectMarkerPair(lineMarker2, pEndCPX->marker1, false);
    connectMarkerPair(lineMarker2, lastInnerMarker(), false);
    return 1;
}

void owu_ConnectionManager::connectMarkerPair(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool parts)
{
    if (!isValid(a) || !isValid(b))
        return;
    ow_model::guardAccess(
        a, kUnit, __LINE__,
        [&] {
            if (!graphicOf(a) || !graphicOf(b))
                return;
            zel_PropertyObject* objectA = ownerOf(a);
            zel_PropertyObject* objectB = ownerOf(b);
            zel_ObjectManager* rules = ow_GlobalContext::instance().objectManager();
            if (!objectA || !objectB || !rules)
                return;
            if (rules->mayConnect(objectA, objectB, a, b))
                connectUtil.connectMarkers(a, b, parts);
        },
        kReportMode);
}

int owu_ConnectionManager::attachGeneratedParts()
{
    for (ConnectionChainNode* node = pStartCPX; node; node = node->next) {
        if (node->graphic && !(isValid(node->part) && isComponentType(vc_String(node->part->type().asChar()))))
            continue;
        ConnectionChainNode* before = node->prev;
        ConnectionChainNode* after = node->next;
        if (before && !after) {
            attachNodePart(before, node);
        } else if (after && !before) {
            attachNodePart(after, node);
        } else if (before && after) {
            if (!pipeLineOf(before->part) && pipeLineOf(after->part))
                attachNodePart(after, node);
            else
                attachNodePart(before, node);
        }
    }
    return 1;
}

int owu_ConnectionManager::groupGeneratedGraphics()
{
    if (!pStartCPX || !pEndCPX || !pStartCPX->marker2 || !pEndCPX->marker1)
        return 0;
    if (!generateGroup)
        return 1;
    zel_UcString name(L"$VC_");
    vc_Collection<zel_UcString> handles;
    for (ConnectionChainNode* node = pStartCPX; node; node = node->next) {
        zel_XConnectionMarker* marker = node->marker2 ? node->marker2 : node->marker1;
        if (!marker)
            continue;
        ow_model::guardAccess(
            marker, kUnit, __LINE__,
            [&] {
                zel_XObjectGraphic* graphic = graphicOf(marker);
                if (!graphic || !belongsToPipeLine(graphic))
                    return;
                zel_UcString handle;
                graphic->getHandle(handle);
                if (std::wcscmp(name.asWChar(), L"$VC_") == 0)
                    name += handle;
                handles.append(new zel_UcString(handle));
            },
            kReportMode);
    }
    int r = 1;
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (handles.count() > 1 && entities)
        r = entities->groupEntities(handles, name, 0);
    handles.clearAndDestroy();
    return r;
}

int owu_ConnectionManager::insertLooseFlanges(ConnectionChainNode*& head)
{
    int count = 0;
    for (ConnectionChainNode* n = head; n; n = n->next) {
        if (!isValid(n->part) || !isValid(n->graphic))
            continue;
        if (!typeIs(n->part, "ZEL-PBRD") && !typeIs(n->part, "ZEL-PBND"))
            continue;
        vc_Collection<zel_XConnectionMarker> markers;
        ow_model::guardAccess(
            n->graphic, kUnit, __LINE__, [&] { n->graphic->getConnectionMarkers(markers); }, kReportMode);
        if (markers.count() < 3)
            continue;
        zel_XConnectionMarker* third = nullptr;
        for (uint32_t i = 0; i < markers.count() && !third; ++i) {
            zel_XConnectionMarker* marker = markers.at(i);
            if (!isValid(marker))
                continue;
            ow_model::guardAccess(
                marker, kUnit, __LINE__,
                [&] {
                    if (std::wcscmp(marker->name().asWChar(), L"3") == 0)
                        third = marker;
                },
                kReportMode);
        }
        if (!third)
            continue;
        vc_Collection<zel_XConnectionMarker> partners;
        ow_model::guardAccess(
            third, kUnit, __LINE__, [&] { third->getIndependentMarkers(partners); }, kReportMode);
        for (uint32_t i = 0; i < partners.count(); ++i) {
            zel_XConnectionMarker* flange = partners.at(i);
            if (graphicOf(flange) && typeIs(ownerOf(flange), "ZEL-PFLG"))
                count += insertLooseFlange(head, n, flange);
        }
    }
    return count;
}

int owu_ConnectionManager::insertLooseFlange(ConnectionChainNode*& head, ConnectionChainNode* collar,
                                             zel_XConnectionMarker* flange)
{
    if (!head || !collar || !isValid(flange))
        return 0;
    int r = 0;
    ConnectionChainNode* made = nullptr;
    ow_model::guardAccess(
        flange, kUnit, __LINE__,
        [&] {
            zel_PropertyObject* part = ownerOf(flange);
            zel_XObjectGraphic* graphic = graphicOf(flange);
            if (!part || !graphic || partInChain(head, part))
                return;
            zel_ConnectionPoint* point = flange->getConnectionPoint();
            made = createNode(part, graphic, point, point);
            if (!made)
                return;
            // A collar at an end of the chain gets its other end, so that the flange can go on either side.
            if (!collar->end1 && nameIs(collar->end2, L"2"))
                collar->end1 = pointNamed(collar->part, L"1");
            if (!collar->end2 && nameIs(collar->end1, L"2"))
                collar->end2 = pointNamed(collar->part, L"1");
            if (nameIs(collar->end1, L"1")) {
                made->prev = collar->prev;
                if (collar->prev)
                    collar->prev->next = made;
                made->next = collar;
                collar->prev = made;
                if (head == collar)
                    head = made;
                made->jointType1 = L"ALL";
                made = nullptr;
                r = 1;
            } else if (nameIs(collar->end2, L"1")) {
                made->next = collar->next;
                if (collar->next)
                    collar->next->prev = made;
                made->prev = collar;
                collar->next = made;
                made->jointType2 = L"ALL";
                made = nullptr;
                r = 1;
            }
        },
        kReportMode);
    // A node that found no place is freed.
    delete made;
    return r;
}

int owu_ConnectionManager::connectChainPoints()
{
    for (ConnectionChainNode* node = pStartCPX; node && node->next; node = node->next) {
        zel_ConnectionPoint* a = node->end2;
        zel_ConnectionPoint* b = node->next->end1;
        if (!isValid(a) || !isValid(b))
            continue;
        ow_model::guardAccess(
            a, kUnit, __LINE__, [&] { a->connect(b); }, kReportMode);
    }
    return 1;
}

int owu_ConnectionManager::insertWeldAtObject(zel_XCadObject* object)
{
    if (!isValid(object))
        return 0;
    ow_model::guardAccess(
        object, kUnit, __LINE__,
        [&] {
            auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object->getGraphicObject());
            if (!isValid(owner))
                return;
            vc_Collection<zel_ConnectionPoint> points;
            owner->getConnectionPoints(points);
            zel_ConnectionPoint* point = points.count() ? points.at(0) : nullptr;
            if (!isValid(point))
                return;
            findPipeSpec(point, point);
            vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
            addCriterion(query, vc_String(L"DN"), vc_String(L"="), getEndNominalSize(point));
            if (zel_PropertyObject* weld = cloneFromCatalog(vc_String(L"ZEL-PWLD"), query, nullptr, false)) {
                weld->setPropertyValue(vc_String(L"CONNECTED_TO"), L"INSERTPOINT");
                owner->addSubObject(weld, kCompositeLink);
            }
        },
        kReportMode);
    return 0;
}
