#pragma once
// ow_DbVersion: the data version of a database, one record per database.

#include "odb_types.h"
#include "zel_PropertyObject.h"

class ow_DbVersion : public zel_PropertyObject {
public:
    // Data version 0.0; the data demand at least version 9.001.
    ow_DbVersion();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DbVersion(_V_ACT* act);
    ow_DbVersion(const ow_DbVersion&) = delete;
    ow_DbVersion& operator=(const ow_DbVersion&) = delete;
    ~ow_DbVersion() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Version of the database's data.
    o_double m_currentVersion;
    // The version the data demand at least.
    o_double m_needMinVersion;
};

template <>
PClass* PClassObject<ow_DbVersion>::Pointer();
