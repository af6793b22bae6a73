#pragma once
// ow_DbNetwork: an entry of the database network tree; its inherited type code
// says what it is ("VCS-DOM", "VCS-NODE", "VCS-DBGP", "VCS-DB").

#include "odb_types.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

class ow_DbNetwork : public zel_WorldObject {
public:
    // Status 0, not looked up below, standing for no object.
    ow_DbNetwork();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DbNetwork(_V_ACT* act);
    ow_DbNetwork(const ow_DbNetwork&) = delete;
    ow_DbNetwork& operator=(const ow_DbNetwork&) = delete;
    ~ow_DbNetwork() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Set by the background check of the hosts: 0, 1 or 2.
    o_4b pStatus;
    // 1 once the entries below this one were looked up.
    o_4b pSearched;
    // LOID text of the stored object the entry stands for.
    zel_String pLoid;
};

template <>
PClass* PClassObject<ow_DbNetwork>::Pointer();
