#pragma once
// zel_XObjectGraphic: the graphic of a plant object in a drawing, with its graphic entry, its property texts,
// its connection markers and the object it shows.

#include "PBiLink.h"
#include "PLink.h"
#include "zel_XCadObject.h"

class ow_GraphicEntry;
class zel_GraphicEntry;
class zel_GraphicKey;
class zel_ObjectWithGraphic;
class zel_XConnectionMarker;
class zel_XPropertyText;
class zel_TokenString;
class vc_LinkAction;
template <class T>
class vc_Collection;

class zel_XObjectGraphic : public zel_XCadObject {
public:
    // A graphic without entry, plant object, texts or markers: type code "ObjectGraphic", bits 0x4 and 0x8
    // clear, and the eight layer and raster values present and empty.
    zel_XObjectGraphic();
    // The same, then the entry (none for null) or the handle's shared entry.
    explicit zel_XObjectGraphic(ow_GraphicEntry* entry);
    explicit zel_XObjectGraphic(zel_GraphicEntry& handle);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XObjectGraphic(_V_ACT* act);
    zel_XObjectGraphic& operator=(const zel_XObjectGraphic&) = delete;
    // Deletes the markers and texts, leaves the plant object (reported) and separates the markers from their
    // partners unless the operation mode is 0.
    ~zel_XObjectGraphic() noexcept(false) override;

    // The plant object the graphic shows (pGraphicObj), or null; a link that
    // cannot be read is reported as an access failure and gives null.
    virtual zel_ObjectWithGraphic* graphicObject();

    // --- lifecycle ----------------------------------------------------------------------------------------

    // The base refresh; after a read-back also the pinned texts, markers and plant object, each with the
    // property object's own refresh (nothing is read from the store for their sake).
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // The graphic's own bits decide first, else the plant object (false without one).
    bool isReadOnly() override;
    bool isAccessDenied() override;
    // Own bit 0x200000; a graphic that is not 3D is never locked by its object.
    bool is3dLocked() const override;

    // The first marker of that name in list order; null for an empty name or none.
    zel_XConnectionMarker* findConnectionMarker(const zel_String& name);
    // Bit 0x4: reading the graphic back leaves area assignments and connections alone.
    bool isNoAreaUpdate() const { return testOption(KeepAssignments); }
    void setNoAreaUpdate(bool on) { setOption(KeepAssignments, on); }
    // Bit 0x8: an update in the drawing is pending.
    bool isUpdatePending() const { return testOption(UpdatePending); }
    void setUpdatePending(bool pending) { setOption(UpdatePending, pending); }
    // Bit 0x200: the entities are to be written again.
    bool isEntityUpdateNeeded() const { return testOption(Moved); }
    void setEntityUpdateNeeded(bool on) { setOption(Moved, on); }

    // --- properties ----------------------------------------------------------------------------------------

    // The CAD-side object's values unchanged; then the read-only built-ins "P_drawingname", "P_granorm",
    // "P_grareal", "P_viewtype", "P_originX/Y/Z".
    zel_Property* getProperty(const zel_UcString& name) override;
    // With flag 4 the four named built-ins (empty values) come first.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    int setProperty(zel_Property* value, bool recalculate) override;
    // "3DSYMBOL", "2DSYMBOL", "SYMBOL", "GRATEXT" by the entry's reality; empty otherwise.
    zel_String* typeCopy() const override;

    // --- graphic entry and key ------------------------------------------------------------------------------

    // The graphic's entry (pGraEntry), or null (read errors reported).
    ow_GraphicEntry* graphicEntry();
    // After prepareChange: the entry becomes the graphic's, its name the language text of "TEXT_" and the
    // entry's reality keyword.
    virtual void setGraphicEntry(ow_GraphicEntry* entry);
    // setGraphicEntry with the handle's shared entry.
    void setGraphicEntryFrom(zel_GraphicEntry& handle);
    // A new handle of the entry, the database's entry manager and the plant object; the caller releases it
    // with deleteGraphicEntry. Null without entry or plant object.
    zel_GraphicEntry* getGraphicEntry();
    // Deletes the handle and nulls the pointer: true; false for null.
    bool deleteGraphicEntry(zel_GraphicEntry*& handle);
    // A copy of the entry's key; a new key (SYMBOL) without entry.
    zel_GraphicKey getGraphicKey();
    // Changes the shared entry's key in place: every graphic of the entry shows it.
    void setGraphicKey(const zel_GraphicKey& key);
    bool hasGraphicKey(const zel_GraphicKey& key);
    bool is3d();
    // Entry type 20 or 100 and above.
    bool isParametric();
    // The graphic of lowest reality of its object in its drawing (3D always, TEXT never).
    bool isMainGraphicInDrawing();
    // Word 1 of the first assignment whose word 0 is the name byte for byte; empty otherwise.
    zel_UcString propertyAssignmentValue(const wchar_t* name);
    // The plant object's "FLOWDEPEND", 0 without it.
    int flowDependency();
    // The reality of the graphic's entry (0 3D, 1 2D, 2 SYMBOL, 3 TEXT, 4 LAYOUT); SYMBOL without entry.
    int reality();

    // --- layers and colours ---------------------------------------------------------------------------------

    // Derives "Layer", "LayerColor", "Color" and "LayerLock" from the plant object when the project switches
    // it on ("3D_LAYER" / "PID_LAYER" exactly "ON"): bits 1 layer or layer colour, 2 colour, 4 lock.
    int determineLayerProperties();
    // A parametric 3D graphic takes the object's insulation and collection layer values; the changed ones
    // are appended to values (the caller releases them).
    void updateInsulationCollectionProperties(vc_Collection<zel_Property>& values);
    // The layer, colour and linetype of the layer table for the object's type, the entry's reality and the
    // user layer; an own "Layer" wins. Nonzero when the table had data.
    int getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType) override;

    // --- drawing ---------------------------------------------------------------------------------------------

    // Inserts the graphic's block ("P_blockfilename" in the library folder) under a new block name, makes
    // the new entity the graphic's only one with the graphic's values as attributes, and lets the markers
    // find their entities inside it. The host's answer; 0 without host, block file or a file outside the
    // library folder.
    int createEntities() override;
    // "zel_", the time in seconds, the process and a process-wide counter, "_"-separated: names made in one
    // second by two processes or two threads differ.
    static zel_UcString newBlockName();

    // The connection-set keys on every entity (sub-graphics too): number, "ObjectGraphic", LOID, the entry's
    // key, the block file and layer values, and the stored "VC3D_VARIANT_" values as "PROP_" keys.
    void writeConnectionSetData(int number) override;

    // When the graphic lies in another drawing than the current one and is marked for update, the host opens
    // that drawing for the update; in the graphic's drawing the properties and texts are written and the mark
    // cleared (the mark stays while its entities are not in order).
    void updateInDrawing();
    // Reads the stored values and the sub-objects back from the drawing; with alsoAreas and a host, areas and
    // connections of a graphic that is not a text are re-evaluated too.
    virtual void refreshAllFromDrawing(bool alsoAreas);
    // Takes over an entity: the entity's attributes become the graphic's values (not for TEXT or LAYOUT), then
    // the handle is appended.
    void appendHandle(const zel_UcString& handle) override;
    // A new graphic of the same entry for the new entities when the host accepts it (the source's "Layer"
    // taken over); null when refused or without the connection interface.
    zel_XCadObject* copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles) override;

    // --- property transfer ---------------------------------------------------------------------------------

    // Layer values and the entry's assignments object to drawing ("1", "3") or back ("2"), stored; then written
    // to the entity. 1 done or nothing to write, 0 without object, entry, handle or entity interface.
    int writeProperties() override;
    // The same in the reading direction ("1" object to drawing, "2" and "3" drawing to object; calculated
    // object values are left alone). 1 done, 0 without object or entry.
    int readProperties() override;
    // The entry's assignment list becomes the given one, on this graphic's own copy of the entry (shared
    // with equal entries of the database); the object's "P_articlegraphicentries" follows the new entry.
    void setPropertyAssignment(const vc_Collection<zel_TokenString>& assignments);
    // One assignment more, the same way.
    void addPropertyAssignment(const zel_TokenString& assignment);
    // Tells the host the object's type code, writes the texts, hands the layer settings to every entity and
    // assigns the object to the drawing's area and plant: 1 when done, 0 without object, entity, drawing or
    // entity interface.
    int applyLayerSettings() override;

    // --- sub-objects, copies, deletion ------------------------------------------------------------------------

    // A copy without texts, markers and plant object (the entry is the target database's shared one).
    zel_XObjectGraphic(const zel_XObjectGraphic& source);
    zel_XObjectGraphic& copyFrom(const zel_XObjectGraphic& source);
    // A new persistent copy, or null after a reported database error.
    zel_XObjectGraphic* copyPersistent() const override;
    // After a copy of objects: the copy joins the copied plant object (or the source's, or a new copy of it)
    // and gets copies of the source's texts and markers that were not copied.
    void changeHook(ObjectPairMap& pairs) override;
    // Broken links of texts, markers, plant object and entry: true when found. Without repair nothing is
    // written; with repair broken links go, and mode 2 restores missing back links.
    bool clean(bool repair, int mode) override;
    // With kind 0x10: the markers, then the texts (one group read per list; listB filters by type number).
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // The delete-pool step: markers and texts join the deleted set, the plant object lets the graphic go unless
    // it is deleted too (recorded as a link action), markers are separated from their partners (modes 1, 2).
    void collectGraphics(vc_Collection<zel_PersistentObject>& deleted, vc_Collection<vc_LinkAction>& actions) override;
    // Markers of a parametric graphic take the positions and directions the host reports: 0 without host or
    // entry, 1 not parametric, else the host's answer.
    int placeMarkersAtConnectionPoints();
    // Kind 0x400 with a connection marker: the marker is linked to (taken from) this graphic, as the delete
    // pool's restore of a cut marker link needs it. 1 when done.
    int addSubObject(zel_PropertyObject* object, int linkKind) override;
    int removeSubObject(zel_PropertyObject* object, int linkKind) override;
    // Markers no longer at the place of a partner marker are disconnected from it. 1.
    int disconnectMovedMarkers();
    // Writes the properties, tells the host the graphic changed and hands it the texts' values. 1.
    int updatePropertyTexts();
    // The texts' values as "<text handle>;<shown text>", all in one call to the entity interface; nothing
    // without it or when no text has an entity in order. The number handed over.
    int sendPropertyTextValues();
    // The text joins this graphic for the property name (leaving a former graphic) and takes its layer; nothing
    // when this graphic may not change.
    void addPropertyText(zel_XPropertyText* text, const zel_String& name);
    // Takes the text out of the list (its link back cleared, this graphic marked dirty); nothing when it is
    // not listed.
    void removePropertyText(zel_XPropertyText* text);
    // Markers whose direction lies within a right angle of +X / -X / +Y / -Y go into the list of that axis. 1.
    int sortMarkersByDirection(vc_Collection<zel_XConnectionMarker>& minusX,
                               vc_Collection<zel_XConnectionMarker>& plusX, vc_Collection<zel_XConnectionMarker>& plusY,
                               vc_Collection<zel_XConnectionMarker>& minusY);

    // --- CAD operations with the sub-objects ------------------------------------------------------------------

    // The parameter steps of a parametric graphic's assignments to the host: 0 without object, entry or host,
    // 1 when nothing to tell, else the host's answer.
    virtual int setParameterSteps();
    // The markers' basis vectors from their origins: 1 done, 0 without host or valid origin.
    virtual int updateMarkerBasisVectors();
    // A new marker with its entity at the position (drawing coordinates), attached to this graphic and to the
    // connection point named (or a free "EXTERNAL_" point when the name is empty); null when a host step fails.
    virtual zel_XConnectionMarker* createConnectionMarker(const zel_String& name, const zel_Point& position,
                                                          const zel_Point& firstDirection,
                                                          const zel_Point& secondDirection, bool updateConnections,
                                                          double a, double b, double c);
    // Sub-objects read their values back from their entities; markers of a parametric graphic are re-placed.
    virtual void refreshSubObjectsFromDrawing();
    // Links the marker to this graphic and, when it has none yet, to the plant object's connection point of
    // word 0 of the text (made with the type of word 1 when missing).
    virtual void addConnectionMarker(zel_XConnectionMarker* marker, const zel_String& pointText);
    // Places the marker named by word 0 (created when missing): 1 placed or created, else 0.
    int placeNamedConnectionMarker(const zel_String& text, zel_Point& position, const zel_Point& firstDirection,
                                   const zel_Point& secondDirection, double a, double b, double c);
    // Drops connections to partner markers whose entities are gone: 1, 0 without host.
    int removeConnectionsToErasedMarkers();
    // The number of an unnamed marker: the marker count, or the next number after it that "EXTERNAL_"
    // names neither a marker of this graphic nor a connection point of its plant object with.
    int freeExternalNumber();

    int moveTo(const zel_Point& target) override;
    void deselectEntities() override;
    void selectEntities() override;
    int eraseEntities() override;
    int saveEntities(bool erase) override;
    int restoreEntities() override;
    int updateEntityLoid() override;
    int forwardPointAndValuesToEntities(int64_t a, double& x, double& y, double& z) override;
    int swapHandles(zel_XCadObject* other) override;
    zel_PropertyObject* getGraphicObject() override;
    // A text graphic without an entity of its own is in the drawing through
    // its property texts; otherwise as for any CAD-side object.
    bool existsInDrawing() override;
    void forwardValueToEntities(int64_t a) override;
    int extensionHook(int64_t value) override;

    // Appends the graphic's connection markers (unreadable ones reported and skipped).
    void getConnectionMarkers(vc_Collection<zel_XConnectionMarker>& markers);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // The connection-set record on every entity, in the record's order: the number, the kind of graphic
    // ("ZEL-CONSET-ID"), the LOID, the viewport's number when one is given, then the key and block values.
    void writeConnectionSetRecord(int number, const wchar_t* kind, const zel_UcString* viewportNumber);

    Link<ow_GraphicEntry> pGraEntry;
    BiLinkVstr<zel_XPropertyText> pPropertyTexts;
    BiLinkVstr<zel_XConnectionMarker> pConnectionMarker;
    BiLink<zel_ObjectWithGraphic> pGraphicObj;

private:
    void initialize();
    friend class zel_ObjectWithGraphic;  // registers the inverse pair
    static const int s_pairConnectionMarker;
    static const int s_pairPropertyTexts;

    // ===== explorer settings and highlighting =====
public:
    // Appends the graphic's property texts, in their order; a database error
    // while reading them reaches the caller.
    void getPropertyTexts(vc_Collection<zel_XCadObject>& texts);
};

template <>
PClass* PClassObject<zel_XObjectGraphic>::Pointer();
