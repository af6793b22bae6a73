#pragma once
// zel_MergeInfo: the merge dialog ("MergeDialog") in which the user merges
// objects into a target object.
//
// Stand-in: the dialog is built with the graphic management dialogs; until
// then runMerge does nothing, so the menu entries and the tree dialog's
// merge that lead here change nothing.

#include "vc_Collection.h"

class VObject;
class zel_PropertyObject;

class zel_MergeInfo {
public:
    explicit zel_MergeInfo(VObject* parent) : m_parent(parent) {}
    // Merges the objects into the target (stand-in: does nothing yet).
    void runMerge(zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& objects);
    VObject* parent() const { return m_parent; }

private:
    VObject* m_parent;
};
