#pragma once
// zel_XConnectionMarker: a connection marker of a graphic, with its dependent and independent markers, its
// connection vector and position index, the graphic it belongs to and its connection point.

#include "PBiLink.h"
#include "PLink.h"
#include "zel_Vector.h"
#include "zel_XCadObject.h"

class zel_ConnectionPoint;
class zel_XObjectGraphic;

class zel_XConnectionMarker : public zel_XCadObject {
public:
    zel_XConnectionMarker();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XConnectionMarker(_V_ACT* act);
    zel_XConnectionMarker(const zel_XConnectionMarker&) = delete;
    zel_XConnectionMarker& operator=(const zel_XConnectionMarker&) = delete;
    ~zel_XConnectionMarker() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_XConnectionMarker> pDepConMark;
    LinkVstr<zel_XConnectionMarker> pIndepConMark;
    zel_Vector pConnVector;
    o_u1b pPositionIndex;
    BiLink<zel_XObjectGraphic> pObjectGraphic;
    BiLink<zel_ConnectionPoint> pConPnt;

private:
    friend class zel_XObjectGraphic;   // registers the inverse pair
    friend class zel_ConnectionPoint;  // registers the inverse pair
};

template <>
PClass* PClassObject<zel_XConnectionMarker>::Pointer();
