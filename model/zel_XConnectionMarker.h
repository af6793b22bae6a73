#pragma once
// zel_XConnectionMarker: a connection marker of a graphic, with its dependent and independent markers, its
// connection vector and position index, the graphic it belongs to and its connection point.

#include "PBiLink.h"
#include "PLink.h"
#include "zel_Vector.h"
#include "zel_XCadObject.h"

template <class T>
class vc_Collection;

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

    // Operations the plant objects need of a marker (zel_XCadParts_standins.cpp until the CAD-side objects'
    // own issue builds the class).
    // The marker's connection point (pConPnt), or null.
    zel_ConnectionPoint* getConnectionPoint();
    // Leaves the old point's markers, joins the new point's and takes its name; nothing for null or when
    // the marker or the new point may not change (the old point refusing stops after that).
    void setConnectionPoint(zel_ConnectionPoint* point);
    // 1 at the start of its connection line (bit 0x10), 2 at its end (bit 0x20), 0 otherwise.
    int getLineEnd();
    // The graphic the marker belongs to (pObjectGraphic), or null.
    zel_XObjectGraphic* objectGraphic();
    // Append the markers of pDepConMark / pIndepConMark (unreadable ones reported and skipped).
    void getDependentMarkers(vc_Collection<zel_XConnectionMarker>& markers);
    void getIndependentMarkers(vc_Collection<zel_XConnectionMarker>& markers);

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
