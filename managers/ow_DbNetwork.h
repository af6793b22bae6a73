#pragma once
// ow_DbNetwork: an entry of the database network tree; its inherited type code
// says what it is ("VCS-DOM", "VCS-NODE", "VCS-DBGP", "VCS-DB").

#include "odb_types.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

template <class T>
class vc_SSPCollection;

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

    // --- stand-ins until the database network is built (ow_DbNetwork_standins.cpp) ---
    // The "VCS-DB" entry of the system database that stands for the database
    // holding the object; null when there is none.
    static ow_DbNetwork* databaseEntryOf(const zel_PersistentObject* object);
    // Brings the entry in line with its object (name and LOID; without an
    // object, the one its LOID names); does nothing when the entry is in
    // done; false when the entry's database is not connected.
    bool updateFromObject(vc_SSPCollection<zel_PersistentObject>& done, zel_PropertyObject* object, int mode);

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
