#pragma once
// A small stored plant project whose extraction is worked out by hand:
//
//   P  ZEL-PLNT   top level
//   A1 ZEL-AREA   filed under P; its type is not among the extracted types
//   T1 ZEL-TANK   filed under A1; top level for the extracted types, since A1 does not count
//   R1 ZEL-PIPE   filed under T1; its graphic G lies in drawing D
//   U1 ZEL-PUMP   a part of R1 and filed under T1 as well: two owners
//   U2 ZEL-PVLE   a part of R1 only, reached through the composite link alone
//   R2 ZEL-PIPE   filed under T1 and under R3
//   R3 ZEL-PIPE   filed under R2: R2 and R3 form a cycle
//   D  CadDrawing a drawing in the project, of a type that is not extracted, linked by nothing
//   W  ZEL-PUMP   filed under nothing; its only graphic lies in D
//
// With the benchmark's types, the top-level objects are P, T1 and W, and the extraction gives P, A1, T1, R1,
// U1, U2, R2, R3 and W: neither the drawing nor the graphic.

#include "project_test_support.h"

class zel_CadDrawing;
class zel_WorldObject;
class zel_XObjectGraphic;

namespace plantfixture {

struct PlantProject {
    zel_WorldObject* P = nullptr;
    zel_WorldObject* A1 = nullptr;
    zel_WorldObject* T1 = nullptr;
    zel_WorldObject* R1 = nullptr;
    zel_WorldObject* U1 = nullptr;
    zel_WorldObject* U2 = nullptr;
    zel_WorldObject* R2 = nullptr;
    zel_WorldObject* R3 = nullptr;
    zel_CadDrawing* D = nullptr;
    zel_WorldObject* W = nullptr;
    zel_XObjectGraphic* G = nullptr;
};

// Builds the objects above in the project (in that order of creation) and links them.
PlantProject buildPlantProject(zel_Project* project);

}  // namespace plantfixture
