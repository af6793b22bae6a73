#pragma once
// zel_Generate3DCmd ("Generate3DCmd"): gives every plant object of the CAD
// application's selection that has no 3D graphic yet its 3D graphic, placed
// at the origin, unscaled and unrotated. The key is the first key of the
// shared graphic keys (the default key without any) made 3D. Without a CAD
// application the command reports why and ends without a change.

#include "zel_Command.h"

class zel_Generate3DCmd : public zel_Command {
public:
    zel_Generate3DCmd() = default;
    explicit zel_Generate3DCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    // Not copyable: an empty command, reported.
    zel_Generate3DCmd(const zel_Generate3DCmd& other);
    ~zel_Generate3DCmd() override;

    int step() override;
};
