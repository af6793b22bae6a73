#pragma once
// qbr_CvcCmd: the catalogue version check of plant objects. It hands one
// object (with everything below it through structure and composite links)
// or a list of objects to the check utility, which keeps those that the
// project's check configuration covers, and shows them in a table dialog:
// the layer's own check table when the per-user value
// "INVOKE_OLD_TABLE_DIALOG" is "1", else the main view's outside table
// dialog (none, nothing shown). With nothing to check the user is told so;
// a check that cannot run (no project, no check configuration named, or
// none found) tells the user why in a box of the main view.

#include "owu_CvcUtil.h"
#include "vc_Collection.h"
#include "zel_Command.h"

class zel_PropertyObject;

class qbr_CvcCmd : public zel_Command {
public:
    explicit qbr_CvcCmd(zel_PropertyObject* object);
    explicit qbr_CvcCmd(const vc_Collection<zel_PropertyObject>& objects);
    ~qbr_CvcCmd() override;
    qbr_CvcCmd(const qbr_CvcCmd&) = delete;
    qbr_CvcCmd& operator=(const qbr_CvcCmd&) = delete;

    // Runs the check and shows the result; always 1.
    int step() override;

    owu_CvcUtil& util() { return m_util; }

private:
    // Why the check did not run, in a box of the main view (none: nothing).
    void tellWhyNotChecked();

    owu_CvcUtil m_util;
    zel_PropertyObject* m_object = nullptr;
    vc_Collection<zel_PropertyObject> m_objects;
};
