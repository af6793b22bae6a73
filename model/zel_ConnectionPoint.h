#pragma once
// zel_ConnectionPoint: a connection point of an object with graphics, with the object that owns it, the
// points it is connected to (a connection is held by both points) and its connection markers in drawings.

#include "PBiLink.h"
#include "zel_PropertyObject.h"

class zel_ObjectWithGraphic;
class zel_XConnectionMarker;

class zel_ConnectionPoint : public zel_PropertyObject {
public:
    zel_ConnectionPoint();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ConnectionPoint(_V_ACT* act);
    // A new point with empty links that takes over the other's contents.
    zel_ConnectionPoint(const zel_ConnectionPoint& other);
    // Takes over the other point's property-object contents (copyContents);
    // nothing when the other is this point or this point may not change now.
    // Links to owner, partners and markers stay as they are.
    zel_ConnectionPoint& operator=(const zel_ConnectionPoint& other);
    ~zel_ConnectionPoint() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    BiLink<zel_ObjectWithGraphic> pGraphicObj;
    BiLinkVstr<zel_ConnectionPoint> pConPoints;
    BiLinkVstr<zel_XConnectionMarker> pConMarks;

private:
    friend class zel_ObjectWithGraphic;  // registers the inverse pair
    static const int s_pairConMarks;
    static const int s_pairConPoints;
};

template <>
PClass* PClassObject<zel_ConnectionPoint>::Pointer();
