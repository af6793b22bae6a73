#pragma once
// ow_TypeMaster: one per project and object type (the inherited pType): the
// world objects of that type in that project.

#include "PBiLink.h"
#include "zel_PropertyObject.h"

class zel_Project;
class zel_WorldObject;

class ow_TypeMaster : public zel_PropertyObject {
public:
    // Linked to no project and no object.
    ow_TypeMaster();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_TypeMaster(_V_ACT* act);
    ow_TypeMaster(const ow_TypeMaster&) = delete;
    ow_TypeMaster& operator=(const ow_TypeMaster&) = delete;
    ~ow_TypeMaster() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Inverse zel_Project::pTypeMasters.
    BiLink<zel_Project> pProject;
    // Inverse zel_WorldObject::pTypeMaster.
    BiLinkVstr<zel_WorldObject> pWorldObjects;

private:
    friend class zel_Project;  // registers an inverse pair
    static const int s_pairWorldObjects;
};

template <>
PClass* PClassObject<ow_TypeMaster>::Pointer();
