#pragma once
// zel_WorldObject: the plant object, with its calculation and read-only properties, its catalogue article,
// the structure objects it belongs to and the objects that belong to it, its type master, and its composite
// sub-objects with the one composite major object.

#include "PBiLink.h"
#include "PLink.h"
#include "zel_ObjectWithGraphic.h"

class ow_Article;
class ow_Property;
class ow_TypeMaster;

class zel_WorldObject : public zel_ObjectWithGraphic {
public:
    zel_WorldObject();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_WorldObject(_V_ACT* act);
    zel_WorldObject(const zel_WorldObject&) = delete;
    zel_WorldObject& operator=(const zel_WorldObject&) = delete;
    ~zel_WorldObject() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_Property> pCalculationProperties;
    LinkVstr<ow_Property> pReadOnlyProperties;
    Link<ow_Article> pArticle;
    BiLinkVstr<zel_WorldObject> pStructureObjects;
    BiLinkVstr<zel_WorldObject> pWorldObjects;
    BiLink<ow_TypeMaster> pTypeMaster;
    BiLinkVstr<zel_WorldObject> pCompositeSubObjects;
    BiLink<zel_WorldObject> pCompositeMajorObjects;

private:
    friend class ow_TypeMaster;  // registers the inverse pair
    static const int s_pairCompositeSubObjects;
    static const int s_pairStructureObjects;
};

template <>
PClass* PClassObject<zel_WorldObject>::Pointer();
