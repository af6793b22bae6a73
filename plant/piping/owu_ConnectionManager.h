#pragma once
// owu_ConnectionManager: the one global piping connection manager. Where two
// piping components meet in a drawing it builds the chain of parts between
// them (ConnectionChainNode records), takes what the joint needs from the
// catalogue of the pipe specification (flanges, collars, gaskets, welds,
// reducers, couplings, bolts), places the new graphics into the drawing and
// checks the chain. Reached through ow_UtilityContext::connectionManager once
// the plant utilities have started.
//
// Results are small integers: 0 refused or failed, 1 done, 2 or 3 where an
// operation says so. Generators answer 0 (the run fails), 1 (nothing made, no
// failure) or 2 (a part was made; its new node is handed back).
//
// One run keeps its state in the members, so runs must not overlap or nest:
// a run that is asked for while another is under way is refused.

#include "ConnectUtil.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <map>
#include <vector>

class ConnectionChainNode;
class zel_ConnectionPoint;
class zel_ObjectWithGraphic;
class zel_Property;
class zel_PropertyObject;
class zel_XCadObject;
class zel_XConnectionMarker;
class zel_XObjectGraphic;

// One row of a bolt-length rounding table, in metres: lengths below `to` (and
// not caught by an earlier row) are rounded to multiples of `step`. `from` is
// kept as read and never consulted.
struct ScrewLenRoundingInfo {
    double from = 0;
    double to = 0;
    double step = 0;
};

// One node of the chain a run builds between the two components it joins: a
// component or generated part with the connection points that face the
// previous (end1) and the next node (end2), the markers there and copies of the
// ends' standard, nominal size and joint type taken when the end was set. A
// node owns none of what it refers to; the chain owns its nodes.
class ConnectionChainNode {
public:
    zel_PropertyObject* part = nullptr;
    zel_XObjectGraphic* graphic = nullptr;
    zel_ConnectionPoint* end1 = nullptr;
    zel_XConnectionMarker* marker1 = nullptr;
    vc_String standard1;
    vc_String nominalSize1;
    vc_String jointType1;
    zel_ConnectionPoint* end2 = nullptr;
    zel_XConnectionMarker* marker2 = nullptr;
    vc_String standard2;
    vc_String nominalSize2;
    vc_String jointType2;
    ConnectionChainNode* next = nullptr;
    ConnectionChainNode* prev = nullptr;
};

class owu_ConnectionManager {
public:
    // Reads the configuration variables and loads the bolt-length tables.
    owu_ConnectionManager();
    // Empties both bolt-length tables and frees a chain still held.
    ~owu_ConnectionManager();
    owu_ConnectionManager(const owu_ConnectionManager&) = delete;
    owu_ConnectionManager& operator=(const owu_ConnectionManager&) = delete;

    // The global manager (made on first use, destroyed at exit).
    static owu_ConnectionManager& instance();
    // The text that collects the user messages of one run.
    static zel_UcString& userMessages();

    // ===== settings and the run ====================================================================
    int readSettings();
    // One generation run between two markers; 0 failed, 1, 2 or 3 succeeded. out (when given) tells whether
    // parts were generated; list (when given) receives the graphics of the generated parts.
    int generateBetweenMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool force,
                               const vc_String* pipeSpecName, bool* out, vc_Collection<zel_XObjectGraphic>* list);
    // The run between the two part markers among the markers that meet at one point.
    int generateAtNode(zel_XConnectionMarker** markers, int count, int force);
    // The bolt pass for one graphic: 1 done or not wanted, 0 settings never read or no plant object.
    int generateBoltsForGraphic(zel_XObjectGraphic* graphic, bool force);
    bool startChain(zel_XConnectionMarker* a, zel_XConnectionMarker* b, const vc_String* pipeSpecName);
    void endRun();
    void linkNodes(ConnectionChainNode* a, ConnectionChainNode* b);
    void deleteChain(ConnectionChainNode*& head);
    void addUserMessage(const vc_String& text);
    void showUserMessages(const zel_UcString& text);
    void debugMessage(const vc_String& text);
    // Whether a run is under way (between its start and endRun).
    bool runActive() const { return m_runActive; }
    // The run's bracket once its chain is started: beginRun marks the run as under way and opens the host
    // command; finishRun ends it with its result r: a failed run (0) deletes the parts it generated and
    // keeps the objects that waited for deletion, a successful one deletes those; then the collected
    // messages are shown, out and list filled, endRun and the host command closed. Answers r.
    void beginRun();
    int finishRun(int r, bool* out, vc_Collection<zel_XObjectGraphic>* list);

    // Deletes an object that was there before the run (an old gasket, a surplus or mismatching bolt).
    // Inside a run the deletion waits for the run's end: a run that fails keeps the object, one that
    // succeeds deletes it then. Waiting objects are not found by the searches of a run. Outside a run
    // the object is deleted at once.
    void deleteExistingObject(zel_PropertyObject* object);
    bool isDeletionPending(const zel_PropertyObject* object) const;

    // ===== marker and chain checks, type tests, diagnostics ===========================================
    bool checkMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool geometry);
    int validateChain();
    bool isConnectionPointType(zel_ConnectionPoint* point);
    static bool isNumberedPointType(const vc_String& typeCode);
    static bool isInfoObject(zel_PropertyObject* object);
    static bool isExternalLocationMarker(zel_XConnectionMarker* marker);
    static bool isComponentType(const vc_String& typeCode);
    static bool isNominalSizeGiven(const vc_String& nominalSize);
    int printChain(ConnectionChainNode* first = nullptr);

    // ===== pipe specification, catalogue cloning, standard aliases =====================================
    bool findPipeSpec(zel_ConnectionPoint* a, zel_ConnectionPoint* b);
    // A new part of the type from the catalogue for the query (changed in place), or null. The part belongs
    // to the caller.
    zel_PropertyObject* cloneFromCatalog(const vc_String& typeCode, vc_TokenString& query,
                                         const vc_TokenString* alternatives, bool quiet);
    bool getStandardAliases(const vc_String& standard, vc_TokenString& aliases);
    void clearCloneCache();
    // Appends one criterion (name, operator, value) to a query, the value as ONE word. The token string
    // cannot hold its separator inside a word, so a value holding ";" or "||" (the catalogue's alternatives
    // bar) cannot be asked for: its criterion becomes name "=" "" followed by "" "<>" "", which no entry
    // meets (the empty name never has a value other than the empty one), and it adds no other criterion.
    // A name holding ";" or "||" likewise gives only "" "<>" "". "#" needs nothing: it is no separator.
    static void addCriterion(vc_TokenString& query, const vc_String& name, const vc_String& op, const vc_String& value);
    // Whether the text can stand as one word of a query (holds neither ";" nor "||").
    static bool isQueryWord(const vc_String& text);
    // The clone cache's key of a request: each part (type code, pipe-specification name, query text)
    // prefixed by its length, "N:type@N:spec#N:query", so that no text of one part can pass for another.
    static vc_String cloneCacheKey(const vc_String& typeCode, const vc_String& specName, const vc_String& query);
    // Whether the cached prototype at the position can still be copied: its LOID still leads to it, and it
    // is a valid object that a delete pool of its database's waste basket still holds (a disconnected
    // database or an emptied basket leaves none). The cached pointer is looked at only once the database
    // has handed out the same object for the LOID, so a prototype whose memory is gone is never read.
    bool isPrototypeUsable(uint32_t position);

    // ===== finishing passes ===========================================================================
    int generateJointComponents();
    int assignMarkers();
    int joinChainGraphics();
    int joinGraphicAtMarker(zel_XConnectionMarker* moving, zel_XConnectionMarker* fixed);
    int connectChainMarkers();
    void connectMarkerPair(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool parts);
    int attachGeneratedParts();
    int groupGeneratedGraphics();
    int insertLooseFlanges(ConnectionChainNode*& head);
    int insertLooseFlange(ConnectionChainNode*& head, ConnectionChainNode* collar, zel_XConnectionMarker* flange);
    int connectChainPoints();
    int insertWeldAtObject(zel_XCadObject* object);

    // ===== bolt lengths ===============================================================================
    void loadScrewLengthTables();
    void readScrewLengthTable(const vc_String& path, bool metric, vc_Collection<ScrewLenRoundingInfo>& table);
    double findScrewLengthStep(double length, bool metric);
    double roundUpScrewLength(double length, bool metric);
    double roundDownScrewLength(double length, bool metric);
    void computeScrewLength(zel_PropertyObject* bolt1, int count1, zel_PropertyObject* bolt2, int count2, double clamp1,
                            double clamp2, const vc_String& boltKind, bool blind, bool insulation);
    const vc_Collection<ScrewLenRoundingInfo>& metricTable() const { return metricScrewTable; }
    const vc_Collection<ScrewLenRoundingInfo>& imperialTable() const { return imperialScrewTable; }

    // ===== flange bolts ===============================================================================
    int generateFlangeBolts();
    // The steps of generateFlangeBolts.
    void readBoltType(ConnectionChainNode* p, vc_String& type, vc_String& kind);
    zel_PropertyObject* findOrCloneBolt(ConnectionChainNode* p, ConnectionChainNode* q, const vc_String& type,
                                        const vc_String& kind, bool& isNew);
    void hangFlangeBolts(ConnectionChainNode* p, ConnectionChainNode* q, zel_PropertyObject* bolt,
                         zel_PropertyObject* tappedBolt);
    int endIntProperty(zel_ConnectionPoint* point, const vc_String& baseName);
    double endDoubleProperty(zel_ConnectionPoint* point, const vc_String& baseName);
    int throughBoltCount(zel_PropertyObject* object);
    double partClampThickness(zel_PropertyObject* part);
    zel_PropertyObject* reuseBolt(vc_Collection<zel_PropertyObject>& bolts, const vc_String& type,
                                  const vc_String& kind);
    int attachToConnectionPoint(zel_PropertyObject* part, zel_ConnectionPoint* point);
    int attachNodePart(ConnectionChainNode* owner, ConnectionChainNode* partNode);

    // ===== through bolts ==============================================================================
    int generateThroughBolts(vc_Collection<zel_XCadObject>& graphics, int force);
    int generateThroughBoltAt(zel_XObjectGraphic* graphic, bool force);
    zel_PropertyObject* findOrCreateThroughBolt(zel_PropertyObject* object, ConnectionChainNode* chain1,
                                                ConnectionChainNode* chain2, const vc_String& type,
                                                const vc_String& kind);
    double throughChainHoleDepth(ConnectionChainNode* chain);
    ConnectionChainNode* buildThroughChain(zel_XConnectionMarker* marker);
    bool isThroughPassable(zel_PropertyObject* part);

    // ===== building the chain =========================================================================
    ConnectionChainNode* buildJointChain(zel_XConnectionMarker* marker);
    ConnectionChainNode* nextChainNode(zel_XConnectionMarker* marker);
    bool hasBoltHoles(ConnectionChainNode* node);
    static bool isSingleEndedFlange(zel_PropertyObject* part);
    static bool isCollarWithLooseFlange(zel_PropertyObject* part);
    ConnectionChainNode* insertNodeAfter(ConnectionChainNode* node, zel_PropertyObject* part);
    int insertPartsBetweenNodes(ConnectionChainNode* first, const vc_String& typeCode);
    int chainPartsBetweenPoints(zel_ConnectionPoint* a, zel_ConnectionPoint* b, const vc_String& typeCode,
                                ConnectionChainNode*& first, ConnectionChainNode*& last);
    bool partsBetweenPoints(zel_ConnectionPoint* a, zel_ConnectionPoint* b, const vc_String& typeCode,
                            vc_Collection<zel_PropertyObject>& parts);
    bool partsBetweenNodes(ConnectionChainNode* node, ConnectionChainNode* nextNode, const vc_String& typeCode,
                           vc_Collection<zel_PropertyObject>& parts);
    zel_PropertyObject* keepFirstDeleteRest(vc_Collection<zel_PropertyObject>& objects);
    bool deletePartsBetweenNodes(ConnectionChainNode* node, ConnectionChainNode* nextNode, const vc_String& typeCode);
    static zel_PropertyObject* pipeLineOf(zel_PropertyObject* object);
    static bool belongsToPipeLine(zel_XObjectGraphic* graphic);

    // ===== connection-line ends at generated joints ===================================================
    bool lineEndFollowsJoint(zel_XConnectionMarker* marker);
    int adjustConnectionLineEnds();
    zel_XConnectionMarker* firstInnerMarker();
    zel_XConnectionMarker* lastInnerMarker();

    // ===== joint matching and part creation ===========================================================
    int joinNodes(ConnectionChainNode* left, ConnectionChainNode* right);
    int generateJointParts(ConnectionChainNode* left, ConnectionChainNode* right);
    int generateJointPart(const vc_String& typeCode, ConnectionChainNode* left, ConnectionChainNode* right,
                          ConnectionChainNode*& node);
    ConnectionChainNode* createPartNode(const vc_String& typeCode, vc_TokenString& query, bool withGraphic,
                                        const vc_TokenString* alternatives, bool quiet);
    int acceptJointPart(const vc_String& typeCode, ConnectionChainNode* left, ConnectionChainNode* right,
                        ConnectionChainNode*& node);
    // Takes the part off the run's generated parts, deletes it and frees the node (the node may be null).
    void discardPartNode(ConnectionChainNode*& node);

    // ===== gaskets and welds ==========================================================================
    int generateJointComponent(const vc_String& typeCode, ConnectionChainNode* left, ConnectionChainNode* right,
                               ConnectionChainNode*& node);
    int generateGasket(const vc_String& typeCode, ConnectionChainNode* left, ConnectionChainNode* right,
                       ConnectionChainNode*& node);
    int generateWeld(const vc_String& typeCode, ConnectionChainNode* left, ConnectionChainNode* right,
                     ConnectionChainNode*& node);
    bool collectConnectedObjectsOfType(zel_ConnectionPoint* point, const vc_String& typeCode,
                                       vc_Collection<zel_PropertyObject>& objects);

    // ===== reducers, tees and saddles =================================================================
    int insertReducer(ConnectionChainNode* left, ConnectionChainNode* right);
    bool reducerTypeCode(const vc_String& leftJointType, const vc_String& rightJointType, vc_String& code);
    int generateReducer(ConnectionChainNode* left, ConnectionChainNode* right, ConnectionChainNode*& node);
    bool isBranchMarker(zel_XConnectionMarker* marker);

    // ===== end properties, joint types, chain nodes ===================================================
    vc_String getEndNominalSize(zel_ConnectionPoint* point);
    vc_String getEndStandard(zel_ConnectionPoint* point);
    vc_String getEndJointType(zel_ConnectionPoint* point);
    vc_String getEndPressureRating(zel_ConnectionPoint* point);
    vc_String getEndShape(zel_ConnectionPoint* point);
    // The transient property of the end, or null; the caller deletes it with the point's deleteProperty.
    zel_Property* getEndProperty(zel_ConnectionPoint* point, const vc_String& baseName);
    static bool connectionPointNumber(const vc_String& typeCode, vc_String& number);
    static bool isUndefined(const vc_String& text);
    bool jointTypesFit(const vc_String& left, const vc_String& right);
    bool endJointTypesFit(zel_ConnectionPoint* left, zel_ConnectionPoint* right);
    bool endNominalSizesEqual(zel_ConnectionPoint* a, zel_ConnectionPoint* b);
    ConnectionChainNode* createNode(zel_PropertyObject* part, zel_XObjectGraphic* graphic, zel_ConnectionPoint* end1,
                                    zel_ConnectionPoint* end2);
    void setNodeEnd1(ConnectionChainNode* node, zel_ConnectionPoint* point);
    void setNodeEnd2(ConnectionChainNode* node, zel_ConnectionPoint* point);
    static bool canJoinNodes(ConnectionChainNode* left, ConnectionChainNode* right);
    // Tests only: forgets the "PREFIX_WITH_DN" answer, which is otherwise read once per program.
    static void resetPrefixWithDnForTests();

    // ===== couplings ==================================================================================
    int generateCouplings();
    int generateCouplingForNode(ConnectionChainNode* node, zel_XObjectGraphic*& graphic);
    zel_XObjectGraphic* createCouplingPart(const vc_String& typeCode, vc_TokenString& query);
    static zel_XConnectionMarker* findConnectionMarker(zel_XObjectGraphic* graphic, const vc_String& name);

    // ===== flanges and fittings =======================================================================
    int generateFlange(const vc_String& typeCode, ConnectionChainNode* left, ConnectionChainNode* right,
                       ConnectionChainNode*& node);
    int generateFitting(const vc_String& typeCode, ConnectionChainNode* left, ConnectionChainNode* right,
                        ConnectionChainNode*& node);
    // The alternative pressure ratings the map files give for the left node's end (empty when none).
    vc_TokenString pressureRatingAlternatives(ConnectionChainNode* left);
    // The same from the texts: the end's pressure rating and nominal size, the end's standard and the
    // "STANDARD" of the left part. Empty when the rating cannot stand as a query word.
    static vc_TokenString pressureRatingAlternatives(const vc_String& pressureRating, const vc_String& nominalSize,
                                                     const vc_String& endStandard, const vc_String& partStandard);
    // The catalogue query of a flange-family part between the nodes, given the left end's pressure rating and
    // end shape.
    vc_TokenString flangeQuery(const vc_String& typeCode, ConnectionChainNode* left, ConnectionChainNode* right,
                               const vc_String& pressureRating, const vc_String& shape);

    // ===== the members (public: the passes and their tests read and set them) ========================
    bool cutAllowed = true;
    bool settingsRead = false;
    bool screwCheck = true;
    bool connectionCheck = true;
    bool debugOutput = false;
    bool generateGroup = false;
    bool symbolMode = false;
    bool aliasesLoaded = false;
    std::map<vc_String, vc_TokenString> standardAliases;
    bool ignoreCpStandard = false;
    bool ignoreShapeOnPbnd = false;
    bool screwToFlange = false;
    ConnectionChainNode* pStartCPX = nullptr;
    ConnectionChainNode* pEndCPX = nullptr;
    ConnectUtil connectUtil;
    vc_String pipeSpecName;
    vc_String selTypeProperty;
    int generatedCount = 0;
    vc_Collection<zel_PropertyObject> generatedParts;
    vc_Collection<zel_PropertyObject> boltDoneObjects;
    zel_XConnectionMarker* startMarker = nullptr;
    zel_XConnectionMarker* endMarker = nullptr;
    zel_XConnectionMarker* lineMarker1 = nullptr;
    zel_XConnectionMarker* lineMarker2 = nullptr;
    vc_Collection<vc_String> cloneKeys;  // owning
    vc_Collection<zel_PropertyObject> clonePrototypes;
    zel_PropertyObject* pipeSpec = nullptr;
    vc_Collection<ScrewLenRoundingInfo> metricScrewTable;    // owning
    vc_Collection<ScrewLenRoundingInfo> imperialScrewTable;  // owning

private:
    // Frees the run's chain: the nodes from pStartCPX on and, when it is not among them, pEndCPX with the
    // nodes linked to it (the two end nodes are not linked until the joining links them).
    void releaseChain();
    // The LOIDs of the cached prototypes, parallel to clonePrototypes.
    std::vector<zel_String> m_prototypeLoids;
    bool m_runActive = false;
    // Objects that were there before the run and that the run deletes when it succeeds.
    vc_Collection<zel_PropertyObject> m_pendingDeletions;
};
