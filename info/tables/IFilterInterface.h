#pragma once
// IFilterInterface: what the auto-filter dialog knows of a column filter
// button: the entries of its drop-down list.

class VWindow;

class IFilterInterface {
public:
    virtual ~IFilterInterface() = default;

    // Appends every entry of the button's drop-down list to the list box or
    // combo box; nothing when either is missing.
    virtual void fillListBox(VWindow* listBox) = 0;
};
