#pragma once
// zel_XConnectionMarker: a connection marker of a graphic, with its dependent and independent markers, its
// connection vector and position index, the graphic it belongs to and its connection point.

#include "PBiLink.h"
#include "PLink.h"
#include "zel_Vector.h"
#include "zel_XCadObject.h"

template <class T>
class vc_Collection;

class ObjectPairMap;
class vc_LinkAction;
class zel_ConnectionPoint;
class zel_XObjectGraphic;

class zel_XConnectionMarker : public zel_XCadObject {
public:
    // Line end 0 ("P_conntype" reported), no position index, a null vector, no links, the raster values
    // present and empty, and its connections marked as changed.
    zel_XConnectionMarker();
    // The same without report or mark, standing for the point (and named as it).
    explicit zel_XConnectionMarker(zel_ConnectionPoint* point);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XConnectionMarker(_V_ACT* act);
    // A copy of the marker's data (vector, position index) without its links; bit 0x200 set.
    zel_XConnectionMarker(const zel_XConnectionMarker& source);
    zel_XConnectionMarker& operator=(const zel_XConnectionMarker&) = delete;
    // Leaves its connection point, its graphic and the lists of its partner markers.
    ~zel_XConnectionMarker() noexcept(false) override;

    // --- copies, delete pool, consistency ------------------------------------------------------------------

    zel_XConnectionMarker& copyFrom(const zel_XConnectionMarker& source);
    // A new persistent copy, or null after a reported database error.
    zel_XConnectionMarker* copyPersistent() const override;
    // After a copy of objects: the copy joins the copy of its source's graphic and connection point and the
    // copies of its source's partner markers.
    void changeHook(ObjectPairMap& pairs) override;
    // Broken or one-sided links: true when found. Without repair nothing is written; with repair broken links
    // go, and mode 2 restores missing back links.
    bool clean(bool repair, int mode) override;
    // The delete-pool step: every link to an object that stays is cut and recorded as a link action.
    void collectGraphics(vc_Collection<zel_PersistentObject>& deleted, vc_Collection<vc_LinkAction>& actions) override;

    // --- overrides ---------------------------------------------------------------------------------------

    // After a read-back also the pinned graphic and connection point.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // With kind 0x400: the dependent, then the independent markers, each once (one group read per list
    // when its first marker is not in the cache); listB filters by type number.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // Kind 0x20 with another marker: connected on both sides (taken apart on both sides, the dependent
    // entries too); 1.
    int addSubObject(zel_PropertyObject* object, int linkKind) override;
    int removeSubObject(zel_PropertyObject* object, int linkKind) override;
    // "P_conntype": the line end, editable; every other value comes read-only.
    zel_Property* getProperty(const zel_UcString& name) override;
    // "P_conntype": 3 for the current line end, else the line end is set and 2.
    int setProperty(zel_Property* value, bool recalculate) override;

    // --- line end, position, direction -------------------------------------------------------------------

    // 1 at the start of its connection line (bit 0x10 alone), 2 at its end (0x20 alone), 0 otherwise.
    int getLineEnd();
    // 1 start, 2 end, anything else neither; "P_conntype" is reported even when nothing changed.
    void setLineEnd(int lineEnd);
    // -1 (none) to 254.
    int getPositionIndex() const { return int(pPositionIndex) - 1; }
    // The marker's point number on its graphic's entity as the CAD host counts them, from 1 (position index
    // + 1); 0 without position index.
    int pointIndex() const { return int(pPositionIndex); }
    // Stores index + 1 limited to 0..255.
    void setPositionIndex(int index);
    void setConnVector(const zel_Vector& vector);
    const zel_Vector& connVector() const { return pConnVector; }
    // The unit direction in drawing coordinates in which a connection leaves the marker; false when there
    // is none (a direction shorter than 0.1 is none and never divided by).
    bool getDirection(zel_Vector& direction);
    zel_Vector getDirectionVector();
    // The main axis of the direction in the drawing plane: 1 -x, 2 +x, 3 +y, 4 -y, 0 none.
    int getDirectionCode();
    // "XBasisVec", "YBasisVec", "ZBasisVec": the offset from the graphic's insertion point. Always 1.
    int setBasisVector(double x, double y, double z);
    // False at the first of the three that is missing.
    bool getBasisVector(double& x, double& y, double& z);

    // --- option bits ---------------------------------------------------------------------------------------

    bool isConnectionChanged() const { return testOption(Moved); }
    void setConnectionChanged(bool on) { setOption(Moved, on); }
    bool isMplLineMarker() const { return testOption(InLineEntity); }
    void setMplLineMarker(bool on) { setOption(InLineEntity, on); }
    bool isParametricMarker() const { return testOption(NoOwnEntity); }
    void setParametricMarker(bool on) { setOption(NoOwnEntity, on); }

    // --- relations -----------------------------------------------------------------------------------------

    // The marker's connection point (pConPnt), or null.
    zel_ConnectionPoint* getConnectionPoint();
    // Leaves the old point's markers, joins the new point's and takes its name; nothing for null or when
    // the marker or the new point may not change (the old point refusing stops after that).
    void setConnectionPoint(zel_ConnectionPoint* point);
    // The graphic the marker belongs to (pObjectGraphic), or null.
    zel_XObjectGraphic* objectGraphic();
    // Append the markers of pDepConMark / pIndepConMark (unreadable ones reported and skipped); the number
    // of entries, readable or not.
    int getDependentMarkers(vc_Collection<zel_XConnectionMarker>& markers);
    int getIndependentMarkers(vc_Collection<zel_XConnectionMarker>& markers);
    int getIndependentMarkerCount() const { return int(pIndepConMark.size()); }
    int getDependentMarkerCount() const { return int(pDepConMark.size()); }
    // Adds a link once (reported as kind 0x20); the independent ones mark the connections as changed.
    void addIndependentMarker(zel_XConnectionMarker* marker);
    void addDependentMarker(zel_XConnectionMarker* marker);
    // Removes every link to the marker, each reported.
    void removeIndependentMarker(zel_XConnectionMarker* marker);
    void removeDependentMarker(zel_XConnectionMarker* marker);

    // --- entities ------------------------------------------------------------------------------------------

    // The marker's connection-set keys on every entity (sub-graphics too): number, "ConnectionMarker", name,
    // line end, position index, "ISSUB", then the graphic's LOID and key.
    void writeConnectionSetData(int number) override;

    // Finds the marker's sub-entity in its graphic's entity and makes it the only handle: nonzero when
    // found; 1 for markers without an entity of their own; 0 without host or when not a sub-graphic.
    int attachSubEntity();
    // A block inserted at a line end takes the place of the line's sub-graphic marker: 2 taken over, 1
    // nothing to do, 0 without entity interface or handle.
    int attachFlowSymbol(const zel_UcString& handle);
    // A marker that is no sub-graphic, of a connection line whose plant object has "FLOWDEF": the line's
    // "FLOWSYM" becomes 0 (made when missing) and its flow symbols are updated, which makes both ends vertices
    // of the line again; true. False otherwise.
    bool resetLineFlowSymbol();
    // A flow-symbol marker about to be deleted goes back to its line: its handles are given up and the line
    // resets its flow symbol. 1 when the line took it back (the caller keeps the marker), else 0; 0 for
    // sub-graphics and markers without graphic.
    int detachFlowSymbol();
    // A sub-graphic marker takes the entity of the handle as its own; 1 done, 0 not.
    int updateSubGraphic(const zel_UcString& handle);

    // --- CAD operations ------------------------------------------------------------------------------------

    // Nothing is created from stored data: 0.
    int createEntities() override;
    // Line-end and MPL-line markers take their origin from the line; 2 marks the connections as changed.
    int updateOrigin() override;
    // The line entity's layer and colour for a line end, else the layer table for kind "CONNECTION"/"TEXT".
    int getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType) override;
    int applyLayerSettings() override;
    // A sub-graphic marker attaches its sub-entity again instead.
    int restoreEntities() override;
    // A new marker with this one's data for the first of the handles (none for an empty list).
    zel_XCadObject* copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles) override;
    // Parametric and MPL-line markers ask about their graphic's entity.
    bool checkEntities() override;
    // The first handle also resets the vector to (1, 0, 0) and asks the host for the entity's direction.
    void appendHandle(const zel_UcString& handle) override;
    // The plant object of the marker's graphic, or null.
    zel_PropertyObject* getGraphicObject() override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_XConnectionMarker> pDepConMark;
    LinkVstr<zel_XConnectionMarker> pIndepConMark;
    zel_Vector pConnVector;
    o_u1b pPositionIndex;
    BiLink<zel_XObjectGraphic> pObjectGraphic;
    BiLink<zel_ConnectionPoint> pConPnt;

private:
    friend class zel_XObjectGraphic;   // registers the inverse pair
    friend class zel_ConnectionPoint;  // registers the inverse pair
};

template <>
PClass* PClassObject<zel_XConnectionMarker>::Pointer();
