#pragma once
// cmd_DataFromTo: hands the values of one object to another (the popup's
// data commands "data to" and "data from").
//
// The target takes over the source's writable values. The question about
// composite components that both objects may have (delete the target's and
// copy the source's through the clipboard) is not asked: the clipboard
// manager has no copy of objects below another object yet, so the target's
// components always stay as they are.

class zel_PropertyObject;

class cmd_DataFromTo {
public:
    // True when the target took the values over; false for a null object or
    // the object itself.
    bool takeData(zel_PropertyObject* source, zel_PropertyObject* target);
};
