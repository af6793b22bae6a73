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

class CadGeometryInterface {
public:
    CadGeometryInterface() = default;
    CadGeometryInterface(const CadGeometryInterface&) = delete;
    CadGeometryInterface& operator=(const CadGeometryInterface&) = delete;
    virtual ~CadGeometryInterface() = default;

    // A new line entity along the polyline on the layer; 0: none drawn, else
    // handle names it.
    virtual int drawPolyline(const zel_PolyLine& /*polyline*/, const zel_UcString& /*layer*/,
                             zel_UcString& /*handle*/)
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
    virtual int createPolyline(const zel_Point& /*start*/, const zel_Point& /*end*/, int /*a*/, int /*b*/)
    {
        return 0;
    }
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
    virtual int moveLineSection(const zel_UcString& /*lineHandle*/, zel_UcString& /*first*/,
                                zel_UcString& /*second*/, const zel_Point& /*from*/, const zel_Point& /*to*/,
                                bool /*flag*/)
    {
        return 0;
    }
    // The host's part of copying a CAD-side object; true when the copy has
    // an entity of its own.
    virtual bool copyGraphicEntity(zel_XCadObject* /*object*/, zel_XCadObject* /*copy*/, int64_t /*a*/,
                                   int64_t /*b*/)
    {
        return false;
    }
};
