#pragma once
// zel_XLayoutGraphic: a layout graphic: besides the object it shows (the inherited pGraphicObj) it has a
// viewport object, and a layout type.

#include "PBiLink.h"
#include "odb_types.h"
#include "zel_XObjectGraphic.h"

class zel_ObjectWithGraphic;

class zel_XLayoutGraphic : public zel_XObjectGraphic {
public:
    zel_XLayoutGraphic();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XLayoutGraphic(_V_ACT* act);
    zel_XLayoutGraphic(const zel_XLayoutGraphic&) = delete;
    zel_XLayoutGraphic& operator=(const zel_XLayoutGraphic&) = delete;
    ~zel_XLayoutGraphic() noexcept(false) override;

    // The viewport object (pViewportObj) and the layout type (m_lt) (zel_XCadParts_standins.cpp until the
    // CAD-side objects' own issue builds the class).
    zel_ObjectWithGraphic* viewportObject();
    int layoutType() const { return m_lt; }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    BiLink<zel_ObjectWithGraphic> pViewportObj;
    o_4b m_lt;

private:
    friend class zel_ObjectWithGraphic;  // registers the inverse pair
};

template <>
PClass* PClassObject<zel_XLayoutGraphic>::Pointer();
