// owu_ConnectionManager: the second pass's components, gaskets and welds, at
// most one of each per joint. An existing gasket is replaced, an existing weld
// kept. Also the search for objects of a type connected at a point, which the
// chain building uses to find the gaskets, welds and bolts of a joint.

#include "owu_ConnectionManager.h"
#include "owu_JointPartHelpers.h"

#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

using namespace owu_parts;

namespace {

// The new part's first connection point becomes the node's end 1, its second end 2; false after a
// reported failure to read them.
bool takePartEnds(owu_ConnectionManager& manager, ConnectionChainNode* node)
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(node->part);
    if (!owner)
        return false;
    bool done = false;
    ow_model::guardAccess(owner, kUnit, __LINE__, [&] {
        vc_Collection<zel_ConnectionPoint> points;
        owner->getConnectionPoints(points);
        if (points.count() < 2 || !isValid(points.at(0)) || !isValid(points.at(1)))
            return;
        manager.setNodeEnd1(node, points.at(0));
        manager.setNodeEnd2(node, points.at(1));
        done = true;
    });
    return done;
}

}  // namespace

int owu_ConnectionManager::generateJointComponent(const vc_String& typeCode, ConnectionChainNode* left,
                                                  ConnectionChainNode* right, ConnectionChainNode*& node)
{
    node = nullptr;
    if (!left || !right || typeCode.isEmpty())
        return 0;
    // Flanges, fittings and size-change parts were made by the first pass.
    if (!isComponentType(typeCode))
        return 1;
    if (typeCode == L"ZEL-PWLD")
        return generateWeld(typeCode, left, right, node);
    if (typeCode == L"ZEL-PGSK")
        return generateGasket(typeCode, left, right, node);
    debugMessage(vc_String(L"Falscher COMPONENT Objekttyp !"));
    return 0;
}

int owu_ConnectionManager::generateGasket(const vc_String& typeCode, ConnectionChainNode* left,
                                          ConnectionChainNode* right, ConnectionChainNode*& node)
{
    node = nullptr;
    if (!ow_GlobalContext::instance().currentProject() || !left || !right || typeCode.isEmpty())
        return 0;

    // The joint's old gaskets go first (they wait for the run's success, so a failing run keeps them).
    deletePartsBetweenNodes(left, right, vc_String(L"ZEL-PGSK"));

    vc_String gasketType;
    if (left->end2)
        if (zel_Property* value = getEndProperty(left->end2, vc_String(L"GASKETTYPE"))) {
            gasketType = vc_String(value->value().asWChar());
            left->end2->deleteProperty(value);
        }
    if (gasketType == L"NONE")
        return 1;

    vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
    addCriterion(query, vc_String(L"DN"), vc_String(L"="), left->nominalSize2);
    if (!isUndefined(gasketType))
        addCriterion(query, vc_String(L"GASKETTYPE"), vc_String(L"="), gasketType);
    node = createPartNode(typeCode, query, projectSwitchOn(L"DRAWGASKETS"), nullptr, false);
    if (!node || !node->part)
        return 0;
    if (!takePartEnds(*this, node))
        return 0;
    return 2;
}

int owu_ConnectionManager::generateWeld(const vc_String& typeCode, ConnectionChainNode* left,
                                        ConnectionChainNode* right, ConnectionChainNode*& node)
{
    node = nullptr;
    if (!ow_GlobalContext::instance().currentProject() || !left || !right || typeCode.isEmpty())
        return 0;

    // A joint keeps the first of its welds; surplus ones go.
    vc_Collection<zel_PropertyObject> welds;
    partsBetweenNodes(left, right, vc_String(L"ZEL-PWLD"), welds);
    if (keepFirstDeleteRest(welds))
        return 1;

    vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
    addCriterion(query, vc_String(L"DN"), vc_String(L"="), left->nominalSize2);
    bool drawWelds = projectSwitchOn(L"DRAWWELDS");
    bool marked = false;
    if (drawWelds && isLocation(left->end2)) {
        drawWelds = false;
        marked = true;
    }
    if (drawWelds) {
        node = createPartNode(typeCode, query, true, nullptr, false);
        if (!node || !node->part) {
            // Without graphic when the graphic cannot be placed (for instance because cutting is not allowed).
            discardPartNode(node);
            node = createPartNode(typeCode, query, false, nullptr, false);
        }
    } else {
        node = createPartNode(typeCode, query, false, nullptr, false);
    }
    if (!node || !node->part)
        return 0;

    if (marked)
        ow_model::guardAccess(node->part, kUnit, __LINE__, [&] {
            if (zel_OwnedProperty key{node->part, zel_UcString(L"VODUZU-SKEY")}) {
                key->setValue(L"ZSP1");
                node->part->setProperty(key.get(), false);
            }
        });
    if (!takePartEnds(*this, node))
        return 0;
    return 2;
}

bool owu_ConnectionManager::collectConnectedObjectsOfType(zel_ConnectionPoint* point, const vc_String& typeCode,
                                                          vc_Collection<zel_PropertyObject>& objects)
{
    if (!isValid(point) || typeCode.isEmpty())
        return false;
    vc_Collection<zel_ConnectionPoint> connected;
    ow_model::guardAccess(point, kUnit, __LINE__, [&] { point->getConnectedPoints(connected); });
    for (uint32_t i = 0; i < connected.count(); ++i) {
        zel_ConnectionPoint* other = connected.at(i);
        if (!isValid(other))
            continue;
        ow_model::guardAccess(other, kUnit, __LINE__, [&] {
            zel_ObjectWithGraphic* owner = other->getGraphicObject();
            if (!isValid(owner) || !(typeOf(owner) == typeCode) || isDeletionPending(owner))
                return;
            objects.appendIfAbsent(owner);
        });
    }
    return objects.count() > 0;
}
