#pragma once
// Stand-in for the numbering tool that a later issue builds (its dialog
// numbers or fills a column of the table it is given). It does nothing yet
// beyond keeping the table it was opened on, so that the table's numbering
// command can be followed.

#include "ITblInterface.h"
#include "kit.h"

class zel_NumberingToolStandIn {
public:
    explicit zel_NumberingToolStandIn(VWindow* owner) : m_owner(owner) {}
    // Stand-in: would load the tool's dialog over the table and run it.
    void setTable(ITblInterface* table, int objectCount);
    // Set by the dialog when it wants to be shown once more.
    bool showAgain() const { return m_showAgain; }
    void setShowAgain(bool on) { m_showAgain = on; }
    // Stand-in: would show the dialog at its placement and run it again.
    void runAgain() {}
    VWindow* owner() const { return m_owner; }

    // The table and object count the last tool was opened on (null before).
    static ITblInterface* lastTable();
    static int lastObjectCount();
    static void forgetLastTable();

private:
    VWindow* m_owner = nullptr;
    bool m_showAgain = false;
};
