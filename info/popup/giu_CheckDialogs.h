#pragma once
// The check-in and check-out dialogs as the popup commands and the table
// view run them: the layer's own check-out and check-in dialogs
// (layerDialogs).

#include <memory>

class VWindow;
class zel_PropertyObject;

class giu_CheckInOutDialog {
public:
    virtual ~giu_CheckInOutDialog() = default;
    // Check-out of the object; drawing: the object is a drawing; copy: a
    // copy is made instead of a check-out.
    virtual void checkOut(zel_PropertyObject* object, bool drawing, bool copy) = 0;
    // Check-in of the object: mode 0 checks in, 1 synchronises; with a
    // drawing the run is limited to it.
    virtual void checkIn(zel_PropertyObject* object, int mode, zel_PropertyObject* drawing) = 0;
};

class giu_CheckDialogs {
public:
    virtual ~giu_CheckDialogs() = default;
    // The layer's own check-out (checkOut true) or check-in dialog with its
    // owner window.
    virtual std::unique_ptr<giu_CheckInOutDialog> newOwnDialog(VWindow* owner, bool checkOut) = 0;

    // The layer's own dialogs (info/checkout): gi_CheckOut and gi_CheckIn,
    // made through gi_CheckDialogs' makers.
    static giu_CheckDialogs& layerDialogs();
};
