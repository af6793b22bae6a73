#pragma once
// zel_XCadObject: an object in a CAD drawing, with its origin, the handles of its CAD entities, its graphic
// data and the drawing it lies in. The base of the object graphics, connection markers and property texts.
//
// pXOptions: on a connection marker, bit 0x10 marks the start of its connection line and bit 0x20 the end (at
// most one of the two).

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_Point.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

class zel_BinData;
class zel_CadDrawing;
class zel_UcString;

class zel_XCadObject : public zel_PropertyObject {
public:
    zel_XCadObject();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XCadObject(_V_ACT* act);
    zel_XCadObject(const zel_XCadObject&) = delete;
    zel_XCadObject& operator=(const zel_XCadObject&) = delete;
    ~zel_XCadObject() noexcept(false) override;

    // Fills handle with the first entity handle of pHandles (";"-separated) as
    // wide text, empty when there is none, and returns it.
    zel_UcString& getHandle(zel_UcString& handle) const;
    // The stored origin itself, as it is: the CAD host is not asked for it.
    zel_Point& storedOrigin() { return pOrigin; }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_Point pOrigin;
    zel_TokenString pHandles;
    Link<zel_BinData> pGraphicData;
    o_4b pXOptions;
    BiLink<zel_CadDrawing> pDrawing;

private:
    friend class zel_CadDrawing;  // registers the inverse pair
};

template <>
PClass* PClassObject<zel_XCadObject>::Pointer();
