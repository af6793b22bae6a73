#pragma once
// zel_NonplacedCmd: the user chooses, among the current project's objects
// that no drawing shows yet, the objects to place in the drawing open in the
// CAD application; they become the command's graphic objects. Objects that
// own the current drawing are refused; for an object whose connection set
// could still be placed, the user may place the connection set instead.

#include "vc_Collection.h"
#include "zel_SelectObjectCmd.h"

class zel_PropertyObject;

// The not-placed dialog of another user-interface implementation, as the
// main view hands it out (newNonplacedDialog answers a pointer to this
// interface or null; the command releases it).
class zel_OutsideNonplacedDialog {
public:
    virtual ~zel_OutsideNonplacedDialog() = default;
    // Shows the objects below root; false when the user did not accept.
    virtual bool choose(zel_PropertyObject* root) = 0;
    // Appends the chosen objects.
    virtual void selectedObjects(vc_Collection<zel_PropertyObject>& objects) = 0;
};

// The default-graphic dialog of another user-interface implementation
// (newDefaultGraphicDialog; released with deleteDefaultGraphicDialog).
class zel_OutsideDefaultGraphicDialog {
public:
    virtual ~zel_OutsideDefaultGraphicDialog() = default;
    // Lets the user settle the default graphic entries of the objects.
    virtual void chooseDefaultEntries(vc_Collection<zel_PropertyObject>& objects) = 0;
};

class zel_NonplacedCmd : public zel_SelectObjectCmd {
public:
    zel_NonplacedCmd() = default;
    // The interpreter is not kept.
    explicit zel_NonplacedCmd(zel_CmdInterpreter* /*interpreter*/) {}
    // The dialog shows the objects below owner (null: the current project).
    explicit zel_NonplacedCmd(zel_PropertyObject* owner) : m_owner(owner) {}
    zel_NonplacedCmd(const zel_NonplacedCmd& other);
    ~zel_NonplacedCmd() noexcept override = default;

    int step() override;

    // Lets the user settle the default graphic entries of the chosen objects
    // (only with an attached CAD application).
    static void settleDefaultGraphicEntries(vc_Collection<zel_PropertyObject>& objects);

    // Not placed: an object with graphics, not marked as placed without a
    // graphic (option bit 8), that has a graphic entry but no object graphic
    // for at least one graphic key in use.
    // Whether one of the connection sets ("ZEL-CSET") the object is filed
    // below (along structure links) is not placed yet; false for null.
    static bool isInNonplacedCableSet(zel_PropertyObject* object);
    // Appends the not-placed objects of the object (a project: all its
    // objects; else its structure, then its composite sub-objects), walked
    // from the last to the first, without those of a not-placed connection
    // set and without repeats.
    static void collectNonplacedSubObjects(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& out);
    // The structures below the current project that hold a not-placed
    // object (one of a not-placed connection set does not count), then the
    // current project itself.
    static void collectStructuresWithNonplaced(vc_Collection<zel_PropertyObject>& out);
    // The objects to place: given, the command places them without asking.
    void setSelectedObjects(const vc_Collection<zel_PropertyObject>& objects);

    zel_PropertyObject* currentObject() const { return m_current; }

private:
    bool choose(vc_Collection<zel_PropertyObject>& chosen);
    void refuseDrawingOwners(vc_Collection<zel_PropertyObject>& chosen);
    zel_PropertyObject* placeableConnectionSet(zel_PropertyObject* object);

    zel_PropertyObject* m_owner = nullptr;
    zel_PropertyObject* m_current = nullptr;
    vc_Collection<zel_PropertyObject> m_selected;
};
