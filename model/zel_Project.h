#pragma once
// zel_Project: the root of a plant project in one database, with its folder, the type masters that hold its
// objects by type, its check-out manager, its add-on data records, its number and its state.

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

class ow_CheckPrjManager;
class ow_TypeMaster;
class zel_AddOnData;

class zel_Project : public zel_WorldObject {
public:
    zel_Project();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_Project(_V_ACT* act);
    zel_Project(const zel_Project&) = delete;
    zel_Project& operator=(const zel_Project&) = delete;
    ~zel_Project() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    char pFixed;
    char pInDB;
    zel_String pWholePath;
    zel_UcString pUcWholePath;
    BiLinkVstr<ow_TypeMaster> pTypeMasters;
    BiLink<ow_CheckPrjManager> pCheckPrjMgr;
    LinkVstr<zel_AddOnData> pAddOnDatas;
    o_4b pProjectNumber;
    char pAutoNumber;
    zel_String pProjectState;

private:
    static const int s_pairTypeMasters;
    static const int s_pairCheckPrjMgr;
};

template <>
PClass* PClassObject<zel_Project>::Pointer();
