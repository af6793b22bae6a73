#pragma once
// The check-out and check-in dialogs of projects as the work-copy entries of
// the network tree make them: through these makers, which tests replace by
// recording dialogs.

#include "gi_CheckIn.h"
#include "gi_CheckOut.h"

class VWindow;

struct gi_CheckDialogs {
    using CheckOutMaker = gi_CheckOut* (*)(VWindow* parent);
    using CheckInMaker = gi_CheckIn* (*)(VWindow* parent);
    static CheckOutMaker checkOutMaker;
    static CheckInMaker checkInMaker;
};
