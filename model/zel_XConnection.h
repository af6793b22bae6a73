#pragma once
// zel_XConnection: a connection line between two symbols, with its course and the handles of the symbols at
// its ends.

#include "zel_PolyLine.h"
#include "zel_String.h"
#include "zel_XObjectGraphic.h"

class zel_XConnection : public zel_XObjectGraphic {
public:
    zel_XConnection();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XConnection(_V_ACT* act);
    zel_XConnection(const zel_XConnection&) = delete;
    zel_XConnection& operator=(const zel_XConnection&) = delete;
    ~zel_XConnection() noexcept(false) override;

    // The integer value of "FLOWDEF" of the line's owner; 0 without owner or property
    // (zel_XCadParts_standins.cpp until the schematic graphics' issue builds the class).
    int getFlowDefinition();
    // The course of the line.
    const zel_PolyLine& getPolyline() const { return pPolyline; }

    // The course of the line.
    const zel_PolyLine& polyline() const { return pPolyline; }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_PolyLine pPolyline;
    zel_String pStartSymbolHndl;
    zel_String pEndSymbolHndl;
};

template <>
PClass* PClassObject<zel_XConnection>::Pointer();
