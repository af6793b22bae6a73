#pragma once
// Stand-ins for the dialogs the plant-object commands open that the system
// does not have yet: the typical selection of the graphic management dialogs.
// It does nothing yet (chooses nothing, changes nothing); the commands
// that call them are complete around them.

class VWindow;
class zel_PropertyObject;
class zel_WorldObject;

// The typical selection dialog: lists the typicals (default objects of type
// "ZEL-TYPI") and answers the one the user chose. Stand-in: chooses none.
class zel_MeasTypicalAdd {
public:
    explicit zel_MeasTypicalAdd(VWindow* parent) : m_parent(parent) {}
    // The chosen typical, or null when none was chosen.
    zel_WorldObject* chooseTypical(zel_PropertyObject* object);

private:
    VWindow* m_parent;
};
