// The connection-point utility's update of changed graphics: its deferral
// queue, the filter of the graphics that take part, the structure step, the
// zero-length lines, the joint parts at meeting markers and the splitting of
// lines by an allowed length.

#include "ConnectionPointUtil.h"
#include "owu_ConnectionSupport.h"

#include "CadEntityInterface.h"
#include "ConnectUtil.h"
#include "FlowDirectionUtil.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_CrossRefIndex.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "owu_Connection.h"
#include "owu_ConnectionManager.h"
#include "vc_SaveRestore.h"
#include "vskr_XRefData.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <unordered_set>

namespace {

using owu_connections::hostAttached;
using owu_connections::kReportMode;
using owu_connections::kTolerance;
using owu_connmgr::kUnit;

// The report mode of the error-report convention of the connection utilities.
// Below this a connection line counts as of no length, and two points as one.
// Updates held while one runs are run after it; an update that keeps asking for further ones is cut off after
// this many rounds, and what it asked for last stays queued for the next update.
constexpr int kHeldRounds = 8;

// An object graphic (connection lines and other subclasses included).
zel_XObjectGraphic* asGraphic(zel_XCadObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer(), 1)
               ? static_cast<zel_XObjectGraphic*>(object)
               : nullptr;
}

// Exactly a connection line.
zel_XConnection* asLine(zel_XCadObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_XConnection>::Pointer(), 0)
               ? static_cast<zel_XConnection*>(object)
               : nullptr;
}

// Exactly a connection marker.
zel_XConnectionMarker* asMarker(zel_XCadObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_XConnectionMarker>::Pointer(), 0)
               ? static_cast<zel_XConnectionMarker*>(object)
               : nullptr;
}

// Appends the object graphic and the graphics connected to it through its markers, each once.
void appendWithConnected(ConnectionPointUtil& utility, zel_XObjectGraphic* graphic, vc_Collection<zel_XCadObject>& set,
                         std::unordered_set<zel_XCadObject*>& seen)
{
    if (seen.insert(graphic).second)
        set.append(graphic);
    vc_Collection<zel_XObjectGraphic> connected;
    utility.collectMarkerConnectedGraphics(graphic, connected);
    for (std::uint32_t i = 0; i < connected.count(); ++i)
        if (zel_XObjectGraphic* other = connected.at(i); other && seen.insert(other).second)
            set.append(other);
}

}  // namespace

ConnectionPointUtil::ConnectionPointUtil() = default;

ConnectionPointUtil::~ConnectionPointUtil()
{
    m_busy = 0;
    m_deferral = 0;
    m_index.clear();
    m_index.shrink_to_fit();
    m_indexCount = 0;
    m_indexCapacity = 0;
    m_indexSorted = 0;
    m_externalDefinitions.clear();
    clear();
}

ConnectionPointUtil& ConnectionPointUtil::instance()
{
    static ConnectionPointUtil utility;
    return utility;
}

// --- the update and its deferral --------------------------------------------------------------------------------

int ConnectionPointUtil::updateConnections(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics,
                                           int skipConnect, int followFlow)
{
    if (!ow_GlobalContext::instance().currentProject() || !hostAttached())
        return 0;
    if (m_deferral > 0) {
        for (std::uint32_t i = 0; i < graphics.count(); ++i)
            appendIfAbsent(graphics.at(i));
        return 1;
    }
    if (m_busy) {
        // A step of the running update reaches back into it (the flow direction turns a symbol, a deletion
        // updates what it touched): running a second update now would refill the marker index under the walk
        // of the first. The graphics wait in the queue until the running update has finished.
        for (std::uint32_t i = 0; i < graphics.count(); ++i)
            appendIfAbsent(graphics.at(i));
        if (!m_held) {
            m_heldSkipConnect = skipConnect ? 1 : 0;
            m_heldFollowFlow = followFlow ? 1 : 0;
            m_held = true;
        } else {
            m_heldSkipConnect = m_heldSkipConnect && skipConnect ? 1 : 0;
            m_heldFollowFlow = m_heldFollowFlow || followFlow ? 1 : 0;
        }
        return 1;
    }
    const int result = runUpdate(drawing, graphics, skipConnect, followFlow);
    runHeldUpdates(drawing);
    return result;
}

int ConnectionPointUtil::runUpdate(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics, int skipConnect,
                                   int followFlow)
{
    if (!drawing)
        return 0;
    if (graphics.count() == 0)
        return 1;
    applyExternalConnections(graphics);

    m_busy = 1;
    ow_Database& database = theDatabase();
    vc_String previousDefault;
    bool switched = false;
    bool failed = false;
    try {
        previousDefault = database.defaultDatabaseName();
        switched = true;
        database.setDefaultDatabase(database.projectDbName());

        vc_Collection<zel_XCadObject> work(graphics);
        filterGraphics(work, false);

        if (!skipConnect) {
            ConnectUtil connect;
            // Counted anew on every turn: the lines closed at a symbol join the walk.
            for (std::uint32_t i = 0; i < work.count(); ++i) {
                zel_XCadObject* object = work.at(i);
                ow_model::guardAccess(
                    object, kUnit, __LINE__,
                    [&] {
                        if (zel_XObjectGraphic* graphic = isValid(object) ? asGraphic(object) : nullptr)
                            connect.closeLinesAtGraphic(graphic, work, true, false);
                    },
                    kReportMode);
            }
            for (std::uint32_t i = 0; i < work.count(); ++i) {
                zel_XCadObject* object = work.at(i);
                ow_model::guardAccess(
                    object, kUnit, __LINE__,
                    [&] {
                        if (zel_XObjectGraphic* graphic = isValid(object) ? asGraphic(object) : nullptr)
                            graphic->disconnectMovedMarkers();
                    },
                    kReportMode);
            }
        }

        if (vskr_XRefList* placed = ow_UtilityContext::instance().crossRefRecords())
            placed->recompute(work);
        connectLinesAtMarkers(drawing, work);
        checkConnectionsAtPoints(drawing, work, 1);
        checkConnectionsAtPoints(drawing, work, 2);
        assignStructures(drawing, work);
        removeZeroLengthLines(drawing, work);
        if (owu_ConnectionManager* manager = ow_UtilityContext::instance().connectionManager())
            manager->generateThroughBolts(work, 0);
        clearMarkerIndex();

        vc_Collection<zel_XCadObject> all;
        drawing->getXCadObjects(all);
        for (std::uint32_t i = 0; i < all.count(); ++i) {
            zel_XCadObject* object = all.at(i);
            ow_model::guardAccess(
                object, kUnit, __LINE__,
                [&] {
                    if (zel_XConnectionMarker* marker = isValid(object) ? asMarker(object) : nullptr)
                        if (marker->isConnectionChanged())
                            marker->setConnectionChanged(false);
                },
                kReportMode);
        }

        if (followFlow) {
            FlowDirectionUtil flow;
            flow.updateFlowDirections(work, 1);
        }
        ow_CrossRefIndex::instance()->reconnectGraphics(work);
    } catch (...) {
        failed = true;
        reportCaughtException(kUnit, __LINE__);
    }
    m_busy = 0;
    if (switched)
        database.setDefaultDatabase(previousDefault);
    // A failed update says so: its callers must not take the connections for brought up to date.
    return failed ? 0 : 1;
}

void ConnectionPointUtil::runHeldUpdates(zel_CadDrawing* drawing)
{
    for (int round = 0; round < kHeldRounds && m_held && m_deferral == 0; ++round) {
        vc_Collection<zel_XCadObject> held(*this);
        clear();
        const int skipConnect = m_heldSkipConnect;
        const int followFlow = m_heldFollowFlow;
        m_held = false;
        runUpdate(drawing, held, skipConnect, followFlow);
    }
}

int ConnectionPointUtil::runQueue()
{
    m_deferral = 0;
    // The queue is taken over before the update runs, so that what the update itself asks for is held for
    // after it and not emptied with the queue.
    vc_Collection<zel_XCadObject> queued(*this);
    clear();
    m_held = false;
    return updateConnections(ow_GlobalContext::instance().currentDrawing(), queued, 0, 1);
}

int ConnectionPointUtil::updateGraphicConnections(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int skipConnect)
{
    if (!drawing || !isValid(graphic))
        return 0;
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(graphic);
    return updateConnections(drawing, graphics, skipConnect, 1);
}

int ConnectionPointUtil::updateAllConnections(int skipConnect)
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!drawing)
        return 0;
    vc_Collection<zel_XCadObject> all;
    drawing->getXCadObjects(all);
    return updateConnections(drawing, all, skipConnect, 1);
}

int ConnectionPointUtil::beginDeferral()
{
    return ++m_deferral;
}

int ConnectionPointUtil::endDeferral()
{
    if (--m_deferral > 0)
        return m_deferral;
    runQueue();
    return m_deferral;
}

int ConnectionPointUtil::flushDeferred()
{
    runQueue();
    return 0;
}

// --- the steps of the update -------------------------------------------------------------------------------------

void ConnectionPointUtil::filterGraphics(vc_Collection<zel_XCadObject>& graphics, bool withMarkers)
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities || !ow_UtilityContext::instance().cadApplication())
        return;
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    const bool drawing3d = current && current->has3dGraphicKey();
    vc_Collection<zel_XCadObject> kept;
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XCadObject* object = graphics.at(i);
        ow_model::guardAccess(
            object, kUnit, __LINE__,
            [&] {
                zel_XObjectGraphic* graphic = isValid(object) ? asGraphic(object) : nullptr;
                if (!graphic)
                    return;
                zel_UcString handle;
                if (!entities->entityExists(graphic->getHandle(handle)))
                    return;
                if (drawing3d)
                    if (zel_ObjectWithGraphic* owner = graphic->graphicObject(); owner && owner->is3dLocked())
                        return;
                kept.append(graphic);
                if (!withMarkers)
                    return;
                vc_Collection<zel_XConnectionMarker> markers;
                graphic->getConnectionMarkers(markers);
                for (std::uint32_t m = 0; m < markers.count(); ++m)
                    if (zel_XConnectionMarker* marker = markers.at(m))
                        kept.append(marker);
            },
            kReportMode);
    }
    graphics = kept;
}

bool ConnectionPointUtil::collectStructureSet(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics,
                                              vc_Collection<zel_XCadObject>& set)
{
    vc_Collection<zel_XCadObject> all;
    if (drawing)
        drawing->getXCadObjects(all);
    // Many changed graphics: one pass over the drawing costs less than walking the neighbours of each.
    if (all.count() / 4 < graphics.count()) {
        set.appendAll(all);
        return true;
    }
    std::unordered_set<zel_XCadObject*> seen;
    vc_Collection<zel_XObjectGraphic> given;
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        if (zel_XObjectGraphic* graphic = isValid(graphics.at(i)) ? asGraphic(graphics.at(i)) : nullptr)
            if (seen.insert(graphic).second) {
                set.append(graphic);
                given.append(graphic);
            }
    for (std::uint32_t i = 0; i < given.count(); ++i)
        appendWithConnected(*this, given.at(i), set, seen);
    return false;
}

int ConnectionPointUtil::assignStructures(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics)
{
    if (!drawing)
        return 0;
    ConnectUtil connect;
    vc_Collection<zel_XCadObject> set;
    collectStructureSet(drawing, graphics, set);
    connect.assignStructureForGraphics(set);
    return 1;
}

int ConnectionPointUtil::removeZeroLengthLines(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics)
{
    if (!drawing || graphics.count() == 0)
        return 0;
    // The lines are picked first: removing one takes it out of the collection.
    vc_Collection<zel_XConnection> lines;
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        if (zel_XConnection* line = isValid(graphics.at(i)) ? asLine(graphics.at(i)) : nullptr)
            if (line->getLength() < kTolerance)
                lines.appendIfAbsent(line);
    for (std::uint32_t i = 0; i < lines.count(); ++i) {
        zel_XConnection* line = lines.at(i);
        if (!isValid(line))
            continue;
        zel_ObjectWithGraphic* owner = line->graphicObject();
        removeLine(line, graphics);
        if (isValid(owner))
            zel_ObjectDeleter().deleteObject(owner, 0, false, false, true);
    }
    return 1;
}

int ConnectionPointUtil::removeLine(zel_XConnection* line, vc_Collection<zel_XCadObject>& graphics)
{
    if (!line)
        return 1;
    graphics.remove(line);
    removeMarker(line->getStartMarker());
    removeMarker(line->getEndMarker());
    const vc_SaveRestoreBy quiet(ow_UtilityContext::instance(), &ow_UtilityContext::operationMode,
                                 &ow_UtilityContext::setOperationMode, 0);
    zel_ObjectDeleter().deleteObject(line, 0, false, false, true);
    return 1;
}

int ConnectionPointUtil::generateAtNodes(vc_Collection<zel_XCadObject>& graphics)
{
    clearMarkerIndex();
    vc_Collection<zel_XCadObject> work;
    std::unordered_set<zel_XCadObject*> seen;
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        if (zel_XObjectGraphic* graphic = isValid(graphics.at(i)) ? asGraphic(graphics.at(i)) : nullptr)
            appendWithConnected(*this, graphic, work, seen);
    filterGraphics(work, true);
    fillMarkerIndex(work, true);

    int result = 1;
    owu_ConnectionManager* manager = ow_UtilityContext::instance().connectionManager();
    for (int32_t start = 0; start < m_indexCount;) {
        int32_t end = start + 1;
        while (end < m_indexCount && m_index[std::size_t(start)]->compareOrigin(m_index[std::size_t(end)]) == 0)
            ++end;
        if (manager && end - start >= 2)
            result = manager->generateAtNode(&m_index[std::size_t(start)], end - start, 1);
        start = end;
    }
    if (manager)
        manager->generateThroughBolts(graphics, 0);
    clearMarkerIndex();
    return result;
}

int ConnectionPointUtil::splitLineByLength(zel_XConnection* line, double allowed, const zel_Point& near)
{
    if (!line || allowed < kTolerance)
        return 0;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (!host || !ow_UtilityContext::instance().cadEntityInterface())
        return 0;
    const zel_UcString unit(host->usesInches() ? L"inch" : L"m");
    const bool fromStart = line->endPoint().distance(near) > line->startPoint().distance(near);
    host->beginBatch();
    vc_Collection<zel_XCadObject> pieces;
    zel_XConnection* piece = line;
    for (;;) {
        pieces.append(piece);
        // A piece no longer than the allowed length stays whole; a cut at its very end would leave a piece of
        // no length.
        if (allowed > piece->getLength() - kTolerance)
            break;
        zel_Point at;
        if (!piece->pointAtDistance(allowed, fromStart, at))
            break;
        zel_XConnection* broken = piece;
        zel_XConnection* first = nullptr;
        zel_XConnection* second = nullptr;
        if (!owu_Connection().breakAtPoint(broken, at, first, second) || !first || !second)
            break;
        pieces.remove(piece);
        for (zel_XConnection* made : {first, second}) {
            zel_ObjectWithGraphic* owner = made->graphicObject();
            if (!owner)
                continue;
            if (zel_OwnedProperty length{owner, zel_UcString(L"ALLOWEDLENGTH")}) {
                length->setMagnitudeValue(allowed, unit);
                owner->setProperty(length.get(), true);
            }
        }
        piece = fromStart ? second : first;
    }
    updateConnections(ow_GlobalContext::instance().currentDrawing(), pieces, 1, 1);
    host->endBatch();
    return 1;
}

void ConnectionPointUtil::refreshAutoLock()
{
    ConnectUtil::readAutoLockSetting();
}
