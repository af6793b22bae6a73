#pragma once
// zel_XAssignArea: an assignment area in a drawing, bounded by its polyline.

#include "zel_PolyLine.h"
#include "zel_XObjectGraphic.h"

class zel_XAssignArea : public zel_XObjectGraphic {
public:
    zel_XAssignArea();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XAssignArea(_V_ACT* act);
    zel_XAssignArea(const zel_XAssignArea&) = delete;
    zel_XAssignArea& operator=(const zel_XAssignArea&) = delete;
    ~zel_XAssignArea() noexcept(false) override;

    // Whether the area holds the graphic (every point of a line-like graphic's polyline, else its origin,
    // inside the area's polygon). STAND-IN (zel_XCadParts_standins.cpp): the area geometry belongs to the
    // schematic graphics and answers false until they build it.
    bool containsGraphic(zel_XObjectGraphic* graphic);

    // The area's outline.
    const zel_PolyLine& outline() const { return pPolyline; }
    zel_PolyLine& outline() { return pPolyline; }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_PolyLine pPolyline;
};

template <>
PClass* PClassObject<zel_XAssignArea>::Pointer();
