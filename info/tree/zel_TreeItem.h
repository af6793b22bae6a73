#pragma once
// zel_TreeItem: what a tree control (zel_TreeControl) remembers of one node
// it shows: the persistent object of the node (not owned) and the node's
// handle, with the two marks of the deferred work: the node's text and
// marks are to be made again before it is next painted, and its children
// have not been read yet.
//
// An item is born stale and with its children pending; its control owns
// it and deletes it with the node.

#include "kit.h"
#include "ui_Tree.h"

class zel_PropertyObject;

// The handle of a node of a tree control; 0 is none (as a parent: the top level).
using zel_TreeHandle = ui::TreeNode;

class zel_TreeItem : public VObject {
public:
    explicit zel_TreeItem(zel_PropertyObject* shown) : object(shown) {}
    ~zel_TreeItem() override = default;

    zel_PropertyObject* object = nullptr;  // not owned
    zel_TreeHandle handle = 0;             // set once the node is inserted
    bool textStale = true;                 // text, state and bold mark to be made before the next paint
    bool childrenPending = true;           // children not read yet: read on the first expansion
};
