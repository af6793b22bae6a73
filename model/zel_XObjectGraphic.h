#pragma once
// zel_XObjectGraphic: the graphic of a plant object in a drawing, with its graphic entry, its property texts,
// its connection markers and the object it shows.

#include "PBiLink.h"
#include "PLink.h"
#include "zel_XCadObject.h"

class ow_GraphicEntry;
class zel_ObjectWithGraphic;
class zel_XConnectionMarker;
class zel_XPropertyText;

class zel_XObjectGraphic : public zel_XCadObject {
public:
    zel_XObjectGraphic();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XObjectGraphic(_V_ACT* act);
    zel_XObjectGraphic(const zel_XObjectGraphic&) = delete;
    zel_XObjectGraphic& operator=(const zel_XObjectGraphic&) = delete;
    ~zel_XObjectGraphic() noexcept(false) override;

    // The plant object the graphic shows (pGraphicObj), or null; a link that
    // cannot be read is reported as an access failure and gives null.
    virtual zel_ObjectWithGraphic* graphicObject();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    Link<ow_GraphicEntry> pGraEntry;
    BiLinkVstr<zel_XPropertyText> pPropertyTexts;
    BiLinkVstr<zel_XConnectionMarker> pConnectionMarker;
    BiLink<zel_ObjectWithGraphic> pGraphicObj;

private:
    friend class zel_ObjectWithGraphic;  // registers the inverse pair
    static const int s_pairConnectionMarker;
    static const int s_pairPropertyTexts;
};

template <>
PClass* PClassObject<zel_XObjectGraphic>::Pointer();
