#pragma once
// zel_CadDrawing: a CAD drawing, a document with its graphic keys, its identity and names, its current unit
// factor and scale, and the CAD-side objects that lie in it.

#include "PBiLink.h"
#include "PLink.h"
#include "ow_Document.h"
#include "zel_Float.h"
#include "zel_String.h"

class zel_GraphicKey;
class zel_XCadObject;
template <class T>
class vc_Collection;

class zel_CadDrawing : public ow_Document {
public:
    zel_CadDrawing();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_CadDrawing(_V_ACT* act);
    zel_CadDrawing(const zel_CadDrawing&) = delete;
    zel_CadDrawing& operator=(const zel_CadDrawing&) = delete;
    ~zel_CadDrawing() noexcept(false) override;

    // Appends the drawing's CAD-side objects to objects, the last entry of
    // pXCadObjects first, after making room for all of them. An entry that
    // cannot be read is reported ("WARNING_INVALID_LINK_IN_CADDRAWING") and
    // skipped.
    void getXCadObjects(vc_Collection<zel_XCadObject>& objects);
    // Makes a CAD-side object one of this drawing's (taking it out of its
    // former drawing), or takes it out; nothing when either side may not
    // change. Link kind 8 is reported.
    void addXCadObject(zel_XCadObject* object);
    void removeXCadObject(zel_XCadObject* object);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_GraphicKey> pGraKeys;
    zel_String pLOID;
    zel_String pDbName;
    zel_String pWholeName;
    zel_Float pCurrentUnitFactor;
    zel_Float pCurrentScale;
    BiLinkVstr<zel_XCadObject> pXCadObjects;

private:
    static const int s_pairXCadObjects;
};

template <>
PClass* PClassObject<zel_CadDrawing>::Pointer();
