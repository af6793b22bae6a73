// Through bolts: an object clamped between two flanges (a wafer-type valve and the like) whose catalogue data
// carry a through-bolt count gets one bolt object ("THROUGH" = "YES") for all its through-bolts, sized over
// the object, the thin parts on both sides and the holes of the two flanges reached.

#include "owu_BoltRules.h"
#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "ConnectionPointUtil.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_TokenString.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XCadObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <unordered_set>

namespace {

using owu_piping::host;
using owu_piping::kReportMode;
using owu_piping::kUnit;
using owu_piping::language;
using owu_piping::showMessage;

using owu_bolts::CatalogValue;
using owu_bolts::readValue;
using owu_bolts::resolvedBoltKind;

// Fewer graphics than this are widened by their neighbours; more than kProgressAbove show progress.
constexpr uint32_t kWidenBelow = 10;
constexpr uint32_t kProgressAbove = 20;

zel_XObjectGraphic* asGraphic(zel_XCadObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer(), 1)
               ? static_cast<zel_XObjectGraphic*>(object)
               : nullptr;
}

void collectThroughBolts(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& bolts)
{
    if (!isValid(object))
        return;
    vc_Collection<zel_PropertyObject> subs;
    ow_model::guardAccess(
        object, kUnit, __LINE__,
        [&] {
            object->collectSubObjectsBySpec(subs, ow_LinkKind::COMPOSITE, zel_TokenString("ZEL-PSCR", ","),
                                            zel_TokenString());
        },
        kReportMode);
    for (uint32_t i = 0; i < subs.count(); ++i)
        if (zel_PropertyObject* bolt = subs.at(i); isValid(bolt) && readValue(bolt, L"THROUGH").text == L"YES")
            bolts.appendIfAbsent(bolt);
}

}  // namespace

int owu_ConnectionManager::generateThroughBolts(vc_Collection<zel_XCadObject>& graphics, int force)
{
    // The connection update that a run's line-end moves bring about must not size bolts with the run's
    // members half set.
    if (runActive())
        return 0;
    if (!settingsRead && !readSettings())
        return 0;
    if (!force && !(screwCheck && connectionCheck))
        return 1;

    vc_Collection<zel_XObjectGraphic> list;
    for (uint32_t i = 0; i < graphics.count(); ++i)
        if (zel_XCadObject* object = graphics.at(i); isValid(object))
            if (zel_XObjectGraphic* graphic = asGraphic(object))
                list.append(graphic);

    // A few graphics bring their neighbours: a bolt may belong to the object next to the one that changed.
    const uint32_t given = list.count();
    if (given > 0 && list.count() < kWidenBelow) {
        ConnectionPointUtil& utility = ConnectionPointUtil::instance();
        for (uint32_t i = 0; i < given; ++i)
            utility.collectMarkerConnectedGraphics(list.at(i), list);
        if (list.count() < kWidenBelow) {
            const uint32_t widened = list.count();
            for (uint32_t i = given - 1; i < widened; ++i)
                utility.collectMarkerConnectedGraphics(list.at(i), list);
        }
    }

    zel_XCadEvent* cad = host();
    const uint32_t count = list.count();
    const bool progress = cad && count > kProgressAbove;
    if (progress)
        cad->progressStart(language(L"INFO_THROUGH_SCREW_PROGRESS"), 0, 100);
    for (uint32_t i = 0; i < count; ++i) {
        if (progress)
            cad->progressSet(static_cast<int>(static_cast<double>(i) / count * 100));
        generateThroughBoltAt(list.at(i), false);
    }
    if (progress)
        cad->progressEnd();
    return 1;
}

int owu_ConnectionManager::generateThroughBoltAt(zel_XObjectGraphic* graphic, bool force)
{
    if (runActive())
        return 0;
    if (!settingsRead && !readSettings())
        return 0;
    if (!force && !(screwCheck && connectionCheck))
        return 1;
    if (!isValid(graphic))
        return 0;
    try {
        vc_Collection<zel_XConnectionMarker> markers;
        graphic->getConnectionMarkers(markers);
        zel_ObjectWithGraphic* object = graphic->graphicObject();
        if (markers.count() <= 1 || !isValid(object))
            return 0;
        const int count = throughBoltCount(object);
        if (count < 1)
            return 1;

        zel_XConnectionMarker* marker1 = nullptr;
        zel_XConnectionMarker* marker2 = nullptr;
        for (uint32_t i = 0; i < markers.count(); ++i) {
            zel_XConnectionMarker* marker = markers.at(i);
            if (!isValid(marker))
                continue;
            ow_model::guardAccess(
                marker, kUnit, __LINE__,
                [&] {
                    const vc_String name(marker->name().asWChar());
                    if (name == L"1")
                        marker1 = marker;
                    else if (name == L"2")
                        marker2 = marker;
                },
                kReportMode);
        }
        zel_ConnectionPoint* point1 = marker1 ? marker1->getConnectionPoint() : nullptr;
        zel_ConnectionPoint* point2 = marker2 ? marker2->getConnectionPoint() : nullptr;
        if (!isValid(point1) || !isValid(point2))
            return 0;

        findPipeSpec(point1, point2);
        if (pipeSpecName.isEmpty()) {
            showMessage(L"E2400_NO_CATALOG", nullptr);
            return 0;
        }
        const CatalogValue typeValue = readValue(object, L"SCREW_TYPE");
        if (!typeValue.present || isUndefined(typeValue.text)) {
            showMessage(L"W2400_NO_SCREW_TYPE", object);
            return 0;
        }
        const vc_String type = typeValue.text;
        const CatalogValue kindValue = readValue(object, L"SCREW_TYPE_DEF");
        const vc_String kind = kindValue.given() ? resolvedBoltKind(kindValue.text) : vc_String();

        ConnectionChainNode* chain1 = buildThroughChain(marker1);
        if (!chain1)
            return 0;
        ConnectionChainNode* chain2 = buildThroughChain(marker2);
        if (!chain2) {
            deleteChain(chain1);
            return 0;
        }
        zel_PropertyObject* bolt = findOrCreateThroughBolt(object, chain1, chain2, type, kind);
        if (!bolt) {
            deleteChain(chain1);
            deleteChain(chain2);
            showMessage(L"E2402_CREATEERROR_SCREW", object);
            return 0;
        }
        if (boltDoneObjects.indexOf(bolt) >= 0) {
            deleteChain(chain1);
            deleteChain(chain2);
            return 1;
        }
        boltDoneObjects.append(bolt);

        const bool insulation = readValue(object, L"INSU_REQ").asInt() > 0;
        const double clamp = partClampThickness(object) + throughChainHoleDepth(chain1) + throughChainHoleDepth(chain2);
        computeScrewLength(bolt, count, nullptr, 0, clamp, 0, kind, false, insulation);
        deleteChain(chain1);
        deleteChain(chain2);

        if (zel_XCadEvent* cad = host())
            if (zel_OwnedProperty length{bolt, zel_UcString(L"SCREW_LENGTH")}) {
                zel_UcString text = language(L"I2403_THROUGHSCREW");
                text += zel_UcString(L" ");
                text += zel_UcString(type.asWChar());
                text += zel_UcString(L"x");
                text += length->displayText();
                length.reset();
                cad->showInfo(text, bolt);
            }
        return 1;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return 0;
}

zel_PropertyObject* owu_ConnectionManager::findOrCreateThroughBolt(zel_PropertyObject* object,
                                                                   ConnectionChainNode* chain1,
                                                                   ConnectionChainNode* chain2, const vc_String& type,
                                                                   const vc_String& kind)
{
    if (!isValid(object) || type.isEmpty())
        return nullptr;
    vc_Collection<zel_PropertyObject> bolts;
    collectThroughBolts(object, bolts);
    for (ConnectionChainNode* chain : {chain1, chain2})
        for (ConnectionChainNode* node = chain; node; node = node->next) {
            collectThroughBolts(node->part, bolts);
            if (node->next == chain)
                break;
        }
    zel_PropertyObject* bolt = bolts.count() > 0 ? reuseBolt(bolts, type, kind) : nullptr;
    if (bolt)
        return bolt;

    vc_TokenString query(vc_String(L"0"), vc_String(L";"));
    query.addWord(vc_String(L"1"));
    addCriterion(query, vc_String(L"SCREW_TYPE"), vc_String(L"="), type);
    if (!kind.isEmpty())
        addCriterion(query, vc_String(L"SCREW_TYPE_DEF"), vc_String(L"="), kind);
    bolt = cloneFromCatalog(vc_String(L"ZEL-PSCR"), query, nullptr, false);
    if (!isValid(bolt))
        return nullptr;
    ow_model::guardAccess(
        object, kUnit, __LINE__, [&] { object->addSubObject(bolt, ow_LinkKind::COMPOSITE); }, kReportMode);
    if (!bolt->setPropertyValue(vc_String(L"THROUGH"), L"YES"))
        bolt->setPropertyText(vc_String(L"THROUGH"), vc_String(L"YES"), false);
    bolt->setPropertyValue(vc_String(L"CONNECTED_TO"), L"1");
    return bolt;
}

double owu_ConnectionManager::throughChainHoleDepth(ConnectionChainNode* chain)
{
    if (!chain)
        return 0;
    double depth = 0;
    ConnectionChainNode* node = chain;
    while (node->next && node->next != chain) {
        depth += partClampThickness(node->part);
        node = node->next;
    }
    if (isValid(node->end1))
        depth += endDoubleProperty(node->end1, vc_String(L"HOLE_DEPTH"));
    return depth;
}

ConnectionChainNode* owu_ConnectionManager::buildThroughChain(zel_XConnectionMarker* marker)
{
    if (!isValid(marker))
        return nullptr;
    zel_ConnectionPoint* start = marker->getConnectionPoint();
    if (!isValid(start))
        return nullptr;
    ConnectionChainNode* first = nextChainNode(marker);
    ConnectionChainNode* current = first;
    // Parts already in the chain: parts that are connected in a ring would otherwise be walked for ever.
    std::unordered_set<zel_PropertyObject*> seen;
    while (current && isThroughPassable(current->part)) {
        seen.insert(current->part);
        ConnectionChainNode* next = nextChainNode(current->marker2);
        if (next && seen.count(next->part)) {
            delete next;
            next = nullptr;
        }
        if (next)
            linkNodes(current, next);
        current = next;
    }
    if (!current) {
        deleteChain(first);
        return nullptr;
    }
    insertPartsBetweenNodes(first, vc_String(L"ZEL-PGSK"));
    ConnectionChainNode* gasketsFirst = nullptr;
    ConnectionChainNode* gasketsLast = nullptr;
    chainPartsBetweenPoints(start, first->end1, vc_String(L"ZEL-PGSK"), gasketsFirst, gasketsLast);
    if (gasketsFirst && gasketsLast) {
        linkNodes(gasketsLast, first);
        first = gasketsFirst;
    }
    return first;
}

bool owu_ConnectionManager::isThroughPassable(zel_PropertyObject* part)
{
    if (!isValid(part))
        return false;
    if (part->type() == "ZEL-PGSK" || part->type() == "ZEL-PWLD")
        return true;
    CatalogValue count = readValue(part, L"SCREW_TROUGH");
    if (!count.present)
        count = readValue(part, L"SCREW_THROUGH");
    if (count.present)
        return count.asInt() > 0;
    return isCollarWithLooseFlange(part);
}
