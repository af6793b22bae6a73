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
    zel_XObjectGraphic(const zel_XObjectGraphic&) = delete;
    zel_XObjectGraphic& operator=(const zel_XObjectGraphic&) = delete;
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
    // The library folder followed by the stored block file name with "\" read as "/", or empty when the
    // name is empty or would lead outside the folder ("..", a drive, a device).
    static vc_String blockFilePath(const zel_UcString& storedName);

    // The connection-set keys on every entity (sub-graphics too): number, "ObjectGraphic", LOID, the entry's
    // key, the block file and layer values, and the stored "VC3D_VARIANT_" values as "PROP_" keys.
    void writeConnectionSetData(int number) override;

    // When the graphic lies in the current drawing and is marked for update, it is redrawn and the mark is
    // cleared.
    void update();
    // Redraws the graphic and its property texts through the CAD entity interface; nothing without one.
    void refresh();
    // Registers the graphic with the CAD host's entities (its object's type code for its entity) and its
    // object with its drawing; 1 when done, 0 when the graphic may not change, shows no object, has no
    // entity or no entity interface is attached.
    virtual int attachToDrawing();
    // Applies the graphic's layer and colour properties and its entry's property assignments between graphic
    // and object.
    virtual void applyGraphicProperties();
    // Appends the graphic's connection markers (unreadable ones reported and skipped).
    void getConnectionMarkers(vc_Collection<zel_XConnectionMarker>& markers);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    Link<ow_GraphicEntry> pGraEntry;
    BiLinkVstr<zel_XPropertyText> pPropertyTexts;
    BiLinkVstr<zel_XConnectionMarker> pConnectionMarker;
    BiLink<zel_ObjectWithGraphic> pGraphicObj;

private:
    void initialize();
    friend class zel_ObjectWithGraphic;  // registers the inverse pair
    static const int s_pairConnectionMarker;
    static const int s_pairPropertyTexts;
};

template <>
PClass* PClassObject<zel_XObjectGraphic>::Pointer();
