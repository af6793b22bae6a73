#pragma once
// How far an intersection may lie from a segment, for one operand of the
// line intersections. t is the position along the segment: 0 at its start,
// 1 at its end. The bounds carry the tolerance; the open ends stop at
// plus or minus 1e37. A value above 5 accepts nothing.
//
//   EXTEND_NONE        on the segment (t from 0 to 1)
//   EXTEND_START       on it or before its start (t up to 1)
//   EXTEND_END         on it or beyond its end (t from 0)
//   EXTEND_BOTH        anywhere on the infinite line
//   TRIM_EXTEND_START  as EXTEND_START; the gap is measured from the start,
//                      also inside the segment
//   TRIM_EXTEND_END    as EXTEND_END; the gap is measured from the end

#include <cstdint>

enum zel_ExtendMode : int32_t {
    EXTEND_NONE = 0,
    EXTEND_START = 1,
    EXTEND_END = 2,
    EXTEND_BOTH = 3,
    TRIM_EXTEND_START = 4,
    TRIM_EXTEND_END = 5,
};
