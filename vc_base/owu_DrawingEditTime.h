#pragma once
// owu_DrawingEditTime: the change tracking's record of how long one drawing
// has been edited in this run. The change-tracking manager makes one per
// drawing it meets (with new), keeps it in a map from the drawing, opens and
// closes the drawing's active intervals in it, writes the times into the
// drawing's tracking record and deletes it when the drawing goes.
//
// The tracking record is a persistent object of its own that hangs under the
// drawing; the manager checks it is still readable before it uses it and
// clears the pointer when it is not. The record never deletes it.

#include <cstdint>

class zel_PropertyObject;

class owu_DrawingEditTime {
public:
    // Every field zero.
    owu_DrawingEditTime() = default;

    // The drawing's tracking record (type "QBR-TREC"); null until made.
    zel_PropertyObject* m_record = nullptr;
    // Seconds since 1 January 1970 UTC: when the drawing was first met.
    std::int64_t m_startTime = 0;
    // Start of the active interval; 0 while the drawing is not active.
    std::int64_t m_activeSince = 0;
    // End of the interval being counted; 0 once it has been counted.
    std::int64_t m_activeUntil = 0;
    // Sum of the intervals counted so far.
    std::int32_t m_activeSeconds = 0;
};
