#pragma once
// zel_LittleCmdsCmd: small one-step operations the attached CAD application
// asks for, chosen by the mode given at construction:
//   1  insert a default object, named by the host's first command argument
//      (or asked for), into the drawing;
//   2  pass the request on to the outside user-interface implementation;
//   4  attach the objects named by LOIDs in the host's command arguments to
//      a target object as composite sub-objects.
// Every other mode does nothing. Before every mode but 2 a project must be
// open: the project selection runs through the interpreter when none is.
//
// Mode 4's third argument can switch the assignment rule off. The rule is
// what keeps the plant model consistent, so the switch is honoured only for
// a user with the administrator right; for every other user the rule stays
// on whatever the host passes.

#include "zel_SelectObjectCmd.h"

class zel_LittleCmdsCmd : public zel_SelectObjectCmd {
public:
    zel_LittleCmdsCmd() = default;
    explicit zel_LittleCmdsCmd(int mode) : m_mode(mode) {}
    zel_LittleCmdsCmd(const zel_LittleCmdsCmd&) = delete;
    zel_LittleCmdsCmd& operator=(const zel_LittleCmdsCmd&) = delete;
    ~zel_LittleCmdsCmd() override = default;

    // The one step, whatever the counter: the project check, then the
    // mode's routine. Always 1.
    int step() override;

    int mode() const { return m_mode; }

    // The routines of the modes.
    int insertDefaultObject();
    int forwardToOutside();
    int attachObjectsByLoid();

private:
    int m_mode = 0;
};
