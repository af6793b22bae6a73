// owu_ConnectionManager: parts that sit at a marker of one component rather
// than between two: a coupling at a clamp, press or insert joint and the loose
// flange of a collar. Made near the end of a successful run, placed at the
// marker, connected there and linked to the component.

#include "owu_ConnectionManager.h"
#include "owu_JointPartHelpers.h"

#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

using namespace owu_parts;

namespace {

bool eitherEndIs(const ConnectionChainNode* node, const wchar_t* jointType)
{
    return node->jointType1 == jointType || node->jointType2 == jointType;
}

// The name of the node's marker that gets a coupling or loose flange; empty when the node gets none.
vc_String triggerMarkerName(ConnectionChainNode* node)
{
    if (typeIs(node->part, "ZEL-PBRD") || typeIs(node->part, "ZEL-PBND"))
        return vc_String(L"3");
    zel_ConnectionPoint* end = node->end1 ? node->end1 : node->end2;
    const vc_String endName = isValid(end) ? vc_String(end->name().asWChar()) : vc_String();
    for (const wchar_t* jointType : {L"CLP", L"IF", L"IM"})
        if (eitherEndIs(node, jointType))
            return endName + L"_" + jointType;
    return vc_String();
}

bool hasSubObjectOfType(zel_PropertyObject* object, int linkKinds, const char* type)
{
    vc_Collection<zel_PropertyObject> subs;
    const zel_TokenString codes(zel_String(type), ";");
    object->collectSubObjectsBySpec(subs, linkKinds, codes, codes);
    for (uint32_t i = 0; i < subs.count(); ++i)
        if (isValid(subs.at(i)))
            return true;
    return false;
}

bool isComponentOfAssembly(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> majors;
    const zel_TokenString codes(zel_String("ZEL-PFIT;ZEL-MWAY"), ";");
    object->collectMajorObjectsBySpec(majors, ow_LinkKind::COMPOSITE, codes, codes);
    for (uint32_t i = 0; i < majors.count(); ++i)
        if (zel_PropertyObject* major = majors.at(i);
            isValid(major) && (typeIs(major, "ZEL-PFIT") || typeIs(major, "ZEL-MWAY")))
            return true;
    return false;
}

}  // namespace

zel_XConnectionMarker* owu_ConnectionManager::findConnectionMarker(zel_XObjectGraphic* graphic, const vc_String& name)
{
    if (!isValid(graphic))
        return nullptr;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (uint32_t i = 0; i < markers.count(); ++i)
        if (zel_XConnectionMarker* marker = markers.at(i);
            isValid(marker) && vc_String(marker->name().asWChar()) == name)
            return marker;
    return nullptr;
}

int owu_ConnectionManager::generateCouplings()
{
    for (ConnectionChainNode* node = pStartCPX; node; node = node->next) {
        if (!isValid(node->part) || !isValid(node->graphic))
            continue;
        ow_model::guardAccess(node->part, kUnit, __LINE__, [&] {
            const vc_String markerName = triggerMarkerName(node);
            if (markerName.isEmpty())
                return;
            zel_XConnectionMarker* marker = findConnectionMarker(node->graphic, markerName);
            // A marker connected already has its part (a second pass adds nothing).
            if (!marker || marker->getIndependentMarkerCount() > 0)
                return;
            if (isComponentOfAssembly(node->part))
                return;
            zel_XObjectGraphic* graphic = nullptr;
            if (generateCouplingForNode(node, graphic) == 0 || !isValid(graphic))
                return;
            vc_Collection<zel_XConnectionMarker> markers;
            graphic->getConnectionMarkers(markers);
            if (markers.count() != 1 || !isValid(markers.at(0)))
                return;
            zel_XConnectionMarker* placed = markers.at(0);
            joinGraphicAtMarker(placed, marker);
            connectMarkerPair(marker, placed, true);
            if (zel_ObjectWithGraphic* part = graphic->graphicObject(); isValid(part))
                node->part->addSubObject(part, ow_LinkKind::COMPOSITE);
        });
    }
    insertLooseFlanges(pStartCPX);
    return 1;
}

int owu_ConnectionManager::generateCouplingForNode(ConnectionChainNode* node, zel_XObjectGraphic*& graphic)
{
    graphic = nullptr;
    if (!node)
        return 0;

    // The matched joint type and the side whose size counts: the first three are looked for at end 1
    // first, the insert joints at end 2 first.
    vc_String jointType;
    bool sideIsEnd1 = false;
    for (const wchar_t* code : {L"CLP", L"MP", L"LN"})
        if (eitherEndIs(node, code)) {
            jointType = vc_String(code);
            sideIsEnd1 = node->jointType1 == code;
            break;
        }
    if (jointType.isEmpty())
        for (const wchar_t* code : {L"IM", L"IF"})
            if (eitherEndIs(node, code)) {
                jointType = vc_String(code);
                sideIsEnd1 = !(node->jointType2 == code);
                break;
            }
    const bool coupling = !jointType.isEmpty();
    const vc_String code = coupling ? vc_String(L"QBR-COUP") : vc_String(L"ZEL-PFLG");
    const vc_String& nominalSize = sideIsEnd1 ? node->nominalSize1 : node->nominalSize2;

    vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
    addCriterion(query, vc_String(L"DN"), vc_String(L"="), nominalSize);
    const vc_String rating = node->end2 ? getEndPressureRating(node->end2) : vc_String();
    if (!isUndefined(rating))
        addCriterion(query, vc_String(L"PNFLANGE1"), vc_String(L"="), rating);
    addCriterion(query, vc_String(L"JOINTYPE1"), coupling ? vc_String(L"=") : vc_String(L"<>"), jointType);
    addCriterion(query, vc_String(L"PNFLANGE2"), vc_String(L"="), vc_String());
    addCriterion(query, vc_String(L"JOINTYPE2"), vc_String(L"="), vc_String());
    if (!(jointType == L"CLP" || jointType == L"MP" || jointType == L"LN"))
        addCriterion(query, vc_String(L"TYPECLASS"), vc_String(L"="), vc_String(L"3"));

    if (coupling && isValid(node->part) && hasSubObjectOfType(node->part, ow_LinkKind::STRUCTURE, "QBR-COUP"))
        return 0;

    zel_XObjectGraphic* made = createCouplingPart(code, query);
    if (!made)
        return 0;

    if (coupling) {
        // The coupling also belongs to the next node on that side that has the same joint type at its end 1.
        zel_ObjectWithGraphic* part = made->graphicObject();
        for (ConnectionChainNode* other = sideIsEnd1 ? node->prev : node->next; other;
             other = sideIsEnd1 ? other->prev : other->next)
            if (other->jointType1 == jointType) {
                if (isValid(part) && isValid(other->part))
                    other->part->addSubObject(part, ow_LinkKind::STRUCTURE);
                break;
            }
    }
    graphic = made;
    return 2;
}

zel_XObjectGraphic* owu_ConnectionManager::createCouplingPart(const vc_String& typeCode, vc_TokenString& query)
{
    if (!ow_GlobalContext::instance().objectManager())
        return nullptr;
    zel_PropertyObject* part = cloneFromCatalog(typeCode, query, nullptr, false);
    if (!isValid(part))
        return nullptr;
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(part);
    zel_XObjectGraphic* graphic = owner ? owner->placeDefaultGraphic() : nullptr;
    // Couplings may always be placed; a loose flange only where cutting is allowed.
    if (graphic && !cutAllowed && !(typeCode == L"QBR-COUP")) {
        addUserMessage(noCutMessage(typeCode));
        deletePart(part);
        return nullptr;
    }
    generatedParts.append(part);
    return graphic;
}
