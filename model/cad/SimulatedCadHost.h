#pragma once
// SimulatedCadHost: a CAD host of our own. No CAD program hosts the system
// here; this host plays the four host interfaces (application, entities,
// connections, line geometry) over a simulated drawing (cad::Drawing), so
// that the tests and the replay tool see the entities the system's
// operations make, move, break and erase, and not only the calls.
//
// Every call of an interface operation becomes one line of the call log
// ("eraseEntity E1"), in order. The calls of change notification and of the
// host's session (batch, lock, timers, dialog scope, the host's selection,
// progress, erased graphics, writes to the drawing's value stores) go to a
// second list, the events, so that the log of the entity operations reads
// on its own. Numbers are written as "%g", points as "(x,y,z)".
//
// A host is installed in the utility context by attach() only; detach() and
// the destructor take it out. Nothing attaches one by itself: the programs
// of the system run without host.
//
// What the drawing holds for the system:
// - A new host's drawing gives its first entity the handle "E1" (handles are
//   hexadecimal, so the tenth is "EA"); a drawing handed in keeps its own.
// - An object graphic inserted through insertBlock is a block reference; the
//   markers of its block (defineBlock) come with it as marker entities it
//   owns, numbered from 1 (the marker at position index i has number i + 1).
// - The entity at a line's end (findLineEndEntity) is a marker of kind
//   "END" owned by the line, number 1 at its start and -1 at its end, made
//   on first use and kept at its end when the host changes the line.
// - Attributes (writeEntityAttributes, readAttributeValues ...) are the
//   entity's attributes; data keys (setEntityData, and what the host keeps
//   on an entity for itself: the linked object's LOID, the object type, the
//   arrows, the drawing attribute ...) are attributes named "data:KEY".
// - getVariable reads the drawing's variables; "UNITS" = "INCH" makes a
//   drawing in inches. The drawing's two value stores are the variables
//   "VALUES1:NAME" and "VALUES2:NAME".
//
// Operations for which a drawing has no meaning (dialogs, prompts and input,
// the values passed through to the host, the host's undo and its status
// display ...) keep the answer the interface gives for a host that cannot;
// those the system calls today are overridden only to be logged.

#include "CadConnectionInterface.h"
#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"
#include "zel_XCadEvent.h"
#include "zel_XExplorerSys.h"

#include "cad_Drawing.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class zel_PolyLine;
class zel_XCadObject;
class zel_XObjectGraphic;

// The drawing explorer of the simulated host: a point the host command gives
// is snapped to the nearest end point of the drawing's lines and polylines
// within kAperture drawing units (the end-point snap), else handed back as
// it is; the result is a picked point. Without a point it asks for a batch;
// the first text "settings" asks for the settings dialog once (the command
// then shows it and explores again).
class SimulatedExplorer : public zel_XExplorerSys {
public:
    static constexpr double kAperture = 10.0;
    explicit SimulatedExplorer(const cad::Drawing& drawing);
    int explore(const int64_t (&entity)[2], vc_Collection<zel_Point>& points, const zel_Point* point,
                const zel_UcString& secondText, const zel_UcString& firstText, zel_Point& resultPoint,
                zel_Angle& resultAngle, zel_Float& resultNumber, zel_UcString& resultText, int a, bool b,
                int c) override;

private:
    const cad::Drawing& m_drawing;
    bool m_settingsShown = false;
};

class SimulatedCadHost : public zel_XCadEvent,
                         public CadEntityInterface,
                         public CadConnectionInterface,
                         public CadGeometryInterface {
public:
    // A marker of a block, in the block's own coordinates.
    struct BlockMarker {
        cad::Point origin;
        cad::Vector direction{1, 0, 0};
        std::wstring kind = L"CONNECT";
        int number = 0;
    };

    // How restoreEntitiesFromBlock hands the new entities back: in the caller's list, appended to
    // restoreTarget, or both (hosts differ in this; the system must keep the handles in each case).
    enum class RestoreMode { FillList, AppendToObject, FillListAndAppend };

    // The handle value a new host's drawing starts at ("E1").
    static constexpr uint64_t kFirstHandle = 0xE1;
    // The prefix of the attributes that hold data keys.
    static constexpr const wchar_t* kDataPrefix = L"data:";

    SimulatedCadHost();
    explicit SimulatedCadHost(cad::Drawing drawing);
    ~SimulatedCadHost() override;

    // Installs the host's four interfaces in the utility context; detach takes them out again.
    void attach();
    void detach();
    bool isAttached() const { return m_attached; }
    // The host's drawing explorer, registered as the CAD program's explorer
    // registers its settings object when it loads (ow_UtilityContext::
    // setExplorerSettings); unregisterExplorer takes it out again (only when
    // it is still the one registered). See SimulatedExplorer.
    void registerExplorer();
    void unregisterExplorer();

    cad::Drawing& drawing() { return m_drawing; }
    const cad::Drawing& drawing() const { return m_drawing; }

    // The markers a block brings along when it is inserted (by its name, as insertBlock derives it).
    void defineBlock(const std::wstring& name, std::vector<BlockMarker> markers);
    // The name insertBlock gives the block of a file: the file name without folder and extension, in
    // capitals ("<root>\APP\ARROWODE.DWG" and "valve.sld" give "ARROWODE" and "VALVE").
    static std::wstring blockNameOfFile(const std::wstring& file);

    // --- the drawing as the user handles it in the host -----------------------------------------------------

    // The user opens the host's drawing as the system's drawing object (the host reports it opened, then
    // active), saves it, and closes it (reported inactive, then closed). Each is one line of the events
    // ("drawingOpened CADSIM"). Opening while a drawing is open closes that one first; saving or closing
    // with none open does nothing.
    void openDocument(zel_CadDrawing* drawing);
    void saveDocument();
    void closeDocument();
    zel_CadDrawing* openDocumentDrawing() const { return m_document; }
    // The host has a drawing file open while the user has the drawing of that file open in it (the path as
    // the drawing's own getFilePath gives it); no other file.
    bool isDrawingOpen(const zel_UcString& path, int flag) override;

    // --- the call log and the events -----------------------------------------------------------------------

    const std::vector<std::string>& calls() const { return m_calls; }
    std::string transcript() const;
    void clearCalls() { m_calls.clear(); }
    const std::vector<std::string>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }

    // --- what the host keeps on entities (without a log line) ------------------------------------------------

    std::optional<std::wstring> data(const std::wstring& handle, const std::wstring& key) const;
    bool putData(const std::wstring& handle, const std::wstring& key, const std::wstring& value);
    // The entity's attributes without the data keys.
    std::map<std::wstring, std::wstring> attributes(const std::wstring& handle) const;
    // A new entity at the point: a block reference of the block "ENTITY" (for objects whose entities only
    // need to be there). Its handle.
    std::wstring addEntity(const cad::Point& point);
    // The drawing's value stores (1 and 2).
    std::optional<std::wstring> drawingValue(int store, const std::wstring& name) const;
    // A copy the host makes, as a user copies entities in a CAD program: the entities (with their markers)
    // copied by the offset. The handles of the copies, at the positions of the originals (empty for one
    // that could not be copied). The host keeps which copy belongs to which original until the system binds
    // the copy of a graphic to them (copyGraphic, copyGraphicEntity).
    std::vector<std::wstring> copyEntities(const std::vector<std::wstring>& handles, const cad::Vector& offset);

    // --- what the host knows beside the drawing ----------------------------------------------------------------

    // Where the drawings shown through references lie in the current one (pointToCurrentDrawing).
    cad::Vector drawingOffset;
    // Whether the host applies the drawing scale to symbols itself.
    bool scalesSymbols = false;
    // The file of the drawing (activeDrawingPath); empty: none known, the path stays as given.
    std::wstring drawingFilePath;
    // The system objects the user picked: selectedObjects answers them, then the objects linked with the
    // entities of the drawing's selection.
    vc_Collection<zel_PersistentObject> pickedObjects;
    // The user's answer to selectObjects and selectObject (0: the user picked nothing).
    int selectAnswer = 1;
    // The user's answer to askWithListOption: 0 cancel, 1 pick in the drawing
    // (pickedObjects), 2 a list.
    int listOptionAnswer = 1;
    RestoreMode restoreMode = RestoreMode::FillList;
    // What markObjects and highlightAndWait answer (the key pressed).
    int markAnswer = 0;
    int keyAnswer = 32;
    zel_XCadObject* restoreTarget = nullptr;
    // The flush function the update manager handed over (registerUpdateCallback).
    void (*updateCallback)() = nullptr;
    void setKind(int kind) { setHostKind(kind); }
    // The release number the host answers (hostRelease): a current CAD program, so that the system's
    // entries meant for releases after 18 are offered in it.
    double release = 24.0;

    // --- application -------------------------------------------------------------------------------------------

    double mapLength(double length) override { return length; }
    double hostRelease() override { return release; }
    void message(const zel_UcString& text) override;
    // A line of the host's command language ("sendCommandText <line>", its
    // line end left out); the host runs nothing of it.
    void sendCommandText(const zel_UcString& text) override;
    void activeDrawingPath(zel_UcString& path) override;
    void undoCommand() override;
    void progressStart(const zel_UcString& text, int low, int high) override;
    void progressSet(int position) override;
    void progressEnd() override;
    bool layerDataEnabled() override;
    void beforeCadObjectDeleted() override;
    void pointToCurrentDrawing(zel_CadDrawing* drawing, zel_Point& point) override;
    void cadObjectDeleted(zel_XCadObject* object) override;
    void rasterPositionTexts(const zel_Point& origin, zel_UcString& position, zel_UcString& x,
                             zel_UcString& y) override;
    // A block reference of the file's block at the point, with the block's markers; the rotation is in
    // radians, as every angle of the system.
    int insertBlock(const zel_UcString& blockName, const zel_UcString& filePath, const zel_Point& point, double scale,
                    double rotation, zel_UcString& handle) override;
    // A block reference of the entry's block (named after its graphic file) and a new object graphic of the
    // object that shows it, with a connection marker per marker of the block; null without object or entry.
    zel_XObjectGraphic* insertBlock(zel_GraphicEntry* entry, const zel_UcString& filePath,
                                    zel_ObjectWithGraphic* object, const zel_Point& point, double scaleX, double scaleY,
                                    const zel_Angle& rotation) override;
    bool suppressesDrawingScale() override;
    void deselectEntity(const zel_UcString& handle) override;
    void selectEntity(const zel_UcString& handle) override;
    bool getVariable(int scope, const zel_UcString& name, zel_UcString& value) override;
    void* openDrawing(zel_CadDrawing* drawing, const zel_UcString* handle, int mode) override;
    void closeDrawing(void* context, int mode) override;
    void takeEntity(const zel_UcString& handle) override;
    // The flow symbol functions act on the taken line: the keyword becomes its data key "FLOW_SYMBOL"
    // ("FLOWSYMOFF" takes it off); 0 without a taken line.
    int runFunction(const zel_UcString& keyword) override;
    int usesInches() override;
    void graphicChanged3d(zel_XObjectGraphic* graphic) override;
    void graphicChanged(zel_ObjectWithGraphic* object, zel_XObjectGraphic* graphic,
                        const zel_UcString& oldHandle) override;
    void showInfo(const zel_UcString& text, zel_PropertyObject* object) override;
    void showWarning(const zel_UcString& text, zel_PropertyObject* object) override;
    void showError(const zel_UcString& text, zel_PropertyObject* object) override;
    // The bracket of every run of one of the system's commands.
    void startHostCommand() override;
    void endHostCommand() override;
    // The arguments of the host command that started the system's command, as
    // setCommandArguments gave them: 1 and the text for a number within them,
    // -1 (not given) beyond them.
    int getStringArgument(zel_String& text, int index, int& next) override;
    // The same arguments read as the host's other kinds: a text; a point
    // "x,y" or "x,y,z"; an entity "@<handle>" of the drawing; a point list
    // "x,y;x,y;...". 1 and the value for an argument of that kind (next the
    // argument after it), -1 for one of another kind or none (next stays).
    int getWideStringArgument(zel_UcString& text, int index, int& next) override;
    int getPointArgument(zel_Point& point, int index, int& next) override;
    int getEntityArgument(EntityName& entity, int index, int& next) override;
    // The persistent object an entity stands for: the one its "LOID" value
    // names while the two are linked (null for none).
    zel_PropertyObject* objectOfEntity(const EntityName& entity) override;
    int getPointListArgument(vc_Collection<zel_Point>& points, int index, int& next) override;
    // The explorer's answers handed back, logged: "setExplorerValue <v>",
    // "setExplorerPoint <x> <y> <z> <picked>", "insertObjectByLoid <loid>",
    // "openHostBatch".
    void setExplorerValue(double value) override;
    void setExplorerPoint(const zel_Point& point, bool picked) override;
    void insertObjectByLoid(const zel_String& loid) override;
    void openHostBatch() override;
    void setCommandArguments(std::vector<std::wstring> arguments) { m_arguments = std::move(arguments); }
    int selectAtPoint(const zel_Point& point, int mode) override;
    // The zoom command's view changes, on the drawing's view: a zoom to the entities of the handles, a
    // zoom to the object's entities with the factor as margin (the box grown about its centre), and a
    // pan that brings the entities' centre to the middle of the view (viewCentre), the scale kept. 1 when
    // the view changed, 2 for a pan already there, 0 when a handle names no entity of the drawing or none
    // is given. Logged: "zoomToHandles E1;E2", "panToHandles E1", "panToObject E1", "zoomToObjectScaled
    // E1 5" ("-" for no handle).
    int zoomToHandles(const vc_Collection<zel_UcString>& handles) override;
    int panToHandles(const vc_Collection<zel_UcString>& handles) override;
    int panToObject(zel_PropertyObject* object) override;
    int zoomToObjectScaled(zel_PropertyObject* object, double factor) override;
    // The middle of the host's view in drawing coordinates (a zoom or a pan moves it).
    cad::Point viewCentre;
    // The object the system shows its information of ("showObject <name> <flag>").
    void showObject(zel_PropertyObject* object, bool flag) override;
    // The object the tree view picked with Alt, and the table view's value of the object picked with Alt
    // ("highlightObject <name>", "showTableValue <name> <text>").
    void highlightObject(zel_PropertyObject* object) override;
    void showTableValue(zel_PropertyObject* object, const zel_UcString& text) override;

    // Change notification and the host's session: events, not calls.
    void beginBatch() override { m_events.push_back("beginBatch"); }
    void endBatch() override { m_events.push_back("endBatch"); }
    void lockHostInterface() override;
    void unlockHostInterface() override;
    // The host window's state as the system left it ("enableHostWindow 1" disables it, 0 enables it).
    void enableHostWindow(void* window, int flag) override;
    // How many locks of the interface are open, and whether the host window takes input.
    int interfaceLocks() const { return m_interfaceLocks; }
    bool hostWindowEnabled() const { return m_hostWindowEnabled; }
    void attributeExchangeChanged() override { m_events.push_back("attributeExchangeChanged"); }
    void registerUpdateCallback(void (*callback)()) override;
    void startTimer(int milliseconds) override { m_events.push_back("startTimer " + std::to_string(milliseconds)); }
    void stopTimer() override { m_events.push_back("stopTimer"); }
    // The host redraws the drawing with the new keys: the temporary vectors go.
    void graphicKeysChanged() override;
    // An embedded dialog's suspend, logged: "beginDialogSuspend", "endDialogSuspend",
    // "setDialogSuspended <window> on|off"; the answer for off is resumeAnswer.
    void beginDialogSuspend() override;
    void endDialogSuspend() override;
    int setDialogSuspended(std::uintptr_t window, bool suspended) override;
    int resumeAnswer = 1;
    void* beginDialogScope() override;
    void endDialogScope(void* token) override;
    void selectedObjects(vc_Collection<zel_PersistentObject>& objects) override;
    // Selects every entity of the drawing; 0 for an empty drawing.
    int selectDrawingEntities() override;
    int selectObjects(const zel_UcString& prompt) override;
    int selectObject(const zel_UcString& prompt) override;
    // "askWithListOption <question>"; answers listOptionAnswer.
    int askWithListOption(const zel_UcString& question) override;
    void finishCommand() override { m_events.push_back("finishCommand"); }
    void prepareRun() override { m_events.push_back("prepareRun"); }
    void finishLine() override { m_events.push_back("finishLine"); }
    void refresh() override { m_events.push_back("refresh"); }
    int setDrawingValue(int drawing, const zel_UcString& name, const zel_UcString& value) override;
    int getDrawingValue(int drawing, const zel_UcString& name, zel_UcString& value) override;
    int setDrawingValue2(int drawing, const zel_UcString& name, const zel_UcString& value) override;
    int getDrawingValue2(int drawing, const zel_UcString& name, zel_UcString& value) override;
    void setDrawingName(int drawing, const zel_UcString& name) override;
    void hostDrawingName(zel_UcString& name) override;

    // --- entities ------------------------------------------------------------------------------------------------

    // A block reference's scale factors and rotation; 1, 1, 1 and 0 for the other entities.
    int getScaleFactors(const zel_UcString& handle, double& x, double& y, double& z) override;
    int getRotation(const zel_UcString& handle, zel_Angle& angle) override;
    // The insertion point of a block or text, the origin of a marker, the first vertex of a line, the
    // centre of an arc.
    int getInsertionPoint(const zel_UcString& handle, zel_Point& point) override;
    // The simulated host holds one drawing and no references of others: no areas.
    int getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>& boundaries,
                       vc_Collection<zel_XAssignArea>& areas) override;
    int entityExists(const zel_UcString& handle) override;
    int finishUpdate() override;
    int findSubEntityByIndex(const zel_UcString& graphicHandle, int index, zel_UcString& handle) override;
    int findSubEntityByName(const zel_UcString& graphicHandle, const zel_UcString& name, zel_UcString& handle) override;
    void findSubEntityByMarkerName(const zel_UcString& graphicHandle, const zel_UcString& name,
                                   zel_UcString& handle) override;
    // The markers of kind "CONNECT" the entity owns, by number.
    int getConnectionPoints(const zel_UcString& qualifiedHandle, vc_Array<zel_Point>& points,
                            vc_Array<zel_Vector>& directions) override;
    void toEntityDirection(const zel_UcString& graphicHandle, zel_Vector& vector) override;
    void transformDirection(const zel_UcString& handle, zel_Vector& vector) override;
    int toEntityCoordinates(const zel_UcString& graphicHandle, zel_Vector& offset) override;
    // The marker points from the first point along the first direction (second - first).
    void placeConnectionMarker(const zel_UcString& markerHandle, const zel_Point& first, const zel_Point& second,
                               double a, double b, double c) override;
    int findLineEndEntity(const zel_UcString& lineHandle, int end, zel_UcString& handle) override;
    int entityColour(const zel_UcString& handle, int& colour) override;
    int setEntityColour(const zel_UcString& handle, int colour) override;
    // The layer is made when the drawing has none of that name.
    void setEntityLayerData(const zel_UcString& handle, const zel_UcString& layer, int colour,
                            const zel_UcString& lineType) override;
    int entityLayer(const zel_UcString& handle, zel_UcString& layer) override;
    void highlightEntity(const zel_UcString& handle) override;
    // "INSERT", "LINE", "POLYLINE", "ARC", "TEXT", "GROUP", "MARKER" (an end entity "VERTEX"), or the
    // entity's data key "ENTITY_CLASS" ("VCDB_MPL", "LEADER").
    zel_UcString entityTypeName(const zel_UcString& handle) override;
    int updateEntity(const zel_UcString& handle, int mode) override;
    void refreshGraphicEntities(zel_XObjectGraphic* graphic) override;
    void refreshEntity(const zel_UcString& qualifiedHandle) override;
    void setEntityObjectType(const zel_UcString& qualifiedHandle, const zel_String& typeCode) override;
    void graphicChanged(zel_XObjectGraphic* graphic) override;
    int forwardPairForEntity(const zel_UcString& qualifiedHandle, int64_t a, int64_t b) override;
    int forwardPair(const zel_UcString& handle, int64_t a, int64_t b) override;
    int forwardSecondPair(const zel_UcString& handle, int64_t a, int64_t b) override;
    int forwardPointAndValues(const zel_UcString& handle, int64_t a, double& x, double& y, double& z) override;
    int forwardValueForEntity(const wchar_t* qualifiedHandle, int64_t a) override;
    void forwardValue(const zel_UcString& handle, int64_t a) override;
    void readAttributeValues(const zel_UcString& qualifiedHandle, vc_Collection<zel_Property>& values) override;
    // Each "<handle>;<text>" becomes the text of that entity.
    void setPropertyTextValues(const vc_Collection<zel_UcString>& texts) override;
    bool writeEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values) override;
    // Every attribute of the entity, by name.
    void readEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values,
                              zel_XObjectGraphic* graphic) override;
    void setEntityData(const zel_UcString& handle, const zel_UcString& key, const zel_UcString& value) override;
    int eraseEntity(const zel_UcString& handle) override;
    void eraseDeletedGraphics(const zel_UcString& loidText, const zel_UcTokenString& handles) override;
    zel_UcString copyEntity(const zel_UcString& handle) override;
    // The entities (with their markers) as a drawing file in the block.
    int saveEntitiesToBlock(const vc_Collection<zel_UcString>& handles, zel_BinData& block) override;
    int restoreEntitiesFromBlock(zel_BinData& block, vc_Collection<zel_UcString>& handles) override;
    // The saved entities under their own handles again, their markers with them; the replacements erased.
    int putBackEntitiesFromBlock(zel_BinData& block, const vc_Collection<zel_UcString>& replacements) override;
    int setInsertionPoint(const zel_UcString& handle, const zel_Point& point) override;
    int moveEntity(const zel_UcString& handle, const zel_Vector& displacement) override;
    // The entity carries the object's LOID (data key "LOID") while linked.
    void linkEntity(const zel_UcString& handle, zel_XCadObject* object) override;
    void unlinkEntity(const zel_UcString& handle) override;
    // 1 when every entity of the object is in the drawing.
    int isObjectEntityValid(zel_XCadObject* object) override;
    int replaceObjectLoid(const wchar_t* savedLoid, const wchar_t* currentLoid) override;
    void redrawEntity(const zel_UcString& handle) override;
    void refreshObject(zel_XCadObject* object) override;
    bool getDrawingAttribute(const zel_UcString& handle, int& value) override;
    void setDrawingAttribute(const zel_UcString& handle, int value) override;
    // A marker's direction; a block reference is turned about its insertion point so that its x axis
    // runs along the direction.
    void setDirection(const zel_UcString& markerHandle, const zel_Vector& direction) override;
    // A block reference is scaled to the factor on all axes; a marker has no size.
    void setScale(const zel_UcString& markerHandle, double factor) override;
    void setStartArrow(const zel_UcString& lineHandle, int on) override;
    void setEndArrow(const zel_UcString& lineHandle, int on) override;
    // The first block reference whose block is named by the text (letter case ignored).
    zel_UcString findSymbolEntity(const zel_UcString& text) override;
    // A block reference's data key "SYMBOL_FILE".
    bool getSymbolFile(const zel_UcString& markerHandle, zel_UcString& file) override;
    // A text at the graphic's insertion point, its data key "PROPERTY" naming the property.
    bool insertPropertyText(const zel_UcString& graphicHandle, const zel_UcString& property,
                            zel_UcString& handle) override;
    bool readText(const zel_UcString& handle, zel_UcString& text) override;
    int writeText(const zel_UcString& handle, const zel_UcString& text) override;
    // A block reference with the data key "XREF" = "1" is an external reference.
    int queryXRef(const zel_UcString& handle, int& isXRef) override;
    int entityLength(const zel_UcString& handle, double& length) override;
    int setLineEndDirection(const zel_UcString& handle, int end, const zel_Vector& direction) override;
    int joinAtMarkers(const zel_UcString& moving, const zel_UcString& fixed, int movingIndex, int fixedIndex, int mode,
                      bool flag) override;
    int dockEntity(const zel_UcString& moving, const zel_UcString& fixed, int movingPoint, int fixedPoint, double angle,
                   bool flag) override;
    int groupEntities(const vc_Collection<zel_UcString>& handles, const zel_UcString& name, int flag) override;
    int orientToFlow(const zel_UcString& handle, const zel_Point& first, const zel_Point& second,
                     const zel_Vector& firstDirection, const zel_Vector& secondDirection) override;
    int orientToFlowAtMarkers(const zel_UcString& handle, const zel_Point& first, const zel_Point& second,
                              const zel_Vector& firstDirection, const zel_Vector& secondDirection) override;
    int transformEntity(const zel_UcString& handle, const zel_Point& sourcePoint, const zel_Vector& sourceX,
                        const zel_Vector& sourceY, const zel_Point& targetPoint, const zel_Vector& targetX,
                        const zel_Vector& targetY, double angle) override;
    int setStartPoint(const zel_UcString& handle, const zel_Point& point) override;
    int setEndPoint(const zel_UcString& handle, const zel_Point& point) override;
    // The data key "STATE".
    int setEntityState(const zel_UcString& handle, int state) override;
    int setEntityVisible(const zel_UcString& handle, int visible) override;
    int entityReferencePoint(const zel_UcString& handle, zel_Point& point) override;

    // --- connections ---------------------------------------------------------------------------------------

    // A marker owned by the graphic's entity, its kind the name.
    int insertReferenceMarker(const zel_UcString& graphicHandle, const zel_Point& position, zel_UcString& handle,
                              const zel_UcString& name) override;
    // A free marker (also the geometry interface's).
    int insertMarker(const zel_Point& position, zel_UcString& handle) override;
    void entityDirection(const zel_UcString& handle, zel_Vector& vector) override;
    // The host's part of a copy it made (copyEntities): the copies of the graphic's entities go to the
    // copy. The copy is kept (1) also when none of its entities was copied.
    int copyGraphic(zel_XObjectGraphic* graphic, zel_XObjectGraphic* copy, long long a, long long b) override;

    // --- line geometry -------------------------------------------------------------------------------------

    // A polyline on the layer (made when missing). Arcs of the polyline are kept as their chords: the
    // simulated drawing's lines are straight.
    int drawPolyline(const zel_PolyLine& polyline, const zel_UcString& layer, zel_UcString& handle) override;
    // 2 and the line's geometry when it differs from what the system last drew or read, 1 when it does not.
    int readPolyline(zel_PolyLine& polyline, const zel_UcString& lineHandle) override;
    void closePolyline(const zel_UcString& lineHandle) override;
    int createPolyline(const zel_Point& start, const zel_Point& end, int a, int b) override;
    zel_UcString getEntityHandle() override;
    // A marker owned by the line, its kind the name.
    int insertNamedMarker(const zel_UcString& lineHandle, const zel_Point& position, zel_UcString& handle,
                          const zel_UcString& name) override;
    // Takes the stretch between the points out of the line: at an end the line is shortened (first names
    // it, second stays empty), inside it is cut into two.
    int moveLineSection(const zel_UcString& lineHandle, zel_UcString& first, zel_UcString& second,
                        const zel_Point& from, const zel_Point& to, bool flag) override;
    // The same for the other CAD-side objects; for a copy the system makes on its own (a second line) the
    // host copies the object's entities in place. True when the copy took an entity of its own.
    bool copyGraphicEntity(zel_XCadObject* object, zel_XCadObject* copy, int64_t a, int64_t b) override;
    int moveLineEnd(const zel_UcString& lineHandle, int end, const zel_Point& point) override;
    int renewEntity(const zel_UcString& lineHandle, zel_UcString& newHandle) override;
    int breakEntity(const zel_UcString& lineHandle, zel_UcString& first, zel_UcString& second, const zel_Point& point,
                    bool flag) override;
    int cutEntity(const zel_UcString& lineHandle, zel_UcString& first, zel_UcString& second, const zel_Point& from,
                  const zel_Point& to, bool flag) override;
    int joinEntities(const zel_UcString& first, const zel_UcString& second, int firstEnd, int secondEnd,
                     zel_UcString& handle, bool newLine) override;
    // The new entities carry the new line's LOID.
    int bindCopy(zel_XCadObject* oldLine, zel_XCadObject* newLine, const vc_Collection<zel_UcString>& oldHandles,
                 const vc_Collection<zel_UcString>& newHandles) override;
    void drawVector(const zel_Point& from, const zel_Point& to, int colour, int mode) override;

protected:
    // Whether the operation is to fail (a test host refuses named operations); asked after the call is
    // logged. The simulated host refuses nothing.
    virtual bool refuses(const std::string& operation);

    // ===== explorer settings and highlighting =====
    // The view brackets, the host action, the marking and the wait of the
    // highlighting are logged ("highlightAndWait <prompt or -> <handles joined
    // by ;> <flag>"); the mark and the wait answer markAnswer and keyAnswer.
    void saveView(const zel_UcString& name) override;
    void restoreView(const zel_UcString& name, int flag) override;
    void setSystemVariable(const zel_UcString& name, int value) override;
    int markObjects(const vc_Collection<zel_XCadObject>& objects) override;
    int highlightAndWait(const zel_UcString* prompt, const vc_Collection<zel_UcString>& handles, bool flag) override;

    // Logs the call; false when the operation is refused.
    bool call(const std::string& operation, const std::string& rest = "");
    void record(const std::string& operation, const std::string& rest);

private:
    const cad::Entity* find(const zel_UcString& handle) const;
    std::wstring insertBlockReference(const std::wstring& name, const cad::Point& at, const cad::Vector& scale,
                                      double degrees, const std::wstring& layer);
    std::wstring newMarker(const cad::Point& at, const cad::Vector& direction, const std::wstring& kind, int number,
                           const std::wstring& owner);
    // Puts the end markers of a line at its ends again (one of each end; a second is erased).
    void keepEndMarkers(const std::wstring& line);
    void remember(const std::wstring& line);
    std::wstring linkedLoid(zel_XCadObject* object) const;
    // Gives the copy the host's copies of the source's entities; the number given.
    int bindCopies(zel_XCadObject* source, zel_XCadObject* copy);
    int orient(const std::string& operation, const zel_UcString& handle, const zel_Point& first,
               const zel_Point& second);
    bool ensureLayer(const std::wstring& layer);

    cad::Drawing m_drawing;
    std::map<std::wstring, std::vector<BlockMarker>> m_blocks;
    // The host's copies not yet bound to a copy of the system's: original -> copy.
    std::map<std::wstring, std::wstring> m_copies;
    // The vertices (and whether closed) of each line as the system last drew or read them.
    std::map<std::wstring, std::pair<std::vector<cad::Point>, bool>> m_seenLines;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_events;
    std::wstring m_lastCreated;  // createPolyline, for getEntityHandle
    std::wstring m_taken;        // takeEntity, for runFunction
    std::wstring m_drawingName;
    zel_CadDrawing* m_document = nullptr;  // the drawing object open in the host (openDocument)
    bool m_attached = false;
    int m_interfaceLocks = 0;
    bool m_hostWindowEnabled = true;
    std::vector<std::wstring> m_arguments;         // setCommandArguments
    std::unique_ptr<zel_XExplorerSys> m_explorer;  // registerExplorer
};
