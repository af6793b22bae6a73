#pragma once
// zel_XConnection: a connection line of a schematic drawing between two symbols: an object graphic of the plant
// object it shows, with its course (a polyline), its start and end markers (connection markers with line end 1
// and 2) and the symbol shown at each end (the drawing-file path of the symbol block in capitals, empty for a
// plain vertex; for a host of kind 1 the end text holds the host's flow-symbol keyword).
//
// Every operation that needs the CAD host reaches it through the utility context (application, entity interface,
// geometry interface); an operation whose interface is absent answers 0, false or null and changes nothing.
// Markers are looked up afresh each time; nothing is cached.
//
// Flow symbols: the owner's "FLOWDEF" (0 not defined, 1 one direction, 2 both) chooses the arrow block placed at
// the line's end, the line's own stored "FLOWSYM" (1 on, 0 off) whether one is shown (zel_XConnectionFlow.cpp).
// Keeping the line and its entities in step is in zel_XConnectionDrawing.cpp.

#include <cstdint>

#include "zel_PolyLine.h"
#include "zel_String.h"
#include "zel_XObjectGraphic.h"

class zel_Point;
class zel_Vector;

class zel_XConnection : public zel_XObjectGraphic {
public:
    // Empty course and symbol texts, "P_length" 0 m; no name.
    zel_XConnection();
    // The same, then the entry becomes the line's (setGraphicEntry), which names it.
    explicit zel_XConnection(ow_GraphicEntry* entry);
    explicit zel_XConnection(zel_GraphicEntry& handle);
    // A default line that takes over the contents of source (copyFrom).
    zel_XConnection(const zel_XConnection& source);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XConnection(_V_ACT* act);
    zel_XConnection& operator=(const zel_XConnection&) = delete;
    ~zel_XConnection() noexcept(false) override;

    // Takes over the graphic part, the course and the symbol texts of other (the text changes reported);
    // nothing beyond the fresh start for itself.
    zel_XConnection& copyFrom(const zel_XConnection& other);
    using zel_XCadObject::copyFrom;
    // A plain persistent copy; null after a database error (reported with the date).
    zel_XConnection* copyPersistent() const override;
    // A second line for the same graphic entry, with an entity of its own when the geometry interface copies
    // the line's entity (a and b are handed to it); without that interface the copy keeps no handles. Null
    // when the host refuses. The entity-copy switch keeps the value it had.
    zel_XConnection* copyGraphic(int64_t a, int64_t b);

    // --- overrides ------------------------------------------------------------------------------------------

    // The base clean and the course's; true when either changed something.
    bool clean(bool repair, int mode) override;
    // "CONNECTION".
    zel_String* typeCopy() const override;
    // Values the base finds come read-only; "P_startsymbolhndl" and "P_endsymbolhndl" the symbol texts.
    zel_Property* getProperty(const zel_UcString& name) override;
    // The two symbol texts: 3 unchanged, 1 not changeable, 2 stored (as given, no report); the rest the base's.
    int setProperty(zel_Property* value, bool recalculate) override;
    // The base, then the name "TEXT_<reality>_CONNECTION".
    void setGraphicEntry(ow_GraphicEntry* entry) override;
    // Only a line with the stored "XPos" has an origin of its own.
    int updateOrigin() override;
    int getValidOrigin(zel_Point& point) override;
    // A line is not moved as a whole: 0.
    int moveTo(const zel_Point& target) override;
    // Marks the line as drawn by one connection entity ("VCDB_MPL") or not, then the base.
    void appendHandle(const zel_UcString& handle) override;

    // --- markers and end points -------------------------------------------------------------------------------

    // The first marker at line end 1 (start) or 2 (end) in list order; null when there is none.
    zel_XConnectionMarker* getStartMarker();
    zel_XConnectionMarker* getEndMarker();
    // The valid origin of the marker at that end, (0, 0, 0) without one (with the host told when the marker is
    // missing).
    zel_Point startPoint();
    zel_Point endPoint();
    // 1 start point, 2 end point, 3 on the course, 0 elsewhere.
    int pointPosition(const zel_Point& point);
    // The existing marker at that end or a new one; null without owner, entity interface or host, or when the
    // host gives the new marker no entity. Both markers are made in the line's own database.
    zel_XConnectionMarker* ensureStartMarker(const zel_UcString& entityText);
    zel_XConnectionMarker* ensureEndMarker(const zel_UcString& entityText);
    // 1 when both markers exist or could be made; else "WARNING_WRONGCONNECTION" is warned and 0.
    int ensureMarkers();
    // The smallest number from 2 up that no marker "EXTERNAL_<number>" of the line uses.
    int nextExternalNumber();
    // A further marker on the line at position (a branch): its entity made by the geometry interface and
    // placed by the entity interface (xPoint, yPoint, a, b, c handed on); attached under name, or under
    // "EXTERNAL_<n>" (";VCS-CPLC" added for that name) when name is empty or "VCS-CPLC"; with
    // updateConnections the connection services then update the line's connections in the current drawing.
    // Null when the line cannot change, an interface or the line's entity is missing, or the host refuses.
    zel_XConnectionMarker* createConnectionMarker(const zel_String& name, const zel_Point& position,
                                                  const zel_Point& xPoint, const zel_Point& yPoint,
                                                  bool updateConnections, double a, double b, double c) override;
    // Attaches the marker under text ("<point name>[;<point type>]"); a marker with an entity of its own at an
    // end whose symbol text is empty gives that end its symbol's drawing file (reported).
    void addConnectionMarker(zel_XConnectionMarker* marker, const zel_String& text) override;
    // The markers of another graphic whose valid origin touches the line, appended, with their codes written
    // from codes[0] on (1 start point, 2 end point, 3 on the course; room for every marker of the graphic); the
    // number appended.
    int collectMarkersOnLine(zel_XObjectGraphic* graphic, vc_Collection<zel_XConnectionMarker>& markers, int* codes);
    // How the marker's connection vector at its origin meets the course (the course's connection sense); 0 for
    // null, or without vector or valid origin.
    int locateMarker(zel_XConnectionMarker* marker);
    // Takes the marker at that end off every marker it is connected to (full: the owning objects' structure
    // link too, when nothing else joins them): 1, or 0 without marker.
    int disconnectStartMarker(bool full);
    int disconnectEndMarker(bool full);
    // Connects the marker at that end with other (unless propagateOnly; with the owning objects' work) and
    // with every marker other is connected to, apart from the line's marker at its other end: 1, also when
    // other is connected already; 0 without either marker, and "WARNING_CONNECTION" warned for a marker
    // without connection point.
    int connectStartMarker(zel_XConnectionMarker* other, bool propagateOnly);
    int connectEndMarker(zel_XConnectionMarker* other, bool propagateOnly);

    // --- geometry -----------------------------------------------------------------------------------------------

    const zel_PolyLine& getPolyline() const { return pPolyline; }
    const zel_PolyLine& polyline() const { return pPolyline; }
    // The course's length in drawing units.
    double getLength() const;
    // The point at distance along the course from its start (or its end); false below 1e-4 or beyond the
    // course.
    bool pointAtDistance(double distance, bool fromStart, zel_Point& point) const;
    // The course's extents; always 1.
    int getExtents(zel_Point& lower, zel_Point& upper) const;
    // A parametric 3D line hands its length to the object's property that the first assignment of a parameter
    // ending in "_L" names (in inches when the host's drawing uses them).
    void setLengthProperty(zel_PropertyObject* object, double length);
    // Takes over the course when the line may change.
    bool setPolyline(const zel_PolyLine& polyline);
    // Drawn as one connection entity ("VCDB_MPL"), which draws its own arrows and has no vertex entities.
    bool isMplConnection() const { return testOption(ConnectionEntity); }
    // Neither one connection entity nor a parametric 3D graphic: the ends are vertices of the line entity.
    bool hasVertexMarkers();

    // --- flow symbols (zel_XConnectionFlow.cpp) ----------------------------------------------------------------

    // The integer "FLOWDEF" of the line's owner; 0 without owner or property.
    int getFlowDefinition();
    // Brings the symbols in line with "FLOWDEF" and "FLOWSYM" (storing the default "FLOWSYM" on first use).
    int updateFlowSymbols();
    // Store "FLOWSYM" 1 or 0 and update; 0 unless the owner has "FLOWDEF".
    int switchFlowSymbolsOn();
    int switchFlowSymbolsOff();
    // A flow symbol at an end gave its marker back: with "FLOWDEF" on the owner, "FLOWSYM" 0 (made when
    // missing) and the symbols brought in line, which makes the end markers vertices of the line again; 1.
    // 0 without "FLOWDEF".
    int resetFlowSymbol();
    // A symbol block at that end: 0 failure, 1 nothing to do, 2 placed.
    int setEndSymbol(const zel_UcString& blockName, const zel_UcString& blockFile);
    int setStartSymbol(const zel_UcString& blockName, const zel_UcString& blockFile);
    // The end becomes a plain vertex again: 0 failure, 1 done or nothing to do.
    int removeStartSymbol();
    int removeEndSymbol();
    // A host of kind 1 draws the flow symbol itself: 0 failure, 1 already so, 2 placed. The end text takes the
    // keyword only when the host function succeeded.
    int setHostFlowSymbol(int mode);
    // Removes the host's flow symbol; the end text is emptied only when the host function succeeded.
    int removeHostEndSymbol();
    // The start of a host kind 1 line never carries a flow symbol: 0.
    int removeHostStartSymbol() { return 0; }
    // The text in capitals, reported; 1.
    int setStartSymbolText(const zel_UcString& text);
    int setEndSymbolText(const zel_UcString& text);
    const zel_String& startSymbolText() const { return pStartSymbolHndl; }
    const zel_String& endSymbolText() const { return pEndSymbolHndl; }

    // --- the line in the CAD drawing (zel_XConnectionDrawing.cpp) -------------------------------------------------

    // Draws the course on the line's layer; 1 drawn. Existing markers become the new entity's end vertices.
    int createEntities() override;
    // The layer table's layer, colour and linetype for the line ("CONNECTION", "3D" for parametric graphics);
    // an own "Layer" wins.
    int getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType) override;
    // The base's keys, then "ZEL-CONSET-ID" "Connection" on every entity and "ZEL-CONSET-FLOWSYM" on the first
    // while "FLOWSYM" is on.
    void writeConnectionSetData(int number) override;
    // The base's values, then flow symbols and markers; 0 when the line's drawing is neither lockable nor the
    // current one.
    int writeProperties() override;
    // Reads the course back (readGeometryFromCad's answer), then the base.
    int readProperties() override;
    // Reads the course from the line entity: the host's answer; 2 (changed) updates symbols, markers and
    // "P_length".
    int readGeometryFromCad();
    // Reads the course and places the markers; 1 when read.
    int refreshGeometry();
    // Turns and scales the marker entities at the two ends; 1 when done or nothing to place.
    int placeMarkers();
    // Makes vertex markers name the line entity's current end vertices, then updateMarkers.
    int syncVertexMarkers();
    // Every marker reads its origin; the markers of a connection entity then follow the course's ends.
    void updateMarkers();
    // The full update of the line from the drawing.
    void refreshAllFromDrawing(bool withAreas);
    // Changes the line entity between that end and point; 1 when changed (the end's marker is disconnected).
    int moveStartPoint(const zel_Point& point);
    int moveEndPoint(const zel_Point& point);
    // "P_length" from a length in drawing units: the drawing's unit (millimetres, inches when the host says
    // so) converted into metres.
    void storeLength(double drawingLength);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_PolyLine pPolyline;
    zel_String pStartSymbolHndl;
    zel_String pEndSymbolHndl;

private:
    void initialise();
    zel_XConnectionMarker* markerAtEnd(int lineEnd);
    zel_Point pointAtEnd(int lineEnd);
    zel_XConnectionMarker* ensureMarker(int lineEnd, const zel_UcString& entityText);
    int disconnectMarkerAtEnd(int lineEnd, bool full);
    int connectMarkerAtEnd(int lineEnd, zel_XConnectionMarker* other, bool propagateOnly);
    int setSymbolAtEnd(int lineEnd, const zel_UcString& blockName, const zel_UcString& blockFile);
    int removeSymbolAtEnd(int lineEnd);
    // The arrow of a connection entity at that end, on (1) or off (0).
    void switchArrow(int lineEnd, int on);
    void changeSymbolText(int lineEnd, const zel_String& text, bool report);
    int placeMarkerAtEnd(zel_XConnectionMarker* marker, int lineEnd, double scale);
    void syncVertexMarker(zel_XConnectionMarker* marker, int index);
    int moveEnd(int lineEnd, const zel_Point& point);
    int flowSwitch(int on);
};

template <>
PClass* PClassObject<zel_XConnection>::Pointer();
