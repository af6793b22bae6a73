#pragma once
// CadEntityInterface: the attached CAD host's access to the entities of its
// drawings, by entity handle. The host supplies the implementation and
// installs it with ow_UtilityContext::setCadEntityInterface; without a host
// it is null and every caller takes its path without host.
//
// Only the operations the system calls or is to call are declared here. Those that give
// an int answer nonzero when the host could do it and 0 when it could not.
// Apart from the four placement queries, each has a default that answers as
// a host that cannot do it would (0, false, nothing filled), so a host
// implements what it supports. Handles are entity handles as wide text; a
// qualified handle may carry "&" and the handle of the reference that shows
// the entity's drawing. The caller values of the forwarding operations are
// handed through unchanged: their meaning is the host's.

#include <cstdint>

class zel_Angle;
class zel_BinData;
class zel_Point;
class zel_PolyLine;
class zel_Property;
class zel_String;
class zel_UcString;
class zel_UcTokenString;
class zel_Vector;
class zel_XAssignArea;
class zel_XCadObject;
class zel_XObjectGraphic;
template <class T>
class vc_Array;
template <class T>
class vc_Collection;

class CadEntityInterface {
public:
    CadEntityInterface() = default;
    CadEntityInterface(const CadEntityInterface&) = delete;
    CadEntityInterface& operator=(const CadEntityInterface&) = delete;
    virtual ~CadEntityInterface() = default;

    // The three scale factors with which a reference entity is placed.
    virtual int getScaleFactors(const zel_UcString& handle, double& x, double& y, double& z) = 0;
    // Its rotation.
    virtual int getRotation(const zel_UcString& handle, zel_Angle& angle) = 0;
    // Its insertion point.
    virtual int getInsertionPoint(const zel_UcString& handle, zel_Point& point) = 0;
    // The assignment areas of the drawing that a reference entity shows,
    // appended to areas, and the boundary of each appended at the same
    // position of boundaries. The boundaries are new transient polylines that
    // belong to the caller, also when the query fails.
    virtual int getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>& boundaries,
                               vc_Collection<zel_XAssignArea>& areas) = 0;
    // Whether the entity of the handle still exists in the drawing.
    virtual int entityExists(const zel_UcString& /*handle*/) { return 1; }
    // The end of a batch of entity updates.
    virtual int finishUpdate() { return 1; }

    // --- sub-entities and geometry of object graphics --------------------------------------------

    virtual int findSubEntityByIndex(const zel_UcString& /*graphicHandle*/, int /*index*/, zel_UcString& /*handle*/)
    {
        return 0;
    }
    virtual int findSubEntityByName(const zel_UcString& /*graphicHandle*/, const zel_UcString& /*name*/,
                                    zel_UcString& /*handle*/)
    {
        return 0;
    }
    virtual void findSubEntityByMarkerName(const zel_UcString& /*graphicHandle*/, const zel_UcString& /*name*/,
                                           zel_UcString& /*handle*/)
    {}
    // The parameter names of a parametric graphic with their step widths, at
    // the same positions.
    virtual int setParameterSteps(const zel_UcString& /*graphicHandle*/, const vc_Collection<zel_UcString>& /*names*/,
                                  const vc_Collection<zel_UcString>& /*steps*/)
    {
        return 0;
    }
    // The connection points of a graphic and their directions, appended.
    virtual int getConnectionPoints(const zel_UcString& /*qualifiedHandle*/, vc_Array<zel_Point>& /*points*/,
                                    vc_Array<zel_Vector>& /*directions*/)
    {
        return 0;
    }
    // A drawing direction into the graphic's own coordinates, in place.
    virtual void toEntityDirection(const zel_UcString& /*graphicHandle*/, zel_Vector& /*vector*/) {}
    // A direction of the entity into drawing coordinates, in place.
    virtual void transformDirection(const zel_UcString& /*handle*/, zel_Vector& /*vector*/) {}
    // An offset into the graphic's own coordinates, in place.
    virtual int toEntityCoordinates(const zel_UcString& /*graphicHandle*/, zel_Vector& /*offset*/) { return 0; }
    virtual void placeConnectionMarker(const zel_UcString& /*markerHandle*/, const zel_Point& /*first*/,
                                       const zel_Point& /*second*/, double /*a*/, double /*b*/, double /*c*/)
    {}
    // The entity at end 1 (start) or -1 (end) of a line.
    virtual int findLineEndEntity(const zel_UcString& /*lineHandle*/, int /*end*/, zel_UcString& /*handle*/)
    {
        return 0;
    }

    // --- appearance ---------------------------------------------------------------------------

    virtual int entityColour(const zel_UcString& /*handle*/, int& /*colour*/) { return 0; }
    virtual int setEntityColour(const zel_UcString& /*handle*/, int /*colour*/) { return 0; }
    virtual void setEntityLayerData(const zel_UcString& /*handle*/, const zel_UcString& /*layer*/, int /*colour*/,
                                    const zel_UcString& /*lineType*/)
    {}
    virtual int entityLayer(const zel_UcString& /*handle*/, zel_UcString& /*layer*/) { return 0; }
    virtual void highlightEntity(const zel_UcString& /*handle*/) {}
    // The entity's type name ("INSERT", "LEADER" ...); empty when unknown.
    virtual zel_UcString entityTypeName(const zel_UcString& handle);

    // --- updates ------------------------------------------------------------------------------

    // 0: the creation of the entity is given up.
    virtual int updateEntity(const zel_UcString& /*handle*/, int /*mode*/) { return 0; }
    virtual void refreshGraphicEntities(zel_XObjectGraphic* /*graphic*/) {}
    virtual void refreshEntity(const zel_UcString& /*qualifiedHandle*/) {}
    virtual void setEntityObjectType(const zel_UcString& /*qualifiedHandle*/, const zel_String& /*typeCode*/) {}
    virtual void graphicChanged(zel_XObjectGraphic* /*graphic*/) {}

    // --- values passed through ---------------------------------------------------------------

    virtual int forwardPairForEntity(const zel_UcString& /*qualifiedHandle*/, int64_t /*a*/, int64_t /*b*/)
    {
        return 0;
    }
    virtual int forwardPair(const zel_UcString& /*handle*/, int64_t /*a*/, int64_t /*b*/) { return 0; }
    virtual int forwardSecondPair(const zel_UcString& /*handle*/, int64_t /*a*/, int64_t /*b*/) { return 0; }
    virtual int forwardPointAndValues(const zel_UcString& /*handle*/, int64_t /*a*/, double& /*x*/, double& /*y*/,
                                      double& /*z*/)
    {
        return 0;
    }
    virtual int forwardValueForEntity(const wchar_t* /*qualifiedHandle*/, int64_t /*a*/) { return 0; }
    virtual void forwardValue(const zel_UcString& /*handle*/, int64_t /*a*/) {}

    // --- property values on the entities ----------------------------------------------------

    // Fills the values from the entity's attributes.
    virtual void readAttributeValues(const zel_UcString& /*qualifiedHandle*/, vc_Collection<zel_Property>& /*values*/)
    {}
    // Texts of the form handle ";" value.
    virtual void setPropertyTextValues(const vc_Collection<zel_UcString>& /*texts*/) {}
    // false: the attributes were not taken.
    virtual bool writeEntityAttributes(const zel_UcString& /*handle*/, vc_Collection<zel_Property>& /*values*/)
    {
        return false;
    }
    virtual void readEntityAttributes(const zel_UcString& /*handle*/, vc_Collection<zel_Property>& /*values*/,
                                      zel_XObjectGraphic* /*graphic*/)
    {}
    // A key and value written onto the entity (the connection-set data).
    virtual void setEntityData(const zel_UcString& /*handle*/, const zel_UcString& /*key*/,
                               const zel_UcString& /*value*/)
    {}

    // --- the entities themselves --------------------------------------------------------------

    // 0: not erased.
    virtual int eraseEntity(const zel_UcString& /*handle*/) { return 0; }
    // Erases the entities left of a deleted object graphic: the object's LOID
    // text as it was and the graphic's entity handles.
    virtual void eraseDeletedGraphics(const zel_UcString& /*loidText*/, const zel_UcTokenString& /*handles*/) {}
    // The handle of a new copy of the entity; empty when none was made.
    virtual zel_UcString copyEntity(const zel_UcString& handle);
    // Stores the entities of the handles in the block.
    virtual int saveEntitiesToBlock(const vc_Collection<zel_UcString>& /*handles*/, zel_BinData& /*block*/)
    {
        return 0;
    }
    // Re-creates the entities of a block, appending one new handle (owned by
    // the caller) per restored entity.
    virtual int restoreEntitiesFromBlock(zel_BinData& /*block*/, vc_Collection<zel_UcString>& /*handles*/) { return 0; }
    // Gives back an edit that the system could not follow: the entities of a block that saveEntitiesToBlock
    // filled before the edit come back under their own handles, as they were then, and the entities that
    // took their place (replacements) are erased with what they carry; a saved handle among the
    // replacements comes back as saved. 0 when the host cannot.
    virtual int putBackEntitiesFromBlock(zel_BinData& /*block*/, const vc_Collection<zel_UcString>& /*replacements*/)
    {
        return 0;
    }
    virtual int setInsertionPoint(const zel_UcString& /*handle*/, const zel_Point& /*point*/) { return 0; }
    virtual int moveEntity(const zel_UcString& /*handle*/, const zel_Vector& /*displacement*/) { return 0; }

    // --- entities and their objects -------------------------------------------------------------

    virtual void linkEntity(const zel_UcString& /*handle*/, zel_XCadObject* /*object*/) {}
    virtual void unlinkEntity(const zel_UcString& /*handle*/) {}
    // Exactly 1: the object's entities are in order.
    virtual int isObjectEntityValid(zel_XCadObject* /*object*/) { return 0; }
    // Entities that carry the saved LOID of an object are given the current one.
    virtual int replaceObjectLoid(const wchar_t* /*savedLoid*/, const wchar_t* /*currentLoid*/) { return 0; }

    // --- schematic entities: lines, markers and texts -----------------------------------------

    virtual void redrawEntity(const zel_UcString& /*handle*/) {}
    // Redraws every entity of the CAD-side object.
    virtual void refreshObject(zel_XCadObject* /*object*/) {}
    // The integer drawing attribute of the entity; false: none read.
    virtual bool getDrawingAttribute(const zel_UcString& /*handle*/, int& /*value*/) { return false; }
    virtual void setDrawingAttribute(const zel_UcString& /*handle*/, int /*value*/) {}
    // A marker's direction, and its scale (the factor on all three axes).
    virtual void setDirection(const zel_UcString& /*markerHandle*/, const zel_Vector& /*direction*/) {}
    virtual void setScale(const zel_UcString& /*markerHandle*/, double /*factor*/) {}
    // The arrow at the start or end of a multi-polyline line ("VCDB_MPL"): 1 on, 0 off.
    virtual void setStartArrow(const zel_UcString& /*lineHandle*/, int /*on*/) {}
    virtual void setEndArrow(const zel_UcString& /*lineHandle*/, int /*on*/) {}
    // The handle of an existing symbol entity named by text; empty when none.
    virtual zel_UcString findSymbolEntity(const zel_UcString& text);
    // The drawing-file text of the marker's symbol block; false: none given.
    virtual bool getSymbolFile(const zel_UcString& /*markerHandle*/, zel_UcString& /*file*/) { return false; }
    // A text entity for the graphic showing the property; false: none made.
    virtual bool insertPropertyText(const zel_UcString& /*graphicHandle*/, const zel_UcString& /*property*/,
                                    zel_UcString& /*handle*/)
    {
        return false;
    }
    // The entity's text; false: none read.
    virtual bool readText(const zel_UcString& /*handle*/, zel_UcString& /*text*/) { return false; }
    // Writes the entity's text; the answer is passed on to the caller.
    virtual int writeText(const zel_UcString& /*handle*/, const zel_UcString& /*text*/) { return 0; }
    // Non-zero with isXRef set: the entity is an external reference.
    virtual int queryXRef(const zel_UcString& /*handle*/, int& /*isXRef*/) { return 0; }

    // --- placing, joining and grouping entities ------------------------------------------------------------

    // The length of a line or arc entity; 0: none given.
    virtual int entityLength(const zel_UcString& /*handle*/, double& /*length*/) { return 0; }
    // Turns the start (0) or end (1) of a 3D line entity into the direction.
    virtual int setLineEndDirection(const zel_UcString& /*handle*/, int /*end*/, const zel_Vector& /*direction*/)
    {
        return 0;
    }
    // Places the moving entity so that its marker at the zero-based position movingIndex meets the fixed
    // entity's marker at fixedIndex, pointing against it; non-zero on success.
    virtual int joinAtMarkers(const zel_UcString& /*moving*/, const zel_UcString& /*fixed*/, int /*movingIndex*/,
                              int /*fixedIndex*/, int /*mode*/, bool /*flag*/)
    {
        return 0;
    }
    // The moving entity docked onto the fixed one: its connection point movingPoint onto fixedPoint (both
    // counted from 1), then turned by the angle (radians) about the connection's axis; non-zero on success.
    virtual int dockEntity(const zel_UcString& /*moving*/, const zel_UcString& /*fixed*/, int /*movingPoint*/,
                           int /*fixedPoint*/, double /*angle*/, bool /*flag*/)
    {
        return 0;
    }
    // A named group of the entities; the answer is passed on to the caller.
    virtual int groupEntities(const vc_Collection<zel_UcString>& /*handles*/, const zel_UcString& /*name*/,
                              int /*flag*/)
    {
        return 0;
    }
    // Turns a symbol to the flow that runs from the first point (where a line starts) to the second, given
    // the directions at both; 2 when it changed the symbol, another non-zero value when it already agreed.
    virtual int orientToFlow(const zel_UcString& /*handle*/, const zel_Point& /*first*/, const zel_Point& /*second*/,
                             const zel_Vector& /*firstDirection*/, const zel_Vector& /*secondDirection*/)
    {
        return 0;
    }
    // The same given the two markers' positions and directions (asked instead by a host of kind 1).
    virtual int orientToFlowAtMarkers(const zel_UcString& /*handle*/, const zel_Point& /*first*/,
                                      const zel_Point& /*second*/, const zel_Vector& /*firstDirection*/,
                                      const zel_Vector& /*secondDirection*/)
    {
        return 0;
    }
    // Moves and turns the entity so that the source point and its two directions land on the target ones
    // (the angle is 0 for callers so far).
    virtual int transformEntity(const zel_UcString& /*handle*/, const zel_Point& /*sourcePoint*/,
                                const zel_Vector& /*sourceX*/, const zel_Vector& /*sourceY*/,
                                const zel_Point& /*targetPoint*/, const zel_Vector& /*targetX*/,
                                const zel_Vector& /*targetY*/, double /*angle*/)
    {
        return 0;
    }
    // Sets the start or the end of a line entity; 0 when the entity cannot take it.
    virtual int setStartPoint(const zel_UcString& /*handle*/, const zel_Point& /*point*/) { return 0; }
    virtual int setEndPoint(const zel_UcString& /*handle*/, const zel_Point& /*point*/) { return 0; }
    // The entity's state (0 while a catalogue template is copied, 1 otherwise); 0: refused.
    virtual int setEntityState(const zel_UcString& /*handle*/, int /*state*/) { return 0; }
    // Hides (0) or shows (1) the entity.
    virtual int setEntityVisible(const zel_UcString& /*handle*/, int /*visible*/) { return 0; }
    // The entity's reference point; 0: none given.
    virtual int entityReferencePoint(const zel_UcString& /*handle*/, zel_Point& /*point*/) { return 0; }
};
