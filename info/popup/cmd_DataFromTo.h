#pragma once
// cmd_DataFromTo: hands the data of one object to another (the data-from-to
// mode of the table and tree views, the popup's data commands "data to" and
// "data from"): the target takes over the source's writable values and,
// when both have composite components, the user may have the target's
// components replaced by copies of the source's.
//
// The question ("YESNOCANCEL_DATATOFROM_COMPONENTS_DETECTED") comes from the
// main view: answer 3 cancels, 2 keeps the components, any other answer
// replaces them. The copies are pasted first and the old components are
// deleted only when the paste succeeded, so a failed paste loses nothing:
// the target then keeps its components and its values, and the answer is 0.
// Without a main view, or without a clipboard manager for the replacement,
// the components stay and only the values are taken over.

class zel_PropertyObject;

class cmd_DataFromTo {
public:
    cmd_DataFromTo() = default;
    virtual ~cmd_DataFromTo();

    // 1 when the target took the source's values over; 0 when it did not,
    // when the user cancelled or when the replacement of the components
    // failed (nothing changed then).
    int transfer(zel_PropertyObject* source, zel_PropertyObject* target);

    // The prompt of a pick that a tree or table entry began (data from: the
    // object whose data the picked one takes over; data to: the objects
    // that take the picked one's data): a box of the main view saying what
    // to click next and that Esc ends. Nothing without a main view.
    static void tellPick(bool from);
};
