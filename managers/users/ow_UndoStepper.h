#pragma once
// Steps back through the session's savepoints: each recorded step sets a
// savepoint, each undo step rolls the session back to the last one. It counts
// the steps that can still be undone, can keep only the last step, can be
// suspended, and can group steps so that a group is undone at once. Nothing
// is undone while the environment's multi-user mode is 2 (changes there take
// update locks that a rollback would leave behind).
//
// This is not the undo manager of the change notices, which replays
// recorded command actions. One instance per process (instance()), used on
// the thread that changes the database.

class ow_UndoStepper {
public:
    ow_UndoStepper() { reset(); }

    static ow_UndoStepper& instance();

    void reset();
    // Mode 1 keeps only the last step; any other mode counts every step.
    // Mode 0 also resets; mode 1 resets and keeps one step if there was any.
    void setMode(int mode);
    void suspend() { m_suspended = true; }
    void resume() { m_suspended = false; }

    void recordStep();
    void undoStep();
    // Undoes count steps; answers count.
    int undoSteps(int count);

    void openGroup();
    // Undoes the open group's steps until none is left or a step changes
    // nothing, then closes the group.
    void undoGroup();

    int mode() const { return m_mode; }
    bool isSuspended() const { return m_suspended; }
    int steps() const { return m_steps; }
    bool isGroupOpen() const { return m_groupOpen; }
    int groupSteps() const { return m_groupSteps; }

private:
    int m_mode;
    bool m_suspended;
    int m_steps;
    bool m_groupOpen;
    int m_groupSteps;
};
