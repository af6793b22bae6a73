#pragma once
// Small helpers the connection utilities share: the type test and the names
// the units report their failures under (objects taken from collections and
// links are tested with the database manager's isValid). Each unit takes what it uses with a using-
// declaration, so units compiled together share one definition of each.

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UtilityContext.h"
#include "zel_PropertyObject.h"

#include <cstdint>
#include <cstring>

namespace owu_connections {

// Guarded accesses report a failure and carry on.
inline constexpr int32_t kReportMode = 2;

inline constexpr double kPi = 3.14159265358979323846;

// Points closer than this are the same point.
inline constexpr double kTolerance = 1e-4;

// A CAD host is attached with its entity interface.
inline bool hostAttached()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    return context.cadApplication() && context.cadEntityInterface();
}

}  // namespace owu_connections

// The unit names: the connect utility's units report as "UCONNECT", the
// connection manager's (cuts, markers, points, walks, external connections)
// as "UCONNMGR".
namespace owu_connect {
inline constexpr const char* kUnit = "UCONNECT";
}  // namespace owu_connect

namespace owu_connmgr {
inline constexpr const char* kUnit = "UCONNMGR";
}  // namespace owu_connmgr
