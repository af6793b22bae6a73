// Flange bolts: the bolt set of the first bolted joint of a run's chain (the facing bolted ends, the bolt
// count, bolts into tapped holes, reuse or catalogue clone of the bolt object, its owner and connection, the
// clamp length), and the small helpers bolt generation shares: values at a connection point, the clamp
// thickness of a part, the through-bolt count, reusing a bolt and attaching a part at a connection point.

#include "owu_BoltRules.h"
#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_TokenString.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <algorithm>

namespace {

using owu_piping::host;
using owu_piping::isOneOf;
using owu_piping::kReportMode;
using owu_piping::kUnit;
using owu_piping::language;
using owu_piping::showMessage;

using owu_bolts::BoltMode;
using owu_bolts::CatalogValue;
using owu_bolts::readValue;
using owu_bolts::resolvedBoltKind;
using owu_bolts::TappedSide;

bool isOfType(zel_PropertyObject* object, const char* type)
{
    return object && object->type() == type;
}

// The pipe lines the part belongs to.
bool inPipeLine(zel_PropertyObject* part)
{
    vc_Collection<zel_PropertyObject> lines;
    // Structure majors are filtered by the second list: a drawn part's drawing is no pipe line.
    const zel_TokenString codes("ZEL-PLIN", ",");
    part->collectMajorObjectsBySpec(lines, ow_LinkKind::STRUCTURE, codes, codes);
    for (uint32_t i = 0; i < lines.count(); ++i)
        if (isValid(lines.at(i)))
            return true;
    return false;
}

// "<text of key> <type>x<length>" for a bolt that has a length.
void showBoltInfo(const wchar_t* key, const vc_String& type, zel_PropertyObject* bolt)
{
    zel_XCadEvent* cad = host();
    if (!cad || !isValid(bolt))
        return;
    zel_OwnedProperty length(bolt, zel_UcString(L"SCREW_LENGTH"));
    if (!length)
        return;
    zel_UcString text = language(key);
    text += zel_UcString(L" ");
    text += zel_UcString(type.asWChar());
    text += zel_UcString(L"x");
    text += length->displayText();
    length.reset();
    cad->showInfo(text, bolt);
}

// A part made by this operation (a clone or copy that nothing held before) goes at once.
void deleteNewPart(zel_PropertyObject* part)
{
    if (isValid(part))
        zel_ObjectDeleter(true).deleteObject(part, 0, false, false, false);
}

}  // namespace

// --- the rules ------------------------------------------------------------------------------------------

// The bolt kind a joint or object asks for: "PRJ" stands for the current project's kind, and for no kind
// when the project gives none.
vc_String owu_bolts::resolvedBoltKind(const vc_String& kind)
{
    if (kind != L"PRJ")
        return kind;
    const CatalogValue project = readValue(ow_GlobalContext::instance().currentProject(), L"SCREW_TYPE_DEF");
    return project.given() ? project.text : vc_String();
}

owu_bolts::BoltMode owu_bolts::boltModeOf(const vc_String& p, const vc_String& q)
{
    const auto flanged = {L"FLT", L"FLLT", L"IFL"};
    const auto collar = {L"BND", L"NCK"};
    if ((p == q && isOneOf(p, flanged)) || (isOneOf(p, collar) && isOneOf(q, flanged)) ||
        (isOneOf(p, flanged) && isOneOf(q, collar)))
        return BoltMode::Through;
    const auto tappable = {L"IFL", L"FLT", L"BND", L"NCK"};
    if ((p == L"FLB" && isOneOf(q, tappable)) || (q == L"FLB" && isOneOf(p, tappable)))
        return BoltMode::Blind;
    return BoltMode::None;
}

bool owu_bolts::findBoltedPair(owu_ConnectionManager& manager, ConnectionChainNode* start, ConnectionChainNode*& p,
                               ConnectionChainNode*& q)
{
    p = nullptr;
    q = nullptr;
    // The chain may come back to its start; a node seen again ends the walk.
    for (ConnectionChainNode* node = start; node; node = node->next) {
        if (!p) {
            if (isBoltedEnd(node->jointType2, [&] { return manager.endIntProperty(node->end2, L"SCREW_NUM"); }))
                p = node;
        } else if (isBoltedEnd(node->jointType1, [&] { return manager.endIntProperty(node->end1, L"SCREW_NUM"); })) {
            q = node;
            return true;
        }
        if (node->next == start)
            break;
    }
    return false;
}

owu_bolts::ClampLengths owu_bolts::clampLengths(BoltMode mode, const JointDepths& d, const vc_String& pJointType,
                                                const vc_String& qJointType, bool withTappedBolts)
{
    ClampLengths clamp;
    double holeP = d.holeP;
    double holeQ = d.holeQ;
    if (mode == BoltMode::Blind && !withTappedBolts) {
        if (holeP == 0 && pJointType == L"FLB" && d.tapped != TappedSide::P)
            holeP = d.tappedP;
        else if (holeQ == 0 && qJointType == L"FLB" && d.tapped != TappedSide::Q)
            holeQ = d.tappedQ;
    }
    clamp.first = d.between + holeP + holeQ;
    const double tapped = d.tapped == TappedSide::P ? d.tappedP : d.tapped == TappedSide::Q ? d.tappedQ : 0.0;
    clamp.second = d.between + tapped + (d.tapped == TappedSide::P ? holeQ : holeP);
    return clamp;
}

// --- values at connection points and of parts --------------------------------------------------------------

namespace {

// The value text of the point's end property; empty when the point has no
// such property or its value is empty.
vc_String endValueText(owu_ConnectionManager& manager, zel_ConnectionPoint* point, const vc_String& baseName)
{
    if (!isValid(point))
        return vc_String();
    zel_Property* property = manager.getEndProperty(point, baseName);
    if (!property)
        return vc_String();
    const vc_String text = property->isEmpty() ? vc_String() : vc_String(property->value().asWChar());
    point->deleteProperty(property);
    return text;
}

}  // namespace

int owu_ConnectionManager::endIntProperty(zel_ConnectionPoint* point, const vc_String& baseName)
{
    const vc_String text = endValueText(*this, point, baseName);
    return text.isEmpty() ? 0 : text.asInt();
}

double owu_ConnectionManager::endDoubleProperty(zel_ConnectionPoint* point, const vc_String& baseName)
{
    const vc_String text = endValueText(*this, point, baseName);
    return text.isEmpty() ? 0.0 : text.asDouble();
}

int owu_ConnectionManager::throughBoltCount(zel_PropertyObject* object)
{
    if (!isValid(object))
        return 0;
    CatalogValue count = readValue(object, L"SCREW_TROUGH");
    if (!count.present)
        count = readValue(object, L"SCREW_THROUGH");
    return count.asInt();
}

double owu_ConnectionManager::partClampThickness(zel_PropertyObject* part)
{
    if (!isValid(part))
        return 0;
    const wchar_t* name = L"LENGTH";
    if (isOfType(part, "ZEL-PGSK"))
        name = L"THICKNESS";
    else if (isOfType(part, "ZEL-PBRD") || isOfType(part, "ZEL-PBND"))
        name = L"FLG_DISTANCE";
    const CatalogValue thickness = readValue(part, name);
    if (!thickness.given()) {
        showMessage(L"CATALOGOBJECT_NO_LENGTH", part);
        return 0;
    }
    return thickness.asDouble();
}

// --- bolt objects ---------------------------------------------------------------------------------------------

zel_PropertyObject* owu_ConnectionManager::reuseBolt(vc_Collection<zel_PropertyObject>& bolts, const vc_String& type,
                                                     const vc_String& kind)
{
    zel_PropertyObject* kept = nullptr;
    for (uint32_t i = 0; i < bolts.count(); ++i) {
        zel_PropertyObject* bolt = bolts.at(i);
        if (!isValid(bolt))
            continue;
        if (!kept)
            kept = bolt;
        else if (bolt != kept)
            deleteExistingObject(bolt);
    }
    bolts.clear();
    if (!kept)
        return nullptr;
    const CatalogValue keptType = readValue(kept, L"SCREW_TYPE");
    const CatalogValue keptKind = readValue(kept, L"SCREW_TYPE_DEF");
    if ((!type.isEmpty() && keptType.present && keptType.text != type) ||
        (!kind.isEmpty() && keptKind.present && keptKind.text != kind)) {
        deleteExistingObject(kept);
        return nullptr;
    }
    return kept;
}

int owu_ConnectionManager::attachToConnectionPoint(zel_PropertyObject* part, zel_ConnectionPoint* point)
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(part);
    if (!isValid(owner) || !isValid(point))
        return 0;
    int result = 0;
    ow_model::guardAccess(
        owner, kUnit, __LINE__,
        [&] {
            vc_Collection<zel_ConnectionPoint> points;
            owner->getConnectionPoints(points);
            if (points.count() == 0) {
                owner->createConnectionPoint(zel_String("1"), zel_String(""));
                owner->getConnectionPoints(points);
            }
            zel_ConnectionPoint* own = points.count() > 0 ? points.at(0) : nullptr;
            if (!isValid(own))
                return;
            own->connect(point);
            owner->setPropertyValue(vc_String(L"CONNECTED_TO"), point->name().asWChar());
            result = 1;
        },
        kReportMode);
    return result;
}

int owu_ConnectionManager::attachNodePart(ConnectionChainNode* owner, ConnectionChainNode* partNode)
{
    if (!owner || !partNode || !isValid(owner->part) || !isValid(partNode->part))
        return 0;
    if (partNode == pStartCPX || partNode == pEndCPX)
        return 1;
    bool linked = ow_model::guardAccess(
        owner->part, kUnit, __LINE__, [&] { owner->part->addSubObject(partNode->part, ow_LinkKind::COMPOSITE); },
        kReportMode);
    if (!linked)
        return 0;
    if (partNode == owner->next)
        return attachToConnectionPoint(partNode->part, owner->end2);
    if (partNode == owner->prev)
        return attachToConnectionPoint(partNode->part, owner->end1);
    return 0;
}

// --- the bolts of a flanged joint ------------------------------------------------------------------------------

namespace {

// The clamp depths of the joint: the holes and tapped holes of the two ends, and the parts held between them.
owu_bolts::JointDepths flangeJointDepths(owu_ConnectionManager& manager, ConnectionChainNode* p, ConnectionChainNode* q,
                                         TappedSide tapped)
{
    owu_bolts::JointDepths depths;
    depths.holeP = manager.endDoubleProperty(p->end2, L"HOLE_DEPTH");
    depths.holeQ = manager.endDoubleProperty(q->end1, L"HOLE_DEPTH");
    depths.tappedP = manager.endDoubleProperty(p->end2, L"BHOLE_DEPTH");
    depths.tappedQ = manager.endDoubleProperty(q->end1, L"BHOLE_DEPTH");
    depths.tapped = tapped;
    for (ConnectionChainNode* node = p->next; node && node != q; node = node->next)
        depths.between += manager.partClampThickness(node->part);
    return depths;
}

}  // namespace

int owu_ConnectionManager::generateFlangeBolts()
{
    if (!screwCheck)
        return 1;
    if (pipeSpecName.isEmpty()) {
        showMessage(L"E2400_NO_CATALOG", nullptr);
        return 0;
    }
    try {
        ConnectionChainNode* p = nullptr;
        ConnectionChainNode* q = nullptr;
        if (!owu_bolts::findBoltedPair(*this, pStartCPX, p, q))
            return 1;
        if (!isValid(p->end2) || !isValid(q->end1) || !isValid(p->part) || !isValid(q->part))
            return 0;
        const vc_String& pType = p->jointType2;
        const vc_String& qType = q->jointType1;
        if (pType == L"FLB" && qType == L"FLB") {
            showMessage(L"E2401_BOTH_SIDES_BLIND_HOLES", p->part);
            return 0;
        }

        // How many bolts: as many as the end with fewer holes takes. Without holes the part's own
        // through-bolts hold the joint (made by the through-bolt generation); here only the bolts into
        // tapped holes are added then.
        const int n = std::min(endIntProperty(p->end2, L"SCREW_NUM"), endIntProperty(q->end1, L"SCREW_NUM"));
        const bool throughOnly = n < 1;
        if (throughOnly && throughBoltCount(p->part) < 1)
            return 1;
        TappedSide tapped = TappedSide::None;
        int bh = endIntProperty(p->end2, L"BHOLE_QUANTITY");
        if (bh > 0) {
            tapped = TappedSide::P;
        } else {
            bh = endIntProperty(q->end1, L"BHOLE_QUANTITY");
            if (bh > 0)
                tapped = TappedSide::Q;
        }
        if (throughOnly && bh < 1)
            return 1;

        vc_String type;
        vc_String kind;
        readBoltType(p, type, kind);
        bool boltIsNew = false;
        zel_PropertyObject* bolt = findOrCloneBolt(p, q, type, kind, boltIsNew);
        if (!bolt)
            return 0;
        if (boltDoneObjects.indexOf(bolt) >= 0)
            return 1;
        boltDoneObjects.append(bolt);

        // The bolts into tapped holes are a bolt object of their own.
        zel_PropertyObject* tappedBolt = nullptr;
        bool tappedBoltIsCopy = false;
        if (throughOnly) {
            tappedBolt = bolt;
            bolt = nullptr;
        } else if (bh > 0) {
            const zel_PersistentObject* source = bolt;
            tappedBolt = dynamic_cast<zel_PropertyObject*>(source->copyPersistent());
            tappedBoltIsCopy = tappedBolt != nullptr;
        }
        hangFlangeBolts(p, q, bolt, tappedBolt);

        const owu_bolts::JointDepths depths = flangeJointDepths(*this, p, q, tapped);
        const BoltMode mode = owu_bolts::boltModeOf(pType, qType);
        if (mode == BoltMode::None)
            return 0;
        if (mode == BoltMode::Blind && tappedBolt) {
            showMessage(L"W_2401_BOTH_SIDES_BLIND_HOLES", p->part);
            boltDoneObjects.remove(tappedBolt);
            if (tappedBoltIsCopy || boltIsNew)
                deleteNewPart(tappedBolt);
            else
                deleteExistingObject(tappedBolt);
            tappedBolt = nullptr;
        }
        const owu_bolts::ClampLengths clamp =
            owu_bolts::clampLengths(mode, depths, pType, qType, tappedBolt != nullptr);

        const CatalogValue insulationP = readValue(p->part, L"INSU_REQ");
        const CatalogValue insulationQ = readValue(q->part, L"INSU_REQ");
        const bool insulation = insulationP.asInt() > 0 || insulationQ.asInt() > 0;

        if (mode == BoltMode::Blind)
            computeScrewLength(bolt, n, nullptr, 0, clamp.first, 0, kind, true, insulation);
        else
            computeScrewLength(bolt, n - bh, tappedBolt, bh, clamp.first, clamp.second, kind, false, insulation);

        if (bolt)
            showBoltInfo(boltIsNew ? L"I2400_NEWSCREW" : L"I2401_EXISTINGSSCREW", type, bolt);
        if (tappedBolt)
            showBoltInfo(L"I2402_NEWBHSCREW", type, tappedBolt);
        return 1;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return 0;
}

// The bolt type ("SCREW_TYPE", warned about and left empty when undefined) and the bolt kind
// ("SCREW_TYPE_DEF", resolved) of P's end.
void owu_ConnectionManager::readBoltType(ConnectionChainNode* p, vc_String& type, vc_String& kind)
{
    if (zel_Property* value = getEndProperty(p->end2, L"SCREW_TYPE")) {
        type = vc_String(value->value().asWChar());
        p->end2->deleteProperty(value);
    }
    if (isUndefined(type)) {
        if (zel_XCadEvent* cad = host())
            cad->showWarning(zel_UcString(L"W2400_NO_SCREW_TYPE"), p->part);
        type = vc_String();
    }
    if (zel_Property* value = getEndProperty(p->end2, L"SCREW_TYPE_DEF")) {
        const vc_String text(value->value().asWChar());
        if (!text.isEmpty() && !value->isEmpty())
            kind = resolvedBoltKind(text);
        p->end2->deleteProperty(value);
    }
}

// The bolt of the joint: one of the type and kind found between the two nodes, else a clone of the catalogue's
// (isNew). Null, after a message, when none can be made.
zel_PropertyObject* owu_ConnectionManager::findOrCloneBolt(ConnectionChainNode* p, ConnectionChainNode* q,
                                                           const vc_String& type, const vc_String& kind, bool& isNew)
{
    vc_Collection<zel_PropertyObject> candidates;
    partsBetweenNodes(p, q, vc_String(L"ZEL-PSCR"), candidates);
    zel_PropertyObject* bolt = reuseBolt(candidates, type, kind);
    isNew = bolt == nullptr;
    if (bolt)
        return bolt;
    vc_TokenString query(vc_String(L"0"), vc_String(L";"));
    query.addWord(vc_String(L"1"));
    if (!type.isEmpty())
        addCriterion(query, vc_String(L"SCREW_TYPE"), vc_String(L"="), type);
    if (!kind.isEmpty())
        addCriterion(query, vc_String(L"SCREW_TYPE_DEF"), vc_String(L"="), kind);
    bolt = cloneFromCatalog(vc_String(L"ZEL-PSCR"), query, nullptr, false);
    if (!isValid(bolt)) {
        showMessage(L"E2402_CREATEERROR_SCREW", nullptr);
        return nullptr;
    }
    return bolt;
}

// The bolts hang under the flange side unless only the other side is in a pipe line (or, with bolts to flanges,
// both are and P's part is no flange, stub end or collar), and at that side's end.
void owu_ConnectionManager::hangFlangeBolts(ConnectionChainNode* p, ConnectionChainNode* q, zel_PropertyObject* bolt,
                                            zel_PropertyObject* tappedBolt)
{
    const bool pInLine = inPipeLine(p->part);
    const bool qInLine = inPipeLine(q->part);
    bool qSide = !pInLine && qInLine;
    if (screwToFlange && pInLine && qInLine && !isOfType(p->part, "ZEL-PFLG") && !isOfType(p->part, "ZEL-PBND") &&
        !isOfType(p->part, "ZEL-PBRD"))
        qSide = true;
    zel_PropertyObject* owner = qSide ? q->part : p->part;
    zel_ConnectionPoint* at = qSide ? q->end1 : p->end2;
    for (zel_PropertyObject* each : {bolt, tappedBolt}) {
        if (!each)
            continue;
        ow_model::guardAccess(
            owner, kUnit, __LINE__, [&] { owner->addSubObject(each, ow_LinkKind::COMPOSITE); }, kReportMode);
        attachToConnectionPoint(each, at);
    }
}
