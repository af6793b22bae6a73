#pragma once
// zel_ObjectDataCmd ("ObjectDataCmd"): opens the object editor for the plant
// object named by the CAD command's first argument: an entity picked in the
// drawing, else a LOID text. A LOID of an object that is not a plant object
// with graphics, or of no object, opens nothing.

#include "zel_Command.h"

class zel_ObjectDataCmd : public zel_Command {
public:
    zel_ObjectDataCmd() = default;
    explicit zel_ObjectDataCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    // Not copyable: an empty command, reported.
    zel_ObjectDataCmd(const zel_ObjectDataCmd& other);
    ~zel_ObjectDataCmd() override;

    // One step; always finishes.
    int step() override;
};
