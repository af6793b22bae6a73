#include "zel_Point.h"

#include "zel_FloatVector.h"
#include "zel_GlobalValues.h"
#include "zel_Vector.h"

#include <cmath>

namespace {

// The cosine of the vector angle is taken as exactly 1 (or -1) this close to
// it, so that acos never sees a value just beyond its domain.
constexpr double kCosineLimit = 0.99999999989;

}  // namespace

zel_Point::zel_Point() : pXValue(0.0), pYValue(0.0), pZValue(0.0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Point>::Pointer()->vppConstruct(this);
}

zel_Point::zel_Point(double x, double y, double z) : pXValue(0.0), pYValue(0.0), pZValue(0.0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Point>::Pointer()->vppConstruct(this);
    setX(x);
    setY(y);
    setZ(z);
}

zel_Point::zel_Point(const zel_Point& other) : zel_PersistentObject(other), pXValue(0.0), pYValue(0.0), pZValue(0.0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Point>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_Point::zel_Point(const zel_FloatVector& v) : pXValue(0.0), pYValue(0.0), pZValue(0.0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_Point>::Pointer()->vppConstruct(this);
    if (v.size() > 2) {
        setX(*v.element(0));
        setY(*v.element(1));
        setZ(*v.element(2));
    }
}

zel_Point::~zel_Point() noexcept(false) {}

// --- coordinates ------------------------------------------------------------------------------------

void zel_Point::setX(double x)
{
    if (!prepareChange())
        return;
    pXValue = x;
    noteChangeDone();
}

double zel_Point::x() const
{
    return pXValue;
}

void zel_Point::setY(double y)
{
    if (!prepareChange())
        return;
    pYValue = y;
    noteChangeDone();
}

double zel_Point::y() const
{
    return pYValue;
}

void zel_Point::setZ(double z)
{
    if (!prepareChange())
        return;
    pZValue = z;
    noteChangeDone();
}

double zel_Point::z() const
{
    return pZValue;
}

// --- assignment --------------------------------------------------------------------------------------

zel_Point& zel_Point::operator=(const zel_Point& other)
{
    if (this == &other || !prepareChange())
        return *this;
    storeCoordinates(other.pXValue, other.pYValue, other.pZValue);
    noteChangeDone();
    return *this;
}

zel_Point& zel_Point::operator=(const zel_Vector& v)
{
    if (!prepareChange())
        return *this;
    // Read first: v may be this object.
    const double vx = v.x(), vy = v.y(), vz = v.z();
    setX(vx);
    setY(vy);
    setZ(vz);
    noteChangeDone();
    return *this;
}

zel_Point& zel_Point::operator=(const zel_FloatVector& v)
{
    if (!prepareChange() || v.size() <= 2)
        return *this;
    setX(*v.element(0));
    setY(*v.element(1));
    setZ(*v.element(2));
    noteChangeDone();
    return *this;
}

// --- arithmetic -----------------------------------------------------------------------------------------

zel_Point zel_Point::operator-(const zel_Point& other) const
{
    return zel_Point(x() - other.x(), y() - other.y(), z() - other.z());
}

zel_Point zel_Point::operator+(const zel_Vector& v) const
{
    return zel_Point(x() + v.x(), y() + v.y(), z() + v.z());
}

zel_Point zel_Point::operator*(double factor) const
{
    return zel_Point(x() * factor, y() * factor, z() * factor);
}

zel_Point& zel_Point::operator+=(const zel_Vector& v)
{
    if (!prepareChange())
        return *this;
    *this = zel_Vector(*this + v);
    noteChangeDone();
    return *this;
}

zel_Point& zel_Point::operator-=(const zel_Point& other)
{
    if (!prepareChange())
        return *this;
    *this = zel_Vector(*this - other);
    noteChangeDone();
    return *this;
}

zel_Point& zel_Point::operator*=(double factor)
{
    if (!prepareChange())
        return *this;
    const double nx = x() * factor, ny = y() * factor, nz = z() * factor;
    setX(nx);
    setY(ny);
    setZ(nz);
    noteChangeDone();
    return *this;
}

// --- measures and comparisons ------------------------------------------------------------------------------

double zel_Point::distance(const zel_Point& other) const
{
    const double dx = pXValue - other.pXValue;
    const double dy = pYValue - other.pYValue;
    const double dz = pZValue - other.pZValue;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool zel_Point::isNear(const zel_Point& other, double d) const
{
    return d > distance(other);
}

double zel_Point::length() const
{
    const double px = x(), py = y(), pz = z();
    return std::sqrt(px * px + py * py + pz * pz);
}

double zel_Point::dot(const zel_Point& other) const
{
    return x() * other.x() + y() * other.y() + z() * other.z();
}

bool zel_Point::isOnPlane(const zel_Point& n, double d) const
{
    return std::fabs(dot(n) - d) < zel_Tolerance;
}

bool zel_Point::operator==(const zel_Point& other) const
{
    return zel_Float(pXValue) == other.pXValue && zel_Float(pYValue) == other.pYValue &&
           zel_Float(pZValue) == other.pZValue;
}

bool zel_Point::coincides(const zel_Point& other) const
{
    return (*this - other).length() < zel_Tolerance;
}

int zel_Point::compare(const zel_Point& other, double tolerance) const
{
    const double mine[3] = {pXValue, pYValue, pZValue};
    const double theirs[3] = {other.pXValue, other.pYValue, other.pZValue};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(mine[i] - theirs[i]) > tolerance)
            return mine[i] > theirs[i] ? 1 : -1;
    return 0;
}

bool zel_Point::operator>=(const zel_Point& other) const
{
    return compare(other, zel_Tolerance) >= 0;
}

bool zel_Point::operator>(const zel_Point& other) const
{
    return compare(other, zel_Tolerance) > 0;
}

bool zel_Point::operator<=(const zel_Point& other) const
{
    return compare(other, zel_Tolerance) <= 0;
}

bool zel_Point::operator<(const zel_Point& other) const
{
    return compare(other, zel_Tolerance) < 0;
}

// --- lines and angles -------------------------------------------------------------------------------------

bool zel_Point::liesBetween(const zel_Point& a, const zel_Point& b, zel_Point& nearer, double& distance) const
{
    const double dab = a.distance(b);
    const double da = this->distance(a);
    const double db = this->distance(b);
    // A point on the segment can have distances whose sum exceeds the
    // length by a rounding error; the system's tolerance absorbs it.
    if (zel_Float(dab) >= da + db)
        return true;
    if (db > da) {
        distance = da;
        nearer = a;
    } else {
        distance = db;
        nearer = b;
    }
    return false;
}

double zel_Point::distanceToLine(const zel_Point& a, const zel_Point& b, zel_Point& foot) const
{
    const zel_Vector d(b - a);
    foot = a;
    if (!(d == zel_Point())) {
        const zel_Float t = zel_Float(dot(d) - a.dot(d)) / d.dot(d);
        foot = a + d * double(t);
    }
    return distance(foot);
}

zel_Vector zel_Point::direction() const
{
    const double len = length();
    return zel_Vector(x() / len, y() / len, z() / len);
}

zel_Angle zel_Point::angleTo(const zel_Point& other) const
{
    const double la = length();
    const double lb = other.length();
    if (std::fabs(la) <= zel_Tolerance || std::fabs(lb) <= zel_Tolerance)
        return zel_Angle(0.0);
    double c = dot(other) / (la * lb);
    if (c > kCosineLimit)
        c = 1.0;
    else if (c < -kCosineLimit)
        c = -1.0;
    return zel_Angle(std::acos(c));
}

// --- coordinate systems ------------------------------------------------------------------------------------

zel_Point zel_Point::sphericalToCartesian() const
{
    const double r = x(), az = y(), el = z();
    return zel_Point(r * std::cos(az) * std::cos(el), r * std::sin(az) * std::cos(el), r * std::sin(el));
}

zel_Point zel_Point::cylindricalToCartesian() const
{
    const double r = x(), a = y(), h = z();
    return zel_Point(r * std::cos(a), r * std::sin(a), h);
}

zel_Point zel_Point::toCylindrical() const
{
    const double px = x(), py = y(), pz = z();
    const double r = std::sqrt(px * px + py * py);
    if (std::fabs(r) <= zel_Tolerance)
        return zel_Point(0.0, 0.0, pz);
    double a = std::acos(px / r);
    if (py < zel_Tolerance)
        a = double(zel_AngleFullTurn) - a;
    return zel_Point(r, a, pz);
}

zel_Point zel_Point::toSpherical() const
{
    const double r = length();
    if (std::fabs(r) <= zel_Tolerance)
        return zel_Point(zel_GlobalValues::origin());
    const double px = x(), py = y(), pz = z();
    double azimuth;
    if (std::fabs(px) > zel_Tolerance)
        azimuth = std::atan2(py, px);
    else
        azimuth = py >= zel_Tolerance ? double(zel_AngleQuarterTurn) : -double(zel_AngleQuarterTurn);
    return zel_Point(r, azimuth, std::asin(pz / r));
}
