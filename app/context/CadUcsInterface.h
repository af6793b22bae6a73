#pragma once
// CadUcsInterface: the user coordinate system of the attached CAD host. The
// host installs it in the utility context (ow_UtilityContext::ucsInterface)
// beside its application interface; without a host, or with a host that
// has no coordinate systems of its own, it is null.

class zel_Point;

class CadUcsInterface {
public:
    virtual ~CadUcsInterface() = default;
    // Makes the coordinate system through origin, with its X axis towards
    // xAxis and its XY plane through pointOnArea, the current one.
    virtual void setUcs(const zel_Point& origin, const zel_Point& xAxis, const zel_Point& pointOnArea) = 0;
};
