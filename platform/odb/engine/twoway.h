#pragma once
// The two-way link protocol: both sides of a pair kept in step.

#include "PBiLink.h"
#include "engine/session.h"

namespace odb {

struct TwoWayAccess {
    static PLink& link(PBiLink& l) noexcept { return l.ulink; }
    static PLinkVstr& links(PBiLinkVstr& v) noexcept { return v.uvstr; }

    // Unlinks every two-way link of the object (its targets lose their back
    // references). Every target is fetched first: one that cannot be had
    // raises 40413 and nothing changes.
    static void unlinkAll(Session& s, Cod& cod);
};

}  // namespace odb
