#pragma once
// zel_ObjectViewer: the object viewer of the main view's other
// implementation (zel_InfoManager::newObjectViewer), in which the user sees
// and changes the standards of a project or drawing. The system has none of
// its own; the graphic key defaults dialog uses one when the main view
// offers it.

#include <string>

class zel_PropertyObject;

class zel_ObjectViewer {
public:
    virtual ~zel_ObjectViewer() = default;
    // Shows the object (a project or a drawing) and lets the user work on it.
    virtual void showObject(zel_PropertyObject* object) = 0;
    // The standards as the user left them: norm numbers separated by ":".
    virtual std::wstring standards() = 0;
};
