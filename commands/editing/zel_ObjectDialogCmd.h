#pragma once
// zel_ObjectDialogCmd ("ObjectDialogCmd"): the user picks one entity in the
// attached CAD application's drawing, and the plant object behind it opens
// in the main view's object editor. Without a CAD application the command
// ends at its first step and does nothing.

#include "zel_Command.h"

#include "vc_Collection.h"

class zel_PropertyObject;

class zel_ObjectDialogCmd : public zel_Command {
public:
    explicit zel_ObjectDialogCmd(zel_CmdInterpreter* interpreter);
    zel_ObjectDialogCmd();
    // Not meant to be copied: reports "zel_ObjectDialogCmd operator= not
    // implemented" and starts with no picked objects.
    zel_ObjectDialogCmd(const zel_ObjectDialogCmd& other);
    zel_ObjectDialogCmd& operator=(const zel_ObjectDialogCmd&) = delete;
    ~zel_ObjectDialogCmd() override;

    // 1: the pick; 2: the picked plant objects; 3: the editor on the first.
    int step() override;

    // The plant objects of the pick (not owned).
    const vc_Collection<zel_PropertyObject>& objects() const { return m_objects; }

private:
    vc_Collection<zel_PropertyObject> m_objects;
};
