#pragma once
// zel_Command: the base of the commands that do their work in steps. run
// sets the step counter to 1 and calls step until it answers non-zero; the
// last answer is run's result. A command may own a child command (deleted
// when a new one is set, or with the command).
//
// The definition-file readers are commands of this kind; the command layer
// builds its own commands on the same contract.

class zel_Command {
public:
    zel_Command() = default;
    virtual ~zel_Command();
    zel_Command(const zel_Command&) = delete;
    zel_Command& operator=(const zel_Command&) = delete;

    // 0 asks for the next step; any other answer ends the command.
    virtual int step() = 0;
    virtual int run();
    // Called by nothing here; a command may use it as it likes.
    virtual void hook() {}
    // Takes the child over (a child set before is deleted).
    virtual void setChild(zel_Command* child);
    virtual void setParent(zel_Command* parent) { m_parent = parent; }

    int stepCount() const { return m_step; }

protected:
    int m_step = 0;
    zel_Command* m_child = nullptr;
    zel_Command* m_parent = nullptr;
};
