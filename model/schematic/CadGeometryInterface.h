#pragma once
// CadGeometryInterface: the attached CAD host's service for line geometry and
// marker entities of the open drawing. The host supplies the implementation
// and installs it with ow_UtilityContext::setCadGeometryInterface; without a
// host it is null and every caller takes its path without host.
//
// Each operation has a default that answers as a host that cannot do it
// would (0, false, empty text, nothing filled). Handles are entity handles as
// wide text. The two values handed to copyGraphicEntity pass through
// unchanged: their meaning is the host's.

#include <cstdint>

class zel_Point;
class zel_PolyLine;
class zel_UcString;
class zel_XCadObject;
template <class T>
class vc_Collection;

class CadGeometryInterface {
public:
    CadGeometryInterface() = default;
    CadGeometryInterface(const CadGeometryInterface&) = delete;
    CadGeometryInterface& operator=(const CadGeometryInterface&) = delete;
    virtual ~CadGeometryInterface() = default;

    // A new line entity along the polyline on the layer; 0: none drawn, else
    // handle names it.
    virtual int drawPolyline(const zel_PolyLine& /*polyline*/, const zel_UcString& /*layer*/, zel_UcString& /*handle*/)
    {
        return 0;
    }
    // Reads the line entity's geometry: 2 when it changed and polyline now
    // holds it, another non-zero value when it was read unchanged, 0 when
    // nothing was read.
    virtual int readPolyline(zel_PolyLine& /*polyline*/, const zel_UcString& /*lineHandle*/) { return 0; }
    virtual void closePolyline(const zel_UcString& /*lineHandle*/) {}
    // A line entity from start to end; getEntityHandle then names it (empty
    // when none was made).
    virtual int createPolyline(const zel_Point& /*start*/, const zel_Point& /*end*/, int /*a*/, int /*b*/) { return 0; }
    virtual zel_UcString getEntityHandle();
    // A free marker entity at position; false: none made.
    virtual int insertMarker(const zel_Point& /*position*/, zel_UcString& /*handle*/) { return 0; }
    // A named marker entity on the line at position; false: none made.
    virtual int insertNamedMarker(const zel_UcString& /*lineHandle*/, const zel_Point& /*position*/,
                                  zel_UcString& /*handle*/, const zel_UcString& /*name*/)
    {
        return 0;
    }
    // Changes the line between the two points; non-zero with a non-empty
    // first text when it did.
    virtual int moveLineSection(const zel_UcString& /*lineHandle*/, zel_UcString& /*first*/, zel_UcString& /*second*/,
                                const zel_Point& /*from*/, const zel_Point& /*to*/, bool /*flag*/)
    {
        return 0;
    }
    // The host's part of copying a CAD-side object; true when the copy has
    // an entity of its own.
    virtual bool copyGraphicEntity(zel_XCadObject* /*object*/, zel_XCadObject* /*copy*/, int64_t /*a*/, int64_t /*b*/)
    {
        return false;
    }

    // --- editing line entities -------------------------------------------------------------------------

    // Moves the start (0) or end (1) vertex of the line entity to the point.
    virtual int moveLineEnd(const zel_UcString& /*lineHandle*/, int /*end*/, const zel_Point& /*point*/) { return 0; }
    // A new entity in place of the line's entity; 0 on failure, else newHandle names it.
    virtual int renewEntity(const zel_UcString& /*lineHandle*/, zel_UcString& /*newHandle*/) { return 0; }
    // Breaks the line entity at the point into two, named by first and second; 0 on failure.
    virtual int breakEntity(const zel_UcString& /*lineHandle*/, zel_UcString& /*first*/, zel_UcString& /*second*/,
                            const zel_Point& /*point*/, bool /*flag*/)
    {
        return 0;
    }
    // Removes the stretch between the two points, leaving two entities; 0 on failure.
    virtual int cutEntity(const zel_UcString& /*lineHandle*/, zel_UcString& /*first*/, zel_UcString& /*second*/,
                          const zel_Point& /*from*/, const zel_Point& /*to*/, bool /*flag*/)
    {
        return 0;
    }
    // Joins two line entities at the given ends (0 start, 1 end) into one; handle names it. With newLine
    // the joined line is a new entity.
    virtual int joinEntities(const zel_UcString& /*first*/, const zel_UcString& /*second*/, int /*firstEnd*/,
                             int /*secondEnd*/, zel_UcString& /*handle*/, bool /*newLine*/)
    {
        return 0;
    }
    // Binds a copied line object to its new entities (the lists at the same positions).
    virtual int bindCopy(zel_XCadObject* /*oldLine*/, zel_XCadObject* /*newLine*/,
                         const vc_Collection<zel_UcString>& /*oldHandles*/,
                         const vc_Collection<zel_UcString>& /*newHandles*/)
    {
        return 0;
    }
    // A direction arrow between the points, drawn over the drawing until its next redraw.
    virtual void drawVector(const zel_Point& /*from*/, const zel_Point& /*to*/, int /*colour*/, int /*mode*/) {}
};
