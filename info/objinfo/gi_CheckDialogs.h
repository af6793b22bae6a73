#pragma once
// The check-out and check-in dialogs of projects as the work-copy entries of
// the network tree use them. STAND-IN: the dialogs themselves ("CheckOut",
// "CheckCopy", "CheckIn", "CheckInOut") are not part of the system yet; these
// classes do nothing yet but keep the calling course (see
// zel_DbNetworkInfo_standins_checkdialogs.cpp).

#include "vc_String.h"

class VWindow;
class zel_PersistentObject;

class gi_CheckOut {
public:
    explicit gi_CheckOut(VWindow* parent) : m_parent(parent) {}
    virtual ~gi_CheckOut() = default;
    // Check-out (copy false) or copy (copy true) of the object into a work
    // copy; false when the dialog did not run.
    virtual bool run(zel_PersistentObject* object, bool copy);
    // The name of the database that received the work copy; empty when none.
    const vc_String& targetDatabase() const { return m_target; }

protected:
    VWindow* m_parent = nullptr;
    vc_String m_target;
};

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
