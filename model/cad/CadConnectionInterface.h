#pragma once
// CadConnectionInterface: the attached CAD host's placement of connection
// markers and copies of object graphics. The host supplies the
// implementation and installs it with
// ow_UtilityContext::setCadConnectionInterface; without a host it is null and
// every caller takes its path without host.
//
// Each operation has a default that answers as a host that cannot do it
// would (0, nothing filled).

class zel_Point;
class zel_UcString;
class zel_Vector;
class zel_XObjectGraphic;

class CadConnectionInterface {
public:
    CadConnectionInterface() = default;
    CadConnectionInterface(const CadConnectionInterface&) = delete;
    CadConnectionInterface& operator=(const CadConnectionInterface&) = delete;
    virtual ~CadConnectionInterface() = default;

    // A marker inserted into the graphic of graphicHandle at position under
    // name; 0: no marker, else handle names it.
    virtual int insertReferenceMarker(const zel_UcString& /*graphicHandle*/, const zel_Point& /*position*/,
                                      zel_UcString& /*handle*/, const zel_UcString& /*name*/)
    {
        return 0;
    }
    // A free marker at position; 0: no marker.
    virtual int insertMarker(const zel_Point& /*position*/, zel_UcString& /*handle*/) { return 0; }
    // The entity's direction; the vector comes in as (1, 0, 0).
    virtual void entityDirection(const zel_UcString& /*handle*/, zel_Vector& /*vector*/) {}
    // The host's part of copying an object graphic; 0: the copy is deleted.
    virtual int copyGraphic(zel_XObjectGraphic* /*graphic*/, zel_XObjectGraphic* /*copy*/, long long /*a*/,
                            long long /*b*/)
    {
        return 0;
    }
};
