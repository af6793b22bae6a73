#pragma once
// cmd_MergeGraphicEntries: gives target objects the graphic entries of one
// source object for the view type in use (that of the first of the
// application's graphic keys). The user picks the source in the object
// manager; each target's own plain entries of that view type (graphic type
// 0) are replaced by the source's, entries of other view types and special
// entries stay. Then the targets' graphics in the current drawing that are
// not texts take the entry of the first graphic key the target has one for
// and are redrawn.
//
// Targets of another type than the first one are asked about once: the
// same type only, all of them, or cancel. Nothing happens without a current
// drawing, without graphic keys, without targets or in a read-only session.
// A failure on one target or graphic is reported and the next one handled.

#include "vc_Collection.h"
#include "zel_Command.h"

class zel_PropertyObject;

class cmd_MergeGraphicEntries : public zel_Command {
public:
    cmd_MergeGraphicEntries() = default;
    cmd_MergeGraphicEntries(const cmd_MergeGraphicEntries&) = delete;
    cmd_MergeGraphicEntries& operator=(const cmd_MergeGraphicEntries&) = delete;

    // Appends every object of the collection to the targets, in order
    // (null elements are left out).
    void setObjects(const vc_Collection<zel_PropertyObject>& objects);
    const vc_Collection<zel_PropertyObject>& objects() const { return m_objects; }

    // The one step: always 1.
    int step() override;

private:
    // The type check: false when the user cancelled (or could not be
    // asked); else the targets the answer leaves.
    bool settleTypes();
    void copyEntries();

    vc_Collection<zel_PropertyObject> m_objects;
};
