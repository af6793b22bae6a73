#pragma once
// zel_ExplorerCmd ("ExplorerCmd"): reads the arguments of the CAD command
// (a text, a point, an entity, a list of points and a second text), hands
// them to the drawing explorer that the CAD application registered, and
// passes the explorer's answer back to the CAD application. When the
// explorer asks for its settings (result 99) the settings dialog is shown
// and the arguments are read and explored again from the first. An argument
// reading that answers 0 ends the command quietly; without a registered
// explorer the command ends at once.

#include "vc_Collection.h"
#include "zel_Command.h"

class zel_Point;

class zel_ExplorerCmd : public zel_Command {
public:
    // The explorer's result codes the command acts on.
    static constexpr int kSetValue = -6;
    static constexpr int kInsertByLoid = -3;
    static constexpr int kOpenBatch = -2;
    static constexpr int kSetPoint = 1;
    static constexpr int kShowSettings = 99;

    zel_ExplorerCmd() = default;
    explicit zel_ExplorerCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    // Deletes the points of rounds that asked for the settings.
    ~zel_ExplorerCmd() override;

    int step() override;

private:
    int explore();

    // The points of a round that asked for the settings: the explorer may
    // still look at them while its dialog runs, so they live as long as the
    // command.
    vc_Collection<zel_Point> m_keptPoints;
};
