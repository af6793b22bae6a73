#pragma once
// The simulated CAD host's conversions between the system's values and the
// drawing's, and the texts of its call log, which are ASCII (vc_toAscii) so that
// a log line stays one narrow line. Used by the host's sources only.

#include "cad_Geometry.h"

#include "vc_Text.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_Vector.h"

#include <cstdio>
#include <string>

namespace simhost {

inline zel_UcString uc(const std::wstring& text)
{
    return zel_UcString(text.c_str());
}

inline std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

inline std::string logPoint(double x, double y, double z)
{
    return "(" + number(x) + "," + number(y) + "," + number(z) + ")";
}

inline std::string logPoint(const zel_Point& p)
{
    return logPoint(p.x(), p.y(), p.z());
}
inline std::string logPoint(const cad::Point& p)
{
    return logPoint(p.x, p.y, p.z);
}

inline cad::Point toCad(const zel_Point& p)
{
    return {p.x(), p.y(), p.z()};
}
inline zel_Point toPoint(const cad::Point& p)
{
    return zel_Point(p.x, p.y, p.z);
}
inline zel_Vector toVector(const cad::Vector& v)
{
    return zel_Vector(v.x, v.y, v.z);
}

// The entity part of a handle: a qualified handle ("T1&R9") names an entity of a drawing shown through a
// reference, which the host's one drawing does not hold; it stays as it is and is found nowhere.
inline std::wstring handleOf(const zel_UcString& handle)
{
    return vc_wide(handle);
}

}  // namespace simhost
