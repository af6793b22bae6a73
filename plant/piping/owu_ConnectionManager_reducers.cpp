// owu_ConnectionManager: size changes between two ends of different nominal
// size (a reducer, or a coupling part between two "PM" ends), turned so that
// its matching size faces the left end and joined on both sides by the
// ordinary rules; and the branch test of tee and saddle markers.

#include "owu_ConnectionManager.h"
#include "owu_JointPartHelpers.h"

#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_XConnectionMarker.h"

using namespace owu_parts;

namespace {

vc_TokenString reducerQuery(const vc_String& dn1, const vc_String& dn2)
{
    vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
    owu_ConnectionManager::addCriterion(query, vc_String(L"SYMMETRY"), vc_String(L"="), vc_String(L"SYMMETRICAL"));
    owu_ConnectionManager::addCriterion(query, vc_String(L"DN1"), vc_String(L"="), dn1);
    owu_ConnectionManager::addCriterion(query, vc_String(L"DN2"), vc_String(L"="), dn2);
    return query;
}

}  // namespace

int owu_ConnectionManager::insertReducer(ConnectionChainNode* left, ConnectionChainNode* right)
{
    if (!left || !right || !left->end2 || !right->end1)
        return 0;
    ConnectionChainNode* node = nullptr;
    if (generateReducer(left, right, node) == 0 || !node)
        return 0;
    // Into the chain at once, so that the run frees the node whatever the joins answer.
    linkNodes(left, node);
    linkNodes(node, right);
    return joinNodes(left, node) == 1 && joinNodes(node, right) == 1 ? 1 : 0;
}

bool owu_ConnectionManager::reducerTypeCode(const vc_String& leftJointType, const vc_String& rightJointType,
                                            vc_String& code)
{
    code = vc_String();
    if (isUndefined(leftJointType) || isUndefined(rightJointType))
        return false;
    code = leftJointType == L"PM" && rightJointType == L"PM" ? vc_String(L"ZEL-PCOP") : vc_String(L"ZEL-PRED");
    return true;
}

int owu_ConnectionManager::generateReducer(ConnectionChainNode* left, ConnectionChainNode* right,
                                           ConnectionChainNode*& node)
{
    node = nullptr;
    if (!left || !right)
        return 0;
    vc_String code;
    if (!reducerTypeCode(left->jointType2, right->jointType1, code)) {
        if (!symbolMode)
            return 0;
        code = vc_String(L"ZEL-PRED");
    }

    // The catalogue may hold the part either way round; only the second try reports a missing part.
    vc_TokenString first = reducerQuery(right->nominalSize1, left->nominalSize2);
    node = createPartNode(code, first, true, nullptr, true);
    if (!node) {
        vc_TokenString second = reducerQuery(left->nominalSize2, right->nominalSize1);
        node = createPartNode(code, second, true, nullptr, false);
    }
    if (!node)
        return 0;

    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(node->part);
    zel_ConnectionPoint* toLeft = nullptr;
    zel_ConnectionPoint* toRight = nullptr;
    bool fits = false;
    const bool read =
        owner && ow_model::guardAccess(owner, kUnit, __LINE__, [&] {
            vc_Collection<zel_ConnectionPoint> points;
            owner->getConnectionPoints(points);
            zel_ConnectionPoint* c0 = points.count() > 0 && isValid(points.at(0)) ? points.at(0) : nullptr;
            zel_ConnectionPoint* c1 = points.count() > 1 && isValid(points.at(1)) ? points.at(1) : nullptr;
            if (!c0 || !c1)
                return;
            if (endNominalSizesEqual(left->end2, c0)) {
                toLeft = c0;
                toRight = c1;
                fits = true;
            } else if (endNominalSizesEqual(left->end2, c1)) {
                toLeft = c1;
                toRight = c0;
                fits = true;
            }
        });
    if (!read || !toLeft) {
        if (read && !fits) {
            // Neither end of the part has the left end's nominal size: it would join sizes that do not
            // meet. Refused, and the part goes again.
            debugMessage(vc_String(L"size-change part fits neither way: ") + typeOf(node->part) + L" DN " +
                         left->nominalSize2 + L" / " + right->nominalSize1);
            discardPartNode(node);
            return 0;
        }
        // A failure to read the points was reported; the part stays with the run's clean-up.
        delete node;
        node = nullptr;
        return 0;
    }
    setNodeEnd1(node, toLeft);
    setNodeEnd2(node, toRight);
    return 2;
}

bool owu_ConnectionManager::isBranchMarker(zel_XConnectionMarker* marker)
{
    if (!isValid(marker))
        return false;
    bool branch = false;
    ow_model::guardAccess(marker, kUnit, __LINE__, [&] {
        zel_PropertyObject* object = marker->getGraphicObject();
        if (!isValid(object))
            return;
        const vc_String name(marker->name().asWChar());
        if (name == L"3")
            branch = typeIs(object, "ZEL-PTEE") || typeIs(object, "VCS-VATR") || typeIs(object, "VCS-VYTC");
        else if (name == L"1")
            branch = typeIs(object, "ZEL-PSAD");
    });
    return branch;
}
