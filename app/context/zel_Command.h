#pragma once
// zel_Command: the base of every command, a resumable step machine. Its body
// is one operation, step, that looks at the step counter and does the part of
// the work belonging to that step; run calls it until it answers non-zero and
// passes that answer on (1 is a normal end; a few commands answer another
// value, e.g. 3 when the user gives up). The run adds 1 to the counter after
// every step, so a step that wants to jump sets the counter to the wanted
// step minus one (0 restarts at step 1).
//
// A command may hand the rest of its work to a child, which runs at once with
// the command as its parent and stays owned by it until the parent is
// destroyed, gets another child or is run again. While a command runs, the
// attached CAD application (when there is one) is told that a command is
// active. The base catches nothing: an exception leaving a step passes to the
// caller of run, after the CAD application has been told of the end.

#include "zel_Object.h"

class zel_CmdInterpreter;

class zel_Command : public zel_Object {
public:
    zel_Command() = default;
    explicit zel_Command(zel_CmdInterpreter* interpreter) : m_interpreter(interpreter) {}
    // A copy has no child and no parent and shares the source's interpreter;
    // the step counter is not copied (a run sets it before any step).
    zel_Command(const zel_Command& other);
    zel_Command& operator=(const zel_Command& other);
    // Deletes the child; a command that is a child clears its parent's child
    // pointer.
    ~zel_Command() override;

    // The command's body: 0 asks to be called again, any other value ends the
    // command and becomes the run's result. The base answers 0.
    virtual int step() { return 0; }
    virtual int run();
    // An empty operation that some commands call when the counter has passed
    // their last step, just before they answer 1.
    virtual void stepHook() {}
    // Takes the child over (a child set before is deleted first) and runs it
    // to its end with this command as its parent; its run result is the
    // answer (0 when the child is null and nothing ran).
    virtual int setChild(zel_Command* child);
    virtual void setParent(zel_Command* parent) { m_parent = parent; }

    zel_Command* child() const { return m_child; }
    zel_Command* parent() const { return m_parent; }
    zel_CmdInterpreter* interpreter() const { return m_interpreter; }
    int stepCount() const { return m_step; }

protected:
    // For the copy constructors of command classes that cannot be copied:
    // they build an empty command and call this with their class name, which
    // reports "<className> operator= not implemented".
    static void reportNotCopyable(const char* className);

    // The number of the step the next call of step performs.
    int m_step = 1;
    zel_Command* m_child = nullptr;
    zel_Command* m_parent = nullptr;
    zel_CmdInterpreter* m_interpreter = nullptr;
};
