#pragma once
// zel_TreeView: the tree view of objects. What is here is its place in the
// class table, so that layouts can name it and dialogs can tell it apart.

#include "kit.h"

class zel_TreeView : public VView {
    V_CLASS(zel_TreeView)
public:
    zel_TreeView() = default;
};
