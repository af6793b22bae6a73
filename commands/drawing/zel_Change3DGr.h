#pragma once
// zel_Change3DGr ("Switch3DGr"): turns the command layer's 3D-generation
// switch over and says so on the CAD application's message line. Without
// a CAD application the switch stays as it is and the command reports why.

#include "zel_Command.h"

class zel_Change3DGr : public zel_Command {
public:
    zel_Change3DGr() = default;
    explicit zel_Change3DGr(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    zel_Change3DGr(const zel_Change3DGr& other) : zel_Command(other) {}
    ~zel_Change3DGr() override;

    int step() override;
};
