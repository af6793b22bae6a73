#pragma once
// A CAD host for tests: the system has none. One object plays the four host
// interfaces (application, entities, connections, geometry) over an in-memory drawing
// of entities, each with a handle, an insertion point, data keys, attribute
// values, a colour and a layer. Every call is recorded as one line of a
// transcript ("eraseEntity E1 -> 1"), which tests compare with golden files
// (expectGolden). Operations can be made to fail or to throw by name.
//
// attach() installs the host in the utility context; detach() and the
// destructor take it out again.

#include "CadConnectionInterface.h"
#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"
#include "zel_XCadEvent.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class zel_PolyLine;
class zel_XCadObject;
class zel_XObjectGraphic;

namespace cadtest {

// The narrow (UTF-8) form of a wide text.
std::string narrow(const zel_UcString& text);

class FakeCadHost : public zel_XCadEvent,
                    public CadEntityInterface,
                    public CadConnectionInterface,
                    public CadGeometryInterface {
public:
    struct Entity {
        double point[3] = {0, 0, 0};
        std::map<std::string, std::string> data;        // setEntityData
        std::map<std::string, std::string> attributes;  // writeEntityAttributes
        int colour = 256;
        std::string layer;
        std::string type = "INSERT";
        bool linked = false;
        // Lines, markers and texts.
        std::shared_ptr<zel_PolyLine> polyline;  // drawPolyline; readPolyline hands it back
        bool geometryChanged = false;            // readPolyline answers 2 (and the polyline) when set
        std::string name;                        // insertNamedMarker
        std::string text;                        // readText / writeText
        std::string symbolFile;                  // getSymbolFile; empty: none
        int drawingAttribute = 0;
        bool hasDrawingAttribute = false;
        double direction[3] = {0, 0, 0};
        double scale = 1;
        int startArrow = 0;
        int endArrow = 0;
        bool xref = false;                       // queryXRef
    };

    // How restoreEntitiesFromBlock hands the new entities back.
    enum class RestoreMode {
        FillList,            // appends the new handles to the caller's list
        AppendToObject,      // appends them to restoreTarget through appendHandle, list left empty
        FillListAndAppend,   // both
    };

    FakeCadHost() = default;
    ~FakeCadHost() override;

    void attach();
    void detach();

    // A new entity at the point; its handle ("E1", "E2" ...).
    std::string addEntity(double x, double y, double z);
    bool exists(const std::string& handle) const { return m_entities.count(handle) != 0; }
    Entity& entity(const std::string& handle) { return m_entities.at(handle); }
    std::size_t entityCount() const { return m_entities.size(); }

    // The transcript: one line per call, in order.
    const std::vector<std::string>& calls() const { return m_calls; }
    std::string transcript() const;
    void clearCalls() { m_calls.clear(); }

    // Named operations answer 0 (fail) or throw std::runtime_error (throwIn).
    std::set<std::string> failing;
    std::set<std::string> throwing;
    RestoreMode restoreMode = RestoreMode::FillList;
    zel_XCadObject* restoreTarget = nullptr;
    // Added to every point converted into the current drawing.
    double drawingOffset[3] = {0, 0, 0};
    // Answers of getVariable by name.
    std::map<std::string, std::string> variables;
    // The value of isObjectEntityValid.
    int entitiesValid = 1;
    void setKind(int kind) { setHostKind(kind); }
    // What the graphic form of insertBlock answers, and whether the host scales symbols itself.
    zel_XObjectGraphic* insertedGraphic = nullptr;
    bool scalesSymbols = false;
    // Symbol entities findSymbolEntity answers, by text.
    std::map<std::string, std::string> symbolEntities;

    // --- application ------------------------------------------------------------------------
    double mapLength(double length) override { return length; }
    bool layerDataEnabled() override;
    void beforeCadObjectDeleted() override;
    void pointToCurrentDrawing(zel_CadDrawing* drawing, zel_Point& point) override;
    void cadObjectDeleted(zel_XCadObject* object) override;
    void rasterPositionTexts(const zel_Point& origin, zel_UcString& position, zel_UcString& x,
                             zel_UcString& y) override;
    int insertBlock(const zel_UcString& blockName, const zel_UcString& filePath, const zel_Point& point, double scale,
                    double rotation, zel_UcString& handle) override;
    // The graphic form answers insertedGraphic (null unless a test sets one; also null while "insertBlock"
    // fails); the object's name and the entry's file go into the transcript line.
    zel_XObjectGraphic* insertBlock(zel_GraphicEntry* entry, const zel_UcString& filePath,
                                    zel_ObjectWithGraphic* object, const zel_Point& point, double scaleX,
                                    double scaleY, const zel_Angle& rotation) override;
    bool suppressesDrawingScale() override;
    void deselectEntity(const zel_UcString& handle) override;
    void selectEntity(const zel_UcString& handle) override;
    void getVariable(int scope, const zel_UcString& name, zel_UcString& value) override;
    void* openDrawing(zel_CadDrawing* drawing, const zel_UcString* handle, int mode) override;
    void closeDrawing(void* context, int mode) override;
    // Connection lines: the host functions of flow symbols (answers by name through failing), the inch switch,
    // the entities at a line's ends ("<line>:1" and "<line>:-1", made on first use) and the placing of a marker.
    bool inches = false;
    void message(const zel_UcString& text) override;
    void takeEntity(const zel_UcString& handle) override;
    int runFunction(const zel_UcString& keyword) override;
    int usesInches() override;
    int findLineEndEntity(const zel_UcString& lineHandle, int end, zel_UcString& handle) override;
    void placeConnectionMarker(const zel_UcString& markerHandle, const zel_Point& first, const zel_Point& second,
                               double a, double b, double c) override;

    // Change notification and the host's session: the calls go to events, not to the transcript, one line
    // each; selectedObjects answers selection.
    std::vector<std::string> events;
    vc_Collection<zel_PersistentObject> selection;
    void (*updateCallback)() = nullptr;  // registerUpdateCallback
    void beginBatch() override { events.push_back("beginBatch"); }
    void endBatch() override { events.push_back("endBatch"); }
    void lockHostInterface() override { events.push_back("lockHostInterface"); }
    void unlockHostInterface() override { events.push_back("unlockHostInterface"); }
    void attributeExchangeChanged() override { events.push_back("attributeExchangeChanged"); }
    void registerUpdateCallback(void (*callback)()) override;
    void startTimer(int milliseconds) override { events.push_back("startTimer " + std::to_string(milliseconds)); }
    void stopTimer() override { events.push_back("stopTimer"); }
    void* beginDialogScope() override;
    void endDialogScope(void* token) override;
    void selectedObjects(vc_Collection<zel_PersistentObject>& objects) override;
    void eraseDeletedGraphics(const zel_UcString& loidText, const zel_UcTokenString& handles) override;
    // selectObjects answers selectAnswer.
    int selectAnswer = 1;
    int selectObjects(const zel_UcString& prompt) override;
    void progressStart(const zel_UcString& text, int low, int high) override;
    void progressSet(int position) override { events.push_back("progressSet " + std::to_string(position)); }
    void progressEnd() override { events.push_back("progressEnd"); }
    void finishCommand() override { events.push_back("finishCommand"); }
    // The drawing's two value stores (writes go to events too), its path and setDrawingName.
    std::map<std::wstring, std::wstring> drawingValues;
    std::map<std::wstring, std::wstring> drawingValues2;
    std::wstring drawingFilePath;  // activeDrawingPath; empty leaves the path as given
    int setDrawingValue(int drawing, const zel_UcString& name, const zel_UcString& value) override;
    int getDrawingValue(int drawing, const zel_UcString& name, zel_UcString& value) override;
    int setDrawingValue2(int drawing, const zel_UcString& name, const zel_UcString& value) override;
    int getDrawingValue2(int drawing, const zel_UcString& name, zel_UcString& value) override;
    void activeDrawingPath(zel_UcString& path) override;
    void setDrawingName(int drawing, const zel_UcString& name) override;

    // --- entities -----------------------------------------------------------------------------
    int getScaleFactors(const zel_UcString& handle, double& x, double& y, double& z) override;
    int getRotation(const zel_UcString& handle, zel_Angle& angle) override;
    int getInsertionPoint(const zel_UcString& handle, zel_Point& point) override;
    int getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>& boundaries,
                       vc_Collection<zel_XAssignArea>& areas) override;
    int entityExists(const zel_UcString& handle) override;
    int setInsertionPoint(const zel_UcString& handle, const zel_Point& point) override;
    int moveEntity(const zel_UcString& handle, const zel_Vector& displacement) override;
    int eraseEntity(const zel_UcString& handle) override;
    zel_UcString copyEntity(const zel_UcString& handle) override;
    int saveEntitiesToBlock(const vc_Collection<zel_UcString>& handles, zel_BinData& block) override;
    int restoreEntitiesFromBlock(zel_BinData& block, vc_Collection<zel_UcString>& handles) override;
    void setEntityData(const zel_UcString& handle, const zel_UcString& key, const zel_UcString& value) override;
    bool writeEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values) override;
    void readAttributeValues(const zel_UcString& qualifiedHandle, vc_Collection<zel_Property>& values) override;
    void linkEntity(const zel_UcString& handle, zel_XCadObject* object) override;
    void unlinkEntity(const zel_UcString& handle) override;
    int isObjectEntityValid(zel_XCadObject* object) override;
    int replaceObjectLoid(const wchar_t* savedLoid, const wchar_t* currentLoid) override;
    int setEntityColour(const zel_UcString& handle, int colour) override;
    void highlightEntity(const zel_UcString& handle) override;
    void setEntityObjectType(const zel_UcString& qualifiedHandle, const zel_String& typeCode) override;
    int forwardPairForEntity(const zel_UcString& qualifiedHandle, int64_t a, int64_t b) override;
    int forwardPair(const zel_UcString& handle, int64_t a, int64_t b) override;
    int forwardSecondPair(const zel_UcString& handle, int64_t a, int64_t b) override;
    int forwardPointAndValues(const zel_UcString& handle, int64_t a, double& x, double& y, double& z) override;
    int forwardValueForEntity(const wchar_t* qualifiedHandle, int64_t a) override;
    void forwardValue(const zel_UcString& handle, int64_t a) override;
    zel_UcString entityTypeName(const zel_UcString& handle) override;

    void redrawEntity(const zel_UcString& handle) override;
    void refreshObject(zel_XCadObject* object) override;
    bool getDrawingAttribute(const zel_UcString& handle, int& value) override;
    void setDrawingAttribute(const zel_UcString& handle, int value) override;
    void setDirection(const zel_UcString& markerHandle, const zel_Vector& direction) override;
    void setScale(const zel_UcString& markerHandle, double factor) override;
    void setStartArrow(const zel_UcString& lineHandle, int on) override;
    void setEndArrow(const zel_UcString& lineHandle, int on) override;
    zel_UcString findSymbolEntity(const zel_UcString& text) override;
    bool getSymbolFile(const zel_UcString& markerHandle, zel_UcString& file) override;
    bool insertPropertyText(const zel_UcString& graphicHandle, const zel_UcString& property,
                            zel_UcString& handle) override;
    bool readText(const zel_UcString& handle, zel_UcString& text) override;
    int writeText(const zel_UcString& handle, const zel_UcString& text) override;
    int queryXRef(const zel_UcString& handle, int& isXRef) override;

    // --- object manipulator: the end of an update; entities with new handles (refreshEntity: below) ---
    int finishUpdate() override;
    void graphicChanged3d(zel_XObjectGraphic* graphic) override;
    void graphicChanged(zel_ObjectWithGraphic* object, zel_XObjectGraphic* graphic,
                        const zel_UcString& oldHandle) override;

    // --- connections and geometry (insertMarker serves both) ---------------------------------
    int insertMarker(const zel_Point& position, zel_UcString& handle) override;
    int drawPolyline(const zel_PolyLine& polyline, const zel_UcString& layer, zel_UcString& handle) override;
    int readPolyline(zel_PolyLine& polyline, const zel_UcString& lineHandle) override;
    void closePolyline(const zel_UcString& lineHandle) override;
    int createPolyline(const zel_Point& start, const zel_Point& end, int a, int b) override;
    zel_UcString getEntityHandle() override;
    int insertNamedMarker(const zel_UcString& lineHandle, const zel_Point& position, zel_UcString& handle,
                          const zel_UcString& name) override;
    int moveLineSection(const zel_UcString& lineHandle, zel_UcString& first, zel_UcString& second,
                        const zel_Point& from, const zel_Point& to, bool flag) override;
    bool copyGraphicEntity(zel_XCadObject* object, zel_XCadObject* copy, int64_t a, int64_t b) override;

    // --- object graphics and connection markers (markers in the drawing, property transfer) ----------
    int insertReferenceMarker(const zel_UcString& graphicHandle, const zel_Point& position, zel_UcString& handle,
                              const zel_UcString& name) override;
    int updateEntity(const zel_UcString& handle, int mode) override;
    // Offsets and directions stay as they are (the graphic's coordinates are the drawing's).
    int toEntityCoordinates(const zel_UcString& graphicHandle, zel_Vector& offset) override;
    void toEntityDirection(const zel_UcString& graphicHandle, zel_Vector& vector) override;
    void setEntityLayerData(const zel_UcString& handle, const zel_UcString& layer, int colour,
                            const zel_UcString& lineType) override;
    void graphicChanged(zel_XObjectGraphic* graphic) override;
    void refreshEntity(const zel_UcString& qualifiedHandle) override;
    void refreshGraphicEntities(zel_XObjectGraphic* graphic) override;
    int copyGraphic(zel_XObjectGraphic* graphic, zel_XObjectGraphic* copy, long long a, long long b) override;
    // The connection points (and their directions) getConnectionPoints reports for every entity; 0 when empty.
    std::vector<std::array<double, 3>> connectionPoints;
    std::vector<std::array<double, 3>> connectionDirections;
    int getConnectionPoints(const zel_UcString& qualifiedHandle, vc_Array<zel_Point>& points,
                            vc_Array<zel_Vector>& directions) override;
    // Values readEntityAttributes hands back for every entity, in this order (name, value).
    std::vector<std::pair<std::string, std::string>> entityAttributes;
    void readEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values,
                              zel_XObjectGraphic* graphic) override;

    // --- property texts of object graphics: their values in one call, their entities inside a block ----------
    // Recorded with the texts joined by " | "; each "<handle>;<text>" also becomes that entity's text.
    void setPropertyTextValues(const vc_Collection<zel_UcString>& texts) override;
    // The entity whose name is the name (set by a test or by insertNamedMarker): its handle, 1; else 0.
    int findSubEntityByName(const zel_UcString& graphicHandle, const zel_UcString& name,
                            zel_UcString& handle) override;

private:
    // Records the line; throws when the operation is to throw.
    void record(const std::string& operation, const std::string& rest);
    // 0 when the operation is to fail, else answer.
    int answer(const std::string& operation, int answer) const;
    Entity* find(const zel_UcString& handle);
    std::string newHandle();

    std::map<std::string, Entity> m_entities;
    std::vector<std::string> m_calls;
    int m_next = 1;
    std::string m_lastCreated;  // createPolyline, for getEntityHandle
    bool m_attached = false;
};

// Compares text with the golden file of that name in the tests' data folder;
// with VOSKARE_UPDATE_GOLDEN=1 in the environment the file is written instead.
void expectGolden(const std::string& name, const std::string& text);

}  // namespace cadtest
