#pragma once
// zel_AssignAllCmd: assigns objects, each with its composite sub objects,
// under one or more new parents. What the caller does not give is asked for:
// picked in the attached CAD host or chosen from a list of the current
// project's objects. The object manager's rules decide every assignment and
// its link kind. The command behind CmdSystem::assignAll.
//
// Steps: 1 ask how the objects are chosen, 2 choose them, 3 ask how the
// parents are chosen, 4 choose them, 5 assign.

#include "vc_Collection.h"
#include "zel_Command.h"

class zel_PropertyObject;

class zel_AssignAllCmd : public zel_Command {
public:
    zel_AssignAllCmd() = default;
    // A given parent or object (either may be null) is not asked for.
    zel_AssignAllCmd(zel_PropertyObject* parent, zel_PropertyObject* object, bool reportFailures);
    // The CAD host's command line: arguments 1 and 2 are the logical ids of
    // the object and of the new parent.
    explicit zel_AssignAllCmd(zel_CmdInterpreter* interpreter);
    ~zel_AssignAllCmd() override = default;

    int step() override;
    // 1 when a list is empty; else 0 after the assignments.
    virtual int assign();

    const vc_Collection<zel_PropertyObject>& objects() const { return m_objects; }
    const vc_Collection<zel_PropertyObject>& parents() const { return m_parents; }
    // The user's last answer asked for a list, shared by all assign-all commands.
    static bool& listOption();

private:
    // Fills list from a table of the candidates or from the host's selection;
    // false when it stays empty.
    bool choose(vc_Collection<zel_PropertyObject>& list, bool forParents);
    // Sets the list option from the host's answer; false on cancel.
    static bool ask(const wchar_t* key);
    static void assignOne(zel_PropertyObject* parent, zel_PropertyObject* object);

    vc_Collection<zel_PropertyObject> m_objects;
    vc_Collection<zel_PropertyObject> m_parents;
    int m_given = 0;  // 0x1 objects given, 0x2 parents given
    bool m_reportFailures = false;
};
