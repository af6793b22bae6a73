#pragma once
// The commands around the current project:
//
// zel_SelectProjectCmd makes a project current. A drawing open with a
// project gives that project; otherwise the user chooses project databases
// until a project is open or declines to go on (the run then answers 3).
// With a drawing open, the chosen project is only handed to the CAD
// application (drawing variable, start-up file, document check-out) and
// the previous state comes back; without one, a new drawing object becomes
// current under the chosen project.
//
// zel_ProjectTreeCmd shows the current project's tree in a modal tree
// dialog, choosing a project first when none is open.
//
// zel_OpenTreeCmd opens the project tree window that stays registered with
// the command system, or hands the request to the outside tree dialog.

#include "zel_Command.h"

class zel_PropertyObject;
class zel_TreeView;

class zel_SelectProjectCmd : public zel_Command {
public:
    zel_SelectProjectCmd() = default;
    explicit zel_SelectProjectCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    zel_SelectProjectCmd(const zel_SelectProjectCmd& other);
    ~zel_SelectProjectCmd() noexcept override = default;

    // 1, or 3 when the user gave up choosing a project.
    int step() override;

private:
    void handOverDrawing();
};

class zel_ProjectTreeCmd : public zel_Command {
public:
    zel_ProjectTreeCmd() = default;
    explicit zel_ProjectTreeCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    zel_ProjectTreeCmd(const zel_ProjectTreeCmd& other) : zel_Command(other) {}
    ~zel_ProjectTreeCmd() noexcept override = default;

    int step() override;
};

class zel_OpenTreeCmd : public zel_Command {
public:
    zel_OpenTreeCmd() = default;
    explicit zel_OpenTreeCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    zel_OpenTreeCmd(const zel_OpenTreeCmd& other) : zel_Command(other) {}
    ~zel_OpenTreeCmd() noexcept override = default;

    int step() override;
};

// The outside tree dialog that the main view hands out
// (zel_InfoManager::newTreeDialog answers a pointer to this interface or
// null); the command system keeps it for the rest of the process.
class zel_OutsideTreeDialog {
public:
    virtual ~zel_OutsideTreeDialog() = default;
    // Shows the tree of root.
    virtual void showTree(zel_PropertyObject* root, int mode, const wchar_t* text) = 0;
    // The dialog's tree, null when it has none of the system's.
    virtual zel_TreeView* treeView() = 0;
    // Shows the object in the dialog's own way (a dialog without a tree).
    virtual void showObject(zel_PropertyObject* object) = 0;
};
