#pragma once
// zel_XAssignArea: an assignment area in a drawing: an object graphic whose entity is a closed polyline, the
// outline (pPolyline). It keeps the enclosed area ("P_assignarea", m2) and the outline's length
// ("P_circumference", m) in step with the outline, answers whether other graphics lie inside it, and hangs
// the plant objects of the graphics inside under its own object.
//
// The outline changes only when it is read from the drawing (readOutlineFromDrawing). Drawing units are
// metres unless the CAD host says the drawing is in inches; the stored values are always in metres. With
// the configuration switch "QUINTAR" "ON", "AREAMGR_DATA" keeps the rectangle the outline covered before its
// first change since the area manager last took it ("%.6lf,%.6lf,%.6lf,%.6lf": minX, minY, maxX, maxY).
//
// A copy takes the outline along with the area values, so the values always describe the copy's own outline.

#include "zel_PolyLine.h"
#include "zel_XObjectGraphic.h"

class zel_GraphicEntry;

class zel_XAssignArea : public zel_XObjectGraphic {
public:
    // Empty outline, "P_assignarea" and "P_circumference" 0 (and an empty "AREAMGR_DATA" under "QUINTAR").
    zel_XAssignArea();
    // The same, with the shared entry of the handle (the name becomes the text of "TEXT_ASSIGNAREA").
    explicit zel_XAssignArea(zel_GraphicEntry& handle);
    // A copy of the values, the entry and the outline.
    zel_XAssignArea(const zel_XAssignArea& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XAssignArea(_V_ACT* act);
    zel_XAssignArea& operator=(const zel_XAssignArea& other);
    ~zel_XAssignArea() noexcept(false) override;

    // --- overrides --------------------------------------------------------------------------------------------

    // A new stored area made by the copy constructor; null after a reported database error.
    zel_XAssignArea* copyPersistent() const override;
    // "ASSIGNAREA".
    zel_String* typeCopy() const override;
    // Draws the outline as a new entity on the area's "Layer" ("0" without one): the host's answer.
    int createEntities() override;
    // An area has no origin: 0.
    int updateOrigin() override;
    // (0, 0, 0) and 0.
    int getValidOrigin(zel_Point& point) override;
    // Moves nothing: 0.
    int moveTo(const zel_Point& target) override;
    // Layer, colour and line type of the layer table for the object's type, "ASSIGNAREA" and the user layer;
    // a "Layer" other than "~~~" wins.
    int getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType) override;
    // The object graphic's keys with "ZEL-CONSET-ID" "AssignArea".
    void writeConnectionSetData(int number) override;
    // Reads the outline; after a change also the object graphic's values: 1.
    int readProperties() override;
    // A new area for an entity the CAD side copies; null when the host made none.
    zel_XCadObject* copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles) override;
    // Links the manager's shared entry equal to entry; the name becomes the text of "TEXT_ASSIGNAREA".
    void setGraphicEntry(ow_GraphicEntry* entry) override;

    // --- the area ---------------------------------------------------------------------------------------------

    // Stores "P_assignarea" (0 m2), "P_circumference" (0 m) and, under "QUINTAR", an empty "AREAMGR_DATA".
    void initAreaProperties();
    const zel_PolyLine& getPolyline() const { return pPolyline; }
    // The outline's extents.
    void getBoundingBox(zel_Point& lower, zel_Point& upper) const;
    // Reads the outline from the drawing (closing it there when it is open) and brings area, circumference
    // and "AREAMGR_DATA" up to date: 2 when the outline changed, else the host's answer (0 without host,
    // current drawing or entity).
    int readOutlineFromDrawing();
    // Inside or on the outline.
    bool containsPoint(const zel_Point& point) const;
    // Whether the graphic lies inside: every vertex of a line or area, else its valid origin.
    bool containsGraphic(zel_XObjectGraphic* graphic);
    // Hangs the plant objects of the 3D, 2D and symbol graphics inside the area under the area's object: 1.
    int assignObjectsInside(const vc_Collection<zel_XCadObject>& objects, bool flag);
    // Reads the area from the drawing and, with a host, redraws its one entity; with alsoAreas the area
    // manager then assigns the area in the current drawing.
    void refreshAllFromDrawing(bool alsoAreas) override;

    // The outline itself (the area manager and tests read and set it).
    const zel_PolyLine& outline() const { return pPolyline; }
    zel_PolyLine& outline() { return pPolyline; }

    // The factor from drawing units to metres: 0.0254 when the host says the drawing is in inches, else 1.
    static double drawingUnitInMetres();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_PolyLine pPolyline;
};

template <>
PClass* PClassObject<zel_XAssignArea>::Pointer();
