// owu_ConnectionManager: joint matching. Between the end of one node and the
// facing end of the next it decides what has to go: nothing when the joint
// types join directly, a size-change part when the nominal sizes differ,
// otherwise the parts the joint-type solution table lists, each made into a
// node of its own and joined on both sides by the same rules.

#include "JointSolutionTable.h"
#include "owu_ConnectionManager.h"
#include "owu_JointPartHelpers.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <cstring>
#include <cwchar>

using namespace owu_parts;

namespace {

// A run joins at most this many pairs, the first pair included: a solution list that leads back to the
// pair it came from ends the run here instead of recursing without end.
constexpr int kMaxJoins = 100;

// The pipe line of a part: the first "ZEL-PLIN" among its major objects over COMPOSITE and STRUCTURE.
zel_PropertyObject* pipeLineAbove(zel_PropertyObject* part)
{
    if (!isValid(part))
        return nullptr;
    vc_Collection<zel_PropertyObject> majors;
    part->collectMajorObjectsDeep(majors, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                  zel_TypeNumberList(), 1);
    for (uint32_t i = 0; i < majors.count(); ++i)
        if (zel_PropertyObject* major = majors.at(i); isValid(major) && typeIs(major, "ZEL-PLIN"))
            return major;
    return nullptr;
}

}  // namespace

int owu_ConnectionManager::joinNodes(ConnectionChainNode* left, ConnectionChainNode* right)
{
    if (!left || !right)
        return 0;
    if (++generatedCount > kMaxJoins) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->reportWarning(zel_LangInterface::langStr(vc_String(L"WARNING_MAX_OBJECTS_GENERATED")).asWChar());
        return 0;
    }
    linkNodes(left, right);

    if (!isConnectionPointType(left->end2) || !isConnectionPointType(right->end1)) {
        debugMessage(vc_String(L"Falscher Typ von CP"));
        return 0;
    }

    // An end without nominal size takes the other's, but only where an external connection of a
    // connection-point location meets another location.
    if (!isNominalSizeGiven(left->nominalSize2)) {
        if (!isNominalSizeGiven(right->nominalSize1) || !isExternalLocation(left->end2) || !isLocation(right->end1)) {
            debugMessage(vc_String(L"Falsche DN von CP"));
            return 0;
        }
        left->nominalSize2 = right->nominalSize1;
        if (isUndefined(left->jointType2))
            left->jointType2 = right->jointType1;
    }
    if (!isNominalSizeGiven(right->nominalSize1)) {
        if (!isExternalLocation(right->end1) || !isLocation(left->end2)) {
            debugMessage(vc_String(L"Falsche DN von CP"));
            return 0;
        }
        right->nominalSize1 = left->nominalSize2;
        if (isUndefined(right->jointType1))
            right->jointType1 = left->jointType2;
    }

    if (!(left->nominalSize2 == right->nominalSize1) && left->part != right->part)
        return insertReducer(left, right);
    return generateJointParts(left, right);
}

int owu_ConnectionManager::generateJointParts(ConnectionChainNode* left, ConnectionChainNode* right)
{
    if (!canJoinNodes(left, right))
        return 0;
    if (jointTypesFit(left->jointType2, right->jointType1))
        return 1;

    const vc_TokenString parts = JointSolutionTable::instance().lookup(left->jointType2, right->jointType1);
    ConnectionChainNode* current = left;
    for (int i = 0; i < parts.wordNumber(); ++i) {
        ConnectionChainNode* node = nullptr;
        const int answer = generateJointPart(parts.word(i), current, right, node);
        if (answer == 0)
            return 0;
        if (answer == 2 && node) {
            // The new node stands between current and right from here on, so that the chain holds it
            // (and frees it with the run) whatever the joins below answer.
            linkNodes(current, node);
            linkNodes(node, right);
            if (!joinNodes(current, node) || !joinNodes(node, right))
                return 0;
        }
        // The next part goes after everything inserted so far and before the right node.
        if (right->prev)
            current = right->prev;
    }
    return 1;
}

int owu_ConnectionManager::generateJointPart(const vc_String& typeCode, ConnectionChainNode* left,
                                             ConnectionChainNode* right, ConnectionChainNode*& node)
{
    node = nullptr;
    if (!left || !right || typeCode.isEmpty())
        return 0;
    // Gaskets, welds and bolts have passes of their own after the joining:
    // here they are accepted without a part.
    if (isComponentType(typeCode))
        return acceptJointPart(typeCode, left, right, node);

    if (typeCode == L"ZEL-PFLG" || typeCode == L"ZEL-PBRD" || typeCode == L"ZEL-PBND") {
        zel_PropertyObject* line = pipeLineAbove(left->part);
        if (!line)
            line = pipeLineAbove(right->part);
        vc_String chosen = typeCode;
        if (line) {
            vc_Collection<zel_PropertyObject> specs;
            const zel_TokenString codes(zel_String("ZEL-PSPC"), ";");
            line->collectMajorObjectsBySpec(specs, ow_LinkKind::STRUCTURE, codes, codes);
            for (uint32_t i = 0; i < specs.count(); ++i) {
                zel_PropertyObject* spec = specs.at(i);
                if (!isValid(spec) || !(spec->getPropertyValue(L"PIPE_SPEC") == pipeSpecName))
                    continue;
                pipeSpec = spec;
                const vc_String favourite = spec->getPropertyValue(L"FAVCONNECT");
                if (!favourite.isEmpty()) {
                    switch (favourite.asInt()) {
                    case 1:
                        chosen = vc_String(L"ZEL-PFLG");
                        break;
                    case 2:
                        chosen = vc_String(L"ZEL-PBND");
                        break;
                    case 3:
                        chosen = vc_String(L"ZEL-PBRD");
                        break;
                    default:
                        break;
                    }
                }
                break;
            }
        }
        if (chosen == L"ZEL-PFLG") {
            const int answer = generateFlange(chosen, left, right, node);
            if (answer != 0)
                return answer;
            return generateFlange(vc_String(L"ZEL-PBRD"), left, right, node);
        }
        return generateFlange(chosen, left, right, node);
    }

    if (typeCode == L"ZEL-PCOP" || typeCode == L"ZEL-PNIP" || typeCode == L"ZEL-PCON" || typeCode == L"ZEL-PJNT")
        return generateFitting(typeCode, left, right, node);

    if (typeCode == L"ERROR")
        debugMessage(vc_String(L"Falsche Verbindung"));
    else
        debugMessage(vc_String(L"Falscher Objekttyp"));
    return 0;
}

ConnectionChainNode* owu_ConnectionManager::createPartNode(const vc_String& typeCode, vc_TokenString& query,
                                                           bool withGraphic, const vc_TokenString* alternatives,
                                                           bool quiet)
{
    if (!ow_GlobalContext::instance().objectManager())
        return nullptr;
    zel_PropertyObject* part = cloneFromCatalog(typeCode, query, alternatives, quiet);
    if (!isValid(part))
        return nullptr;
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(part);

    zel_XObjectGraphic* graphic = nullptr;
    if (withGraphic && owner)
        graphic = owner->placeDefaultGraphic();

    if (graphic && !cutAllowed) {
        addUserMessage(noCutMessage(typeCode));
        deletePart(part);
        return nullptr;
    }

    vc_Collection<zel_ConnectionPoint> points;
    if (owner)
        owner->getConnectionPoints(points);
    if (points.count() < 2) {
        if (graphic) {
            debugMessage(vc_String(L"Grafik mit weniger als zwei CM!"));
            deletePart(part);
            return nullptr;
        }
        // The type of a point made here comes from the database's connection-point types.
        if (owner) {
            if (points.count() == 0)
                owner->createConnectionPoint(zel_String("1"), zel_String(""));
            owner->createConnectionPoint(zel_String("2"), zel_String(""));
            points.clear();
            owner->getConnectionPoints(points);
        }
    }
    if (points.count() > 1) {
        generatedParts.append(part);
        return createNode(part, graphic, nullptr, nullptr);
    }
    debugMessage(vc_String(L"Objekt mit weniger als zwei CP!"));
    deletePart(part);
    return nullptr;
}

int owu_ConnectionManager::acceptJointPart(const vc_String&, ConnectionChainNode*, ConnectionChainNode*,
                                           ConnectionChainNode*& node)
{
    node = nullptr;
    return 1;
}

void owu_ConnectionManager::discardPartNode(ConnectionChainNode*& node)
{
    if (!node)
        return;
    if (zel_PropertyObject* part = node->part) {
        generatedParts.remove(part);
        deletePart(part);
    }
    // Take the node out of the chain it may stand in, so that no neighbour points at freed memory.
    if (node->prev && node->prev->next == node)
        node->prev->next = node->next;
    if (node->next && node->next->prev == node)
        node->next->prev = node->prev;
    delete node;
    node = nullptr;
}
