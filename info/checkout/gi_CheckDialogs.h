#pragma once
// The check-out and check-in dialogs of projects as the work-copy entries of
// the network tree make them: through these makers, which tests replace by
// recording dialogs.

#include "gi_CheckIn.h"
#include "gi_CheckOut.h"

class VWindow;
class giu_CheckDialogs;

struct gi_CheckDialogs {
    using CheckOutMaker = gi_CheckOut* (*)(VWindow* parent);
    using CheckInMaker = gi_CheckIn* (*)(VWindow* parent);
    static CheckOutMaker checkOutMaker;
    static CheckInMaker checkInMaker;

    // The layer's own check dialogs as the popup commands and the table
    // view ask for them (giu_CheckDialogs::current() when nothing else is
    // installed): gi_CheckOut for check-out and copy, gi_CheckIn for
    // check-in (mode 0) and for the check-in that keeps the work copy
    // checked out (mode 1, also with a drawing handed in). The main view's
    // alternative dialogs are not part of the system: none.
    static giu_CheckDialogs& own();
};
