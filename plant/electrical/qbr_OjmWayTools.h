#pragma once
// qbr_OjmWayTools: re-traces network way objects ("ZEL-NDSW") along the
// wires as they are now. A way keeps its first member, where it begins; the
// others are replaced by the objects the wires lead to from there. The
// way-tools command makes one on its stack; it keeps no state.

#include <cstdint>

class zel_PropertyObject;

namespace qbr_waytools {

// Sets the kernel state's interactive-selection option for its life (the
// object manager's link rules for the way's members ask it) and restores
// the previous value at its end.
class InteractiveSelection {
public:
    InteractiveSelection();
    ~InteractiveSelection();
    InteractiveSelection(const InteractiveSelection&) = delete;
    InteractiveSelection& operator=(const InteractiveSelection&) = delete;

private:
    bool m_previous;
};

}  // namespace qbr_waytools

class qbr_OjmWayTools {
public:
    // Re-traces one network way object; false for another type, a way
    // without members, without type manager or without object manager.
    bool retraceWay(zel_PropertyObject* way);
    // Re-traces the network way objects directly under the object; count
    // gets the number re-traced. Always true.
    bool retraceWays(zel_PropertyObject* object, std::int64_t& count);
    // The first object at the wire that is not passOver.
    zel_PropertyObject* otherEnd(zel_PropertyObject* wire, zel_PropertyObject* passOver);
};
