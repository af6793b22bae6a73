#pragma once
// zel_XPropertyText: a text in a drawing that shows a property value of an object graphic, with the name of
// the property and the graphic.

#include "PBiLink.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XCadObject.h"

class zel_XObjectGraphic;

class zel_XPropertyText : public zel_XCadObject {
public:
    zel_XPropertyText();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XPropertyText(_V_ACT* act);
    zel_XPropertyText(const zel_XPropertyText&) = delete;
    zel_XPropertyText& operator=(const zel_XPropertyText&) = delete;
    ~zel_XPropertyText() noexcept(false) override;

    // Databases written before the wide texts: each empty wide text takes its
    // narrow one, which is emptied. False when the object may not change.
    bool convertToWide();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pPropertyName;
    zel_UcString pUcPropertyName;
    BiLink<zel_XObjectGraphic> pObjGra;

private:
    friend class zel_XObjectGraphic;  // registers the inverse pair
};

template <>
PClass* PClassObject<zel_XPropertyText>::Pointer();
