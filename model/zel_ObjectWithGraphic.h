#pragma once
// zel_ObjectWithGraphic: a property object that has graphics, with the graphic entries it shares with other
// objects, its connection points, its graphics in drawings and the layout graphics whose viewport object it
// is. The base of the plant objects and documents.

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class ow_GraphicEntry;
class zel_ConnectionPoint;
class zel_XLayoutGraphic;
class zel_XObjectGraphic;

class zel_ObjectWithGraphic : public zel_PropertyObject {
public:
    zel_ObjectWithGraphic();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ObjectWithGraphic(_V_ACT* act);
    zel_ObjectWithGraphic(const zel_ObjectWithGraphic&) = delete;
    zel_ObjectWithGraphic& operator=(const zel_ObjectWithGraphic&) = delete;
    ~zel_ObjectWithGraphic() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_GraphicEntry> pGraphicEntry;
    o_4b pCreationDateTime;
    o_4b pUpdateDateTime;
    o_4b pWOptions;
    BiLinkVstr<zel_ConnectionPoint> pConnectionPoints;
    BiLinkVstr<zel_XObjectGraphic> pObjGraphics;
    BiLinkVstr<zel_XLayoutGraphic> pLayoutGraphics;

private:
    static const int s_pairObjGraphics;
    static const int s_pairConnectionPoints;
    static const int s_pairLayoutGraphics;
};

template <>
PClass* PClassObject<zel_ObjectWithGraphic>::Pointer();
