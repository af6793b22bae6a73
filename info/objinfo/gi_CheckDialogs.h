#pragma once
// The check-out and check-in dialogs of projects as the work-copy entries of
// the network tree use them. The check-out dialog is gi_CheckOut. STAND-IN:
// the check-in dialog ("CheckIn", "CheckInOut") is not part of the system
// yet; its class does nothing yet but keeps the calling course (see
// zel_DbNetworkInfo_standins_checkdialogs.cpp).

#include "gi_CheckOut.h"
#include "vc_String.h"

class VWindow;
class zel_PersistentObject;

class gi_CheckIn {
public:
    explicit gi_CheckIn(VWindow* parent) : m_parent(parent) {}
    virtual ~gi_CheckIn() = default;
    // Check-in (mode 0) or synchronisation (mode 1) of the object; the object
    // of interest (may be null) is the one the user started from. False when
    // the dialog did not run.
    virtual bool run(zel_PersistentObject* object, int mode, zel_PersistentObject* ofInterest);

protected:
    VWindow* m_parent = nullptr;
};

// The dialogs the work-copy entries make; tests install their own.
struct gi_CheckDialogs {
    using CheckOutMaker = gi_CheckOut* (*)(VWindow* parent);
    using CheckInMaker = gi_CheckIn* (*)(VWindow* parent);
    static CheckOutMaker checkOutMaker;
    static CheckInMaker checkInMaker;
};
