#pragma once
// ConnectionPointUtil: the one application-wide connection-point utility.
// It follows every insertion, move, copy and deletion of CAD graphics: lines
// left at a moved symbol are closed, lines running through a component's
// markers are cut there, meeting markers are checked and connected, markers
// that came apart are released, objects take over the structure of what they
// are connected to, zero-length lines go, and through bolts, external
// connections, flow directions and cross references are brought up to date.
//
// It is itself the queue of graphics whose update is held back while a
// larger operation runs (beginDeferral/endDeferral). The marker index is
// built and emptied within one operation; between operations it holds
// nothing anyone may rely on. Everything runs on the thread that changes the
// drawing; nothing here takes a lock.
//
// Results are 1 for success and 0 when nothing was done, unless said
// otherwise.

#include "vc_Array.h"
#include "vc_Collection.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_Vector.h"
#include "zel_XCadObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class zel_CadDrawing;
class zel_XCadObject;
class zel_XConnection;
class zel_XConnectionMarker;
class zel_XObjectGraphic;

class ConnectionPointUtil : public vc_Collection<zel_XCadObject> {
public:
    ConnectionPointUtil();
    ~ConnectionPointUtil();
    ConnectionPointUtil(const ConnectionPointUtil&) = delete;
    ConnectionPointUtil& operator=(const ConnectionPointUtil&) = delete;

    // The instance the application uses (ow_UtilityContext::connectUtility).
    static ConnectionPointUtil& instance();

    // --- the update of changed graphics and its deferral -----------------------------------------------
    int updateConnections(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics, int skipConnect,
                          int followFlow);
    int updateGraphicConnections(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int skipConnect);
    int updateAllConnections(int skipConnect);
    int beginDeferral();
    int endDeferral();
    int flushDeferred();
    bool isUpdating() const { return m_busy != 0; }
    int deferralCount() const { return m_deferral; }
    void setRunCombiningOff(bool off) { m_runCombiningOff = off ? 1 : 0; }
    bool isRunCombiningOff() const { return m_runCombiningOff != 0; }
    void filterGraphics(vc_Collection<zel_XCadObject>& graphics, bool withMarkers);
    int assignStructures(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics);
    int removeZeroLengthLines(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics);
    int removeLine(zel_XConnection* line, vc_Collection<zel_XCadObject>& graphics);
    int generateAtNodes(vc_Collection<zel_XCadObject>& graphics);
    int splitLineByLength(zel_XConnection* line, double allowed, const zel_Point& near);
    // The graphics the structure step of an update hands the structure assignment: all CAD objects of the
    // drawing when the update's graphics outnumber a quarter of them (true), else the given valid object
    // graphics and the graphics connected to them through their markers, each once (false).
    bool collectStructureSet(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics,
                             vc_Collection<zel_XCadObject>& set);

    // --- the marker index and cutting connection lines at markers --------------------------------------
    void clearMarkerIndex();
    int addMarker(zel_XConnectionMarker* marker);
    int growMarkerIndex();
    int sortMarkerIndex();
    int findMarkerAt(const zel_Point& point, int32_t& index, int32_t start) const;
    int indexOfMarker(zel_XConnectionMarker* marker, int32_t& index, int32_t start) const;
    int removeMarkerAt(int32_t position);
    int removeMarker(zel_XConnectionMarker* marker);
    int fillMarkerIndex(vc_Collection<zel_XCadObject>& graphics, bool withPlaced);
    int indexDrawingMarkers(zel_CadDrawing* drawing, bool withPlaced);
    int collectChangedMarkerGroups(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics,
                                   vc_Collection<zel_XConnectionMarker>& groups);
    int connectLinesAtMarkers(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics);
    int findMarkersOnLine(zel_XConnection* line, std::vector<zel_XConnectionMarker*>& markers, std::vector<int>& kinds,
                          std::vector<double>& distances);
    static int markerDirectionKind(const zel_Point& segmentStart, const zel_Point& segmentEnd,
                                   zel_XConnectionMarker* marker);
    static bool pointInBox(const zel_Point& low, const zel_Point& high, const zel_Point& point);
    static int comparePoints(const zel_Point& a, const zel_Point& b);
    int cutLineAtMarkers(zel_XConnection* line, std::vector<zel_XConnectionMarker*>& markers, std::vector<int>& kinds,
                         std::vector<double>& distances, vc_Collection<zel_XCadObject>& graphics);
    static int sortByDistance(std::vector<zel_XConnectionMarker*>& markers, std::vector<int>& kinds,
                              std::vector<double>& distances);
    static void dropSingleFlangeMarkers(std::vector<zel_XConnectionMarker*>& markers);
    // While lines are cut the index keeps its entries in an ordered form of its own (no position moves, no
    // re-sort per change); every positional operation and these accessors first bring the array up to date.
    int32_t markerCount() const
    {
        if (m_ordered)
            settleMarkerIndex();
        return m_indexCount;
    }
    zel_XConnectionMarker* markerAt(int32_t position) const
    {
        if (m_ordered)
            settleMarkerIndex();
        return position >= 0 && position < m_indexCount ? m_index[std::size_t(position)] : nullptr;
    }
    bool isMarkerIndexSorted() const { return m_indexSorted != 0 || m_ordered; }

protected:
    // The changes a cut asks of the pipe-run operations and of the update: a line broken at a point, a
    // stretch cut out of it, a line removed. Virtual so that a caller can see which pieces are asked for.
    virtual int breakLineAt(zel_XConnection*& line, const zel_Point& point, zel_XConnection*& first,
                            zel_XConnection*& second);
    virtual int cutLineBetween(zel_XConnection*& line, const zel_Point& from, const zel_Point& to,
                               zel_XConnection*& first, zel_XConnection*& second);
    virtual int dropLine(zel_XConnection* line, vc_Collection<zel_XCadObject>& graphics);

private:
    // The index's sort keys (per axis the chains of coordinates that lie within twice the tolerance of each
    // other) and the ordered form the cutting keeps; defined with the index.
    struct MarkerOrder;
    MarkerOrder& order();
    void sortFully();
    void settleMarkerIndex() const;
    void beginOrderedIndex();
    void endOrderedIndex();
    // A marker whose origin changed takes its new place (it leaves the index when it can no longer be
    // entered).
    void reenterMarker(zel_XConnectionMarker* marker);
    // The markers between the two x values (ordered as the index orders them), for the search along a
    // segment; false when the index has none to search.
    bool markersBetween(double lowX, double highX, std::vector<zel_XConnectionMarker*>& markers);
    // The steps of cutLineAtMarkers: the markers that cut nothing taken out, the others grouped by place, the
    // line cut at the groups.
    struct CutGroup;
    static void takeOutPlaceMarkers(zel_XConnection* line, std::vector<zel_XConnectionMarker*>& markers,
                                    std::vector<int>& kinds, std::vector<double>& distances);
    static std::vector<CutGroup> groupsAlongLine(std::vector<zel_XConnectionMarker*>& markers,
                                                 const std::vector<int>& kinds);
    void cutAtGroups(zel_XConnection* line, const std::vector<CutGroup>& groups,
                     vc_Collection<zel_XCadObject>& graphics);
    // Shared rather than unique: the utility is destroyed where the definition of its order is not seen.
    std::shared_ptr<MarkerOrder> m_order;
    bool m_ordered = false;

public:
    // --- walks through marker-connected graphics and graphic extents -----------------------------------
    int collectMarkerConnectedGraphics(zel_XObjectGraphic* graphic, vc_Collection<zel_XObjectGraphic>& graphics);
    int collectFlowDependentGraphics(zel_XObjectGraphic* graphic, vc_Collection<zel_XObjectGraphic>& graphics,
                                     vc_Collection<zel_XConnectionMarker>* visited);
    int collectMarkersOfGraphics(vc_Collection<zel_XCadObject>& graphics,
                                 vc_Collection<zel_XConnectionMarker>& markers);
    int graphicExtent(zel_XCadObject* graphic, double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                      double& maxZ);
    static void extendBox(double x, double y, double z, double& minX, double& minY, double& minZ, double& maxX,
                          double& maxY, double& maxZ);

    // --- the connection check at the points where markers meet -----------------------------------------
    int checkConnectionsAtPoints(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics, int selection);
    // The check of one point: the markers meeting there and their number, and the new line when the check
    // combined two lines into one (its answer is then 2). checkConnectionsAtPoints checks each point with
    // ConnectUtil::checkMarkersAtPoint, the joint parts generated.
    using MarkerGroupCheck = std::function<int(zel_XConnectionMarker** group, int count, zel_XConnection*& newLine)>;
    // The passes over markers sorted by origin; null entries and invalid markers are passed over, and the
    // markers between them whose origins agree make one point.
    // First pass: each point where exactly two markers of two different connection lines meet, one of them
    // changed. When its check combined the lines, their two markers and the markers at the lines' far ends
    // become null, the lines leave graphics and the new line joins it, and the new line's end markers take
    // the far ends' places: they lie where those did, so the order holds and the pass goes on with the next
    // point. A new end that lies elsewhere takes the far end's place only after the pass (the caller sorts
    // again). The far ends are found through a table of positions made once, and graphics changes in one go
    // after the pass, so the pass costs one look at each entry and a constant per combination. The number of
    // combinations.
    static int combineLinesAtMeetingEnds(zel_XConnectionMarker** markers, int32_t count,
                                         vc_Collection<zel_XCadObject>& graphics, const MarkerGroupCheck& check);
    // Second and third pass: every point where more than two markers meet, then every point of exactly two
    // markers of two different graphics that are not both connection lines.
    static void checkMeetingPoints(zel_XConnectionMarker** markers, int32_t count, const MarkerGroupCheck& check);

    // --- external connection definitions ("\system.aec", "\custom.aec") --------------------------------
    // Where a marker of one graphic lies on another graphic that has no marker there, the definitions say
    // per view type and pair of object types whether the other graphic receives an "EXTERNAL_" marker. The
    // files lie in the suite's default folder and are read once, at the first use with a CAD host attached;
    // the second file overrides the first.
    //
    // Merges one definition file into the table; a missing or unreadable file adds nothing.
    void readExternalDefinitions(const std::wstring& fileName);
    // addExternalConnections (without update) for each object graphic of the collection.
    void applyExternalConnections(vc_Collection<zel_XCadObject>& graphics);
    // 0 nothing done, 1 the graphic's view type and object type have definitions but no marker was added,
    // 2 at least one marker was added.
    int addExternalConnections(zel_XObjectGraphic* graphic, int update);
    // The object graphics the CAD host selects at the marker's position that have no marker there
    // themselves; 1 when the host could select there, else 0.
    int findExternalCandidates(zel_XConnectionMarker* marker, vc_Collection<zel_XCadObject>& candidates);
    // (y, -x, z), with 1 as the first component when x and y are both nearly 0.
    static zel_Vector perpendicularVector(const zel_Vector& vector);
    // The type codes whose graphics may receive an external marker where a marker of an object of the type
    // that ends the key touches them; the key is a view type directly followed by that type code. In the
    // order they were allowed; empty when none are.
    std::vector<std::wstring> externalConnectionTypes(const std::wstring& key) const;
    bool externalDefinitionsLoaded() const { return m_externalLoaded != 0; }

    // --- the connection-point auto-lock switch, refreshed when a drawing is opened ---------------------
    void refreshAutoLock();

private:
    // The marker index: markers sorted by origin, grown by the grow step.
    std::vector<zel_XConnectionMarker*> m_index;
    int32_t m_indexCount = 0;
    int32_t m_indexCapacity = 0;
    int32_t m_indexSorted = 0;
    int32_t m_growStep = 512;
    uint8_t m_busy = 0;
    int32_t m_deferral = 0;
    uint8_t m_externalLoaded = 0;
    // The external connection definitions: by view type followed by the type code of the object whose
    // marker touches, the type codes that may receive a marker there, in the order they were allowed.
    std::map<std::wstring, std::vector<std::wstring>> m_externalDefinitions;
    uint8_t m_runCombiningOff = 0;

    // An update asked for while one runs (a step reaching back into the update, as the flow direction
    // does) is held in the queue and run when the running one has finished, with these switches: skipConnect
    // only when every held request skipped it, followFlow when any asked for it.
    int runUpdate(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics, int skipConnect, int followFlow);
    void runHeldUpdates(zel_CadDrawing* drawing);
    int runQueue();
    bool m_held = false;
    int m_heldSkipConnect = 1;
    int m_heldFollowFlow = 0;
};
