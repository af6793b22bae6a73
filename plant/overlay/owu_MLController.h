#pragma once
// owu_MLController: the centre-line overlay. A centre line is a connection
// line graphic (zel_XConnection) whose object is of one of four types; the
// overlay lays the parts of a run along it, each taken from the catalogue as
// the overlay configuration files (".mlc") prescribe:
//
//   "ZEL-3DCL"  pipe         "QBR-3DDL"  duct (round or rectangular by DUCT_SHAPE)
//   "QBR-3DTL"  trench       "QBR-3DCL"  conduit
//
// The program has one controller (instance(); the start-up of the plant
// utilities installs it in the utility context). It works only through the
// CAD host's two interfaces: without the event interface an overlay does
// nothing, without the entity interface no part is moved or turned.
//
// The road of one overlay (overlayLine): the line record with the parts
// already standing on the line (createData, buildPlacedObjects); duct and
// trench lines oriented (orientLine); arcs at the vertices (generateArcs);
// the record rebuilt; T and X elements where three or four lines meet
// (processBranchNodes); the record rebuilt again; straight pieces in the
// free stretches (generateStraights); the new parts put under the line's
// owners (attachPlacedObjects) and the line's kept record renewed
// (renewLine). Every part comes out of createCatalogPart, is moved into
// place (placeArc, chainArc, stretchStraight, transformEntity) and joined to
// its neighbours (connectGeneratedPart).
//
// Messages are language keys shown through the host: "I2..." information,
// "W2..." warnings, "E2..." errors; every error shown counts in
// m_errorCount.
//
// Everything runs on the thread of the CAD host's command; nothing is locked.

#include "PError.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
// The collections of the controller name these; their owning operations need the whole classes.
#include "zel_ObjectWithGraphic.h"
#include "zel_WorldObject.h"
#include "zel_XCadObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class zel_ConnectionPoint;
class zel_PropertyObject;
class zel_XConnection;
class zel_XConnectionMarker;
class zel_XObjectGraphic;

// The element kinds of an overlay configuration; 7 and 8 are defined by no
// key (8 also stands for a placed part that matches no kind, 11 for one that
// could not be classified).
enum MLElementKind : int {
    ML_ARC = 0,
    ML_CONNECTION = 1,
    ML_SYM_REDUCTION = 2,
    ML_ASYM_REDUCTION = 3,
    ML_T_ELEMENT = 4,
    ML_OUTLET = 5,
    ML_X_ELEMENT = 6,
    ML_UNMATCHED = 8,
    ML_DUCTARC = 9,
    ML_UNCLASSIFIED = 11,
};

// The parameter slots, shared by all kinds.
enum MLParameterSlot : int {
    ML_SLOT_ANGLE = 0,
    ML_SLOT_CUT_ANGLE = 1,
    ML_SLOT_DN = 2,
    ML_SLOT_RAD_FACTOR = 3,
    ML_SLOT_DN1 = 4,
    ML_SLOT_DN2 = 5,
    ML_SLOT_DN3 = 6,
    ML_SLOT_DN4 = 7,
    ML_SLOT_MAIN_DIAMETER = 8,
    ML_SLOT_CONNECTION_ANGLE = 9,
};

constexpr int kMLElementKinds = 10;
constexpr int kMLParameterSlots = 10;

// One overlay configuration: what a line of the type code `definition` is
// overlaid with.
struct sMLConfigData {
    sMLConfigData();

    bool round = false;                      // OVERLAY_TYPE ROUND (false: RECTANGULAR or absent)
    vc_String definition;                    // type code of the line objects served
    vc_String majorObject;                   // type code of the major object that carries the line settings
    vc_String catalogProperty;               // the line object's property that names the catalogue
    vc_String dnProperty;                    // the line object's property that holds the nominal size
    vc_String elementType[kMLElementKinds];  // catalogue part type per element kind
    vc_String partProperty[kMLElementKinds][kMLParameterSlots];    // first word of a parameter definition
    vc_String selectProperty[kMLElementKinds][kMLParameterSlots];  // second word, empty when none
    vc_String filter[kMLElementKinds];
    vc_TokenString typeElements[kMLElementKinds];  // separator ","; the _TYPEELEMENT keys
};

struct sMLData;
struct sMLPlacedObjectData;

// A vertex of a line record.
struct sMLVertexData {
    sMLPlacedObjectData* firstPlaced = nullptr;  // chain of the parts hung on the vertex
    zel_Point point;
    double angle = 0;    // interior angle (pi on a straight course; 0 at the two ends)
    double station = 0;  // distance along the polyline from its start
    unsigned char flipped = 0;
};

// A segment of a line record.
struct sMLSegmentData {
    sMLPlacedObjectData* firstPlaced = nullptr;  // chain of the parts lying within the segment
    unsigned char flipped = 0;
};

// One end of a placed part on the line.
struct sMLPlacedMarkerData {
    zel_XConnectionMarker* marker = nullptr;  // null: the end is not on the line
    double fromSegmentStart = 0;
    double toSegmentEnd = 0;
    double station = 0;
    int direction = 0;  // 1 against the line, 2 along it, 3 neither; 0 in an empty end
    int segmentIndex = 0;
    vc_String dn;
    unsigned char isStart = 0;  // 1 in startMarker, 0 in endMarker
    sMLPlacedObjectData* owner = nullptr;
    sMLPlacedMarkerData* partner = nullptr;  // the other end when both lie on the line
};

// A part that stands on the line.
struct sMLPlacedObjectData {
    zel_XObjectGraphic* graphic = nullptr;
    zel_PropertyObject* object = nullptr;
    sMLData* lineData = nullptr;
    sMLVertexData* vertex = nullptr;    // the vertex whose chain holds the part, or null
    sMLSegmentData* segment = nullptr;  // the segment whose chain holds the part, or null
    sMLPlacedObjectData* next = nullptr;
    sMLPlacedObjectData* previous = nullptr;
    int kind = ML_UNCLASSIFIED;
    sMLPlacedMarkerData startMarker;
    sMLPlacedMarkerData endMarker;
};

// The transient record of one line graphic. Deleting it frees its placed objects.
struct sMLData {
    sMLData() = default;
    sMLData(const sMLData&) = delete;
    sMLData& operator=(const sMLData&) = delete;
    ~sMLData() { placedObjects.clearAndDestroy(); }

    zel_XConnection* line = nullptr;
    zel_PropertyObject* lineObject = nullptr;
    zel_PropertyObject* majorObject = nullptr;
    std::vector<sMLVertexData> vertices;  // sized once by createData; the chains point into it
    int vertexCount = 0;
    std::vector<sMLSegmentData> segments;
    int segmentCount = 0;
    vc_String catalog;
    double length = 0;
    vc_String dn;
    sMLConfigData* config = nullptr;
    vc_Collection<sMLPlacedObjectData> placedObjects;  // owns its elements
    vc_Collection<sMLPlacedMarkerData> placedMarkers;  // the used ends, by station; owns nothing
    double minCutAngle = 0.3;
    double cutAngleTolerance = 0.05;
    double rangeStart = 0;
    double rangeEnd = 0;
    int currentSegment = 0;
    std::vector<int> runSegments;
    std::vector<zel_String> runTypes;
};

// The configuration records, in the order of their first DEFINITION line.
extern vc_Collection<sMLConfigData> g_mlConfigs;
// The line records kept after a run.
extern vc_Collection<sMLData> g_mlLineData;

// The message keys of the kind of line overlaid last (setRunTexts); empty until the first run.
extern zel_UcString g_mlStartKey;
extern zel_UcString g_mlEndKey;
extern zel_UcString g_mlFailureKey;
extern zel_UcString g_mlGeneratedKey;
extern zel_UcString g_mlNotGeneratedKey;
extern zel_UcString g_mlErrorKey;
extern zel_UcString g_mlErrorInfoKey;
// 100 times the index of the line being overlaid in the current overlayLines call.
extern int32_t g_mlProgressBase;

// The straight runs of a line (collectRuns), in run order.
struct MLRuns {
    std::vector<zel_Point> startPoints;
    std::vector<vc_String> startSizes;
    std::vector<sMLPlacedMarkerData*> startMarkers;
    std::vector<zel_Point> endPoints;
    std::vector<vc_String> endSizes;
    std::vector<sMLPlacedMarkerData*> endMarkers;
    void clear();
    std::size_t size() const { return startPoints.size(); }
};

// The connection markers found on a line (collectLineMarkers), entry k of each list belonging to one marker.
struct MLLineMarkers {
    std::vector<double> stations;
    std::vector<int> directions;
    std::vector<zel_XConnectionMarker*> markers;
    std::vector<int> segmentIndexes;
    std::vector<double> fromSegmentStart;
    std::vector<double> toSegmentEnd;
    void clear();
    std::size_t size() const { return markers.size(); }
};

class owu_MLController {
public:
    owu_MLController();
    virtual ~owu_MLController();
    owu_MLController(const owu_MLController&) = delete;
    owu_MLController& operator=(const owu_MLController&) = delete;

    // The program's one controller.
    static owu_MLController& instance();

    // ===== the controller ========================================================================

    bool isOverlayLine(zel_XCadObject* object);
    bool isOverlayConnection(zel_XCadObject* object);
    int loadConfiguration();
    int clearConfiguration();
    void deleteTemplates();
    // At the close of the database session: the catalogue cache and the fixed lengths go.
    void reset();
    // The connection utility's candidates at the ends of a line (parallel lists); 1.
    int filterConnections(zel_XCadObject* line, std::vector<zel_XConnectionMarker*>& markers, std::vector<int>& kinds,
                          std::vector<double>& distances);
    bool mayConnect(zel_PropertyObject* lineObject, zel_PropertyObject* candidate);

    // Messages through the host (nothing without one). showError counts the error first.
    void showInfo(const zel_UcString& text, zel_PropertyObject* object);
    void showWarning(const zel_UcString& text, zel_PropertyObject* object);
    void showError(const zel_UcString& text, zel_PropertyObject* object);
    // The language text of a key.
    static zel_UcString text(const wchar_t* key);
    static zel_UcString text(const zel_UcString& key);
    // The controller's report of a caught database error or other exception (nothing shown on the host).
    void reportCaught(const PError& error, int line);
    void reportCaught(int line);
    // Runs body; a database error or other exception it throws is reported (reportCaught) and gives false.
    template <class Body>
    bool guarded(int line, Body&& body);

    // ===== configuration files ===================================================================

    bool readOverlayConfigs();
    bool readOverlayConfig(const vc_String& path);
    bool readElementDefinition(sMLConfigData* record, int kind, const vc_String& value, const vc_String& parameters);
    sMLConfigData* getOrCreateConfig(const vc_String& name);
    static bool isValidConfig(const sMLConfigData* record);
    void showConfigError(const char* message);

    // ===== the overlay run =======================================================================

    int overlayLines(vc_Collection<zel_XCadObject>& objects);
    int overlayLine(zel_XCadObject* line);
    int overlaySection(zel_XCadObject* line, const zel_Point& first, const zel_Point& second);
    int transformLine(zel_XCadObject* line);
    void setRunTexts(zel_XCadObject* line);
    static double parseNominalSize(const vc_String& text);

    // ===== branch nodes, T nodes and X elements ==================================================

    bool processBranchNodes(sMLData* line);
    bool isFreeLineEnd(zel_XConnectionMarker* marker);
    static bool isBranchKind(int kind);
    bool generateTNode(const zel_Point& node, zel_XConnection* a, zel_XConnection* b, zel_XConnection* c);
    bool generateXNode(const zel_Point& node, zel_XConnection* a, zel_XConnection* b, zel_XConnection* c,
                       zel_XConnection* d);
    zel_XObjectGraphic* createXElement(const zel_Point& node, const zel_Vector& dA, const zel_Vector& dB,
                                       const vc_String& size, const vc_String& catalog, const vc_String& type,
                                       bool reportMissing);

    // ===== orientation of duct and trench lines ==================================================

    void computeFlipFlags(sMLData* line);
    void orientLine(sMLData* line);
    bool vntrAcrossY(sMLData* line);
    int checkBranchOrientation(sMLData* ra, sMLData* rb, sMLData* rc, const zel_Vector& u, const zel_Vector& w,
                               int vertexA, int vertexB, int vertexC, vc_String& s1, vc_String& s2, vc_String& s3);
    static void swapDimensions(vc_String& size);
    static void invertFlipFlags(sMLData* line);

    // ===== joints of generated parts ==============================================================

    bool connectGeneratedPart(zel_XObjectGraphic* part, sMLData* line, bool allowReplacement);
    bool replaceByTransition(zel_XObjectGraphic* part, sMLData* line, zel_XConnectionMarker* marker);

    // ===== T elements, outlets, branch tables ====================================================

    zel_XObjectGraphic* createTElement(sMLData* ra, const zel_Point& node, const zel_Vector& d1, const zel_Vector& d3,
                                       const zel_Vector& d2, const vc_String& dn1, const vc_String& dn2,
                                       const vc_String& dn3, const vc_String& catalog, const vc_String& type,
                                       const vc_String& typeClass, bool reportMissing);
    zel_XObjectGraphic* createOutlet(const zel_Point& node, const zel_Vector& d1, const zel_Vector& d3,
                                     const vc_String& dn, const vc_String& lcdn, const vc_String& catalog,
                                     const vc_String& type, const vc_String& typeClass, bool reportMissing);
    zel_XObjectGraphic* branchFromTable(sMLData* ra, const zel_Point& node, const zel_Vector& d1, const zel_Vector& d2,
                                        const zel_Vector& d3, const vc_String& dn1, const vc_String& dn2,
                                        const vc_String& dn3, const vc_String& catalog, const vc_String& tType);
    // The selection texts of a T element ("0;1;DN1;=;..;DN2;=;..;DN3;=;..[;TYPECLASS;=;..]") and of an outlet
    // ("0;1;DN;=;..[;LCDN;=;..][;TYPECLASS;=;..]").
    static vc_TokenString tElementSelection(const vc_String& dn1, const vc_String& dn2, const vc_String& dn3,
                                            const vc_String& typeClass);
    static vc_TokenString outletSelection(const vc_String& dn, const vc_String& lcdn, const vc_String& typeClass);

    // ===== catalogue parts ========================================================================

    zel_XObjectGraphic* createCatalogPart(const vc_String& catalog, const vc_String& type, vc_TokenString& selection,
                                          bool report, int orientation);
    zel_XObjectGraphic* copyTemplate(const vc_String& key);
    bool storeTemplate(const vc_String& key, zel_XObjectGraphic* graphic);
    zel_WorldObject* copyWithGraphic(zel_WorldObject* object, bool clearDeleted);
    bool attachPlacedObjects(sMLData* line);
    void flushPlacedGraphics();

    // ===== selection texts and nominal sizes =====================================================

    bool buildSelection(vc_TokenString& selection, sMLData* line, int kind, const vc_String& size1,
                        const vc_String& size2);
    const vc_String& partPropertyName(sMLData* line, int kind, int slot);
    vc_TokenString buildArcSelection(sMLData* line, sMLVertexData* vertex, double angle);
    bool nominalSizeAt(sMLData* line, sMLVertexData* vertex, vc_String& size, double& diameter);
    bool vertexDN(sMLData* line, int index, vc_String& size, double& diameter);
    static double outsideDiameter(const vc_String& size);

    // ===== placing parts on the polyline =========================================================

    bool placeArc(zel_XObjectGraphic* graphic, sMLData* line, int vertex, double cutAngle);
    bool chainArc(zel_XObjectGraphic* graphic, sMLData* line, int vertex, double cutAngle,
                  zel_XObjectGraphic* previous);
    bool stretchStraight(zel_XObjectGraphic* graphic, const zel_Point& start, const zel_Point& end);
    bool fitToSegment(zel_XObjectGraphic* graphic, sMLData* line, int segment);
    bool replaceVertexParts(sMLData* oldLine, int oldVertex, sMLData* newLine, int newVertex);
    bool refitSegmentParts(sMLData* oldLine, int oldSegment, sMLData* newLine, int newSegment);

    // ===== arcs at the vertices ===================================================================

    bool generateArcs(sMLData* line);
    int splitArc(sMLData* line, sMLVertexData* vertex, std::vector<double>& catalogAngles,
                 std::vector<double>& cutAngles);
    static int countWholeArcs(double deflection, double minCutAngle, double tolerance, double largestAngle, int& count,
                              double& rest);
    void catalogAngles(const vc_String& type, const vc_String& catalog, const vc_TokenString& selection,
                       const vc_String& column, std::vector<double>& angles);
    // Orders the value texts of an angle column, largest first.
    static void insertSorted(std::vector<vc_String>& texts);
    zel_XObjectGraphic* placeFirstArc(sMLData* line, int vertex, double catalogAngle, double cutAngle);
    zel_XObjectGraphic* placeNextArc(sMLData* line, int vertex, double catalogAngle, double cutAngle,
                                     zel_XObjectGraphic* previous);
    bool bendingRanges(sMLData* line, std::vector<int>& starts, std::vector<int>& ends);

    // ===== straight pieces ========================================================================

    bool generateStraights(sMLData*& line);
    bool collectRuns(sMLData* line, MLRuns& runs);
    bool clipRuns(sMLData* line, MLRuns& runs);
    bool isStartTrimmed(sMLData* line);
    bool isEndTrimmed(sMLData* line);
    zel_XObjectGraphic* selectStraight(sMLData* line, const vc_String& size);
    zel_XObjectGraphic* placeStraight(sMLData* line, const zel_Point& start, const zel_Point& end,
                                      const vc_String& size);
    bool isInBendingRange(sMLData* line, int run, const std::vector<int>& starts, const std::vector<int>& ends);
    // The steps of generateStraights.
    bool joinRunEnds(sMLData* line);
    bool rebuildLineData(sMLData*& line);
    std::size_t placeFreeRuns(sMLData* line, const MLRuns& runs, std::size_t k, const std::vector<int>& starts,
                              const std::vector<int>& ends, bool bends, std::optional<zel_Point>& lastStart,
                              bool& made);
    const vc_String* longestFixedLength(double length) const;
    zel_Point lengthenToRunEnd(zel_XObjectGraphic* graphic, zel_XConnectionMarker* far, const zel_Point& b,
                               double factor);

    // ===== line records and input checks =========================================================

    sMLData* createData(zel_XCadObject* line);
    void deleteData(sMLData*& line);
    sMLData* findData(zel_XCadObject* line);
    bool isValidData(const sMLData* line);
    bool isValidPlacedObject(const sMLPlacedObjectData* placed);
    static bool isSegmentIndex(const sMLData* line, int index);
    static bool isVertexIndex(const sMLData* line, int index);
    sMLConfigData* findConfig(const zel_String& typeCode, const vc_String& ductShape);
    sMLConfigData* findConfigByType(const zel_String& typeCode);
    void removeConfig(sMLConfigData* record);
    void setArcKindForLine(zel_XCadObject* line);
    bool computeVertexAngle(sMLData* line, int index);

    // ===== placed objects on a line ==============================================================

    bool buildPlacedObjects(sMLData* line);
    int renewLine(zel_XCadObject* line);
    sMLData* addLine(zel_XCadObject* line);
    bool refreshLineData(zel_XCadObject* line);
    bool collectLineMarkers(sMLData* line, MLLineMarkers& found);
    int markerDirection(const zel_Point& segmentStart, const zel_Point& segmentEnd, zel_XConnectionMarker* marker);
    static bool isInPlanBox(const zel_Point& lower, const zel_Point& upper, const zel_Point& point);
    static void sortLineMarkers(MLLineMarkers& found);
    bool classifyPlacedObject(sMLPlacedObjectData* placed);
    bool attachToSegment(sMLPlacedObjectData* placed);
    bool attachToVertex(sMLPlacedObjectData* placed);
    static void appendToSegmentChain(sMLSegmentData* segment, sMLPlacedObjectData* placed);
    static void appendToVertexChain(sMLVertexData* vertex, sMLPlacedObjectData* placed);
    static void sortPlacedMarkers(vc_Collection<sMLPlacedMarkerData>& ends);
    vc_String connectionPointDN(sMLData* line, zel_ConnectionPoint* point);
    static bool connectionPointNumber(const zel_String& typeCode, vc_String& number);

    // ===== reference point of a part graphic =====================================================

    bool graphicReferencePoint(zel_XObjectGraphic* graphic, zel_Point& point);

    // ===== members ===============================================================================

    vc_Collection<vc_String> m_templateKeys;               // owns its texts
    vc_Collection<zel_WorldObject> m_templateObjects;      // refers
    vc_Collection<vc_String> m_templateHandles;            // owns its texts
    vc_Collection<vc_String> m_articleKeys;                // owns its texts; kept from run to run
    vc_Collection<zel_WorldObject> m_articleObjects;       // refers; kept from run to run
    vc_Collection<zel_ObjectWithGraphic> m_placedObjects;  // refers
    vc_Collection<zel_XCadObject> m_placedGraphics;        // refers, each at most once
    bool m_configLoaded = false;
    int32_t m_errorCount = 0;
    int32_t m_arcKind = ML_ARC;
    zel_PropertyObject* m_pipeClass = nullptr;
    vc_String m_selTypeProp;
    vc_String m_branchCatalogId;
    bool m_skipEndNodes = true;
    zel_PropertyObject* m_fixedLengthsOwner = nullptr;
    vc_Collection<vc_String> m_fixedLengths;  // owns its texts
    vc_String m_nextFixedLength;
    bool m_fixedLengthsInMm = true;
};

template <class Body>
bool owu_MLController::guarded(int line, Body&& body)
{
    try {
        body();
        return true;
    } catch (const PError& error) {
        reportCaught(error, line);
    } catch (...) {
        reportCaught(line);
    }
    return false;
}
