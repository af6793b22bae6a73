#pragma once
// CadEntityInterface: the attached CAD host's access to the entities of its
// drawings, by entity handle. The host supplies the implementation and
// installs it with ow_UtilityContext::setCadEntityInterface; without a host
// it is null and every caller takes its path without host.
//
// Only the queries the system calls are declared here. Each answers nonzero
// when the host could answer and 0 when it could not.

class zel_Angle;
class zel_Point;
class zel_PolyLine;
class zel_UcString;
class zel_XAssignArea;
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
};
