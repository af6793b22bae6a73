#pragma once
// The check-out and check-in dialogs of projects as the work-copy entries of
// the network tree make them: through these makers, which tests replace by
// recording dialogs.

#include "gi_CheckIn.h"
#include "gi_CheckOut.h"

#include <memory>

class VWindow;
class giu_CheckInOutDialog;

struct gi_CheckDialogs {
    using CheckOutMaker = gi_CheckOut* (*)(VWindow* parent);
    using CheckInMaker = gi_CheckIn* (*)(VWindow* parent);
    static CheckOutMaker checkOutMaker;
    static CheckInMaker checkInMaker;

    // The layer's own check-in dialog as the popup commands and the table
    // view run it (giu_CheckDialogs::layerDialogs): gi_CheckIn for check-in
    // (mode 0) and for the check-in that keeps the work copy checked out
    // (mode 1, also with a drawing handed in).
    static std::unique_ptr<giu_CheckInOutDialog> newCheckInDialog(VWindow* owner);
};
