#pragma once
// zel_DrawingAssCmd ("DrawingAssCmd"): opens the settings dialog of the
// drawing explorer that the CAD application registered; without one the
// dialog shows nothing.

#include "zel_Command.h"

class zel_DrawingAssCmd : public zel_Command {
public:
    zel_DrawingAssCmd() = default;
    explicit zel_DrawingAssCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    // Not copyable: an empty command, reported.
    zel_DrawingAssCmd(const zel_DrawingAssCmd& other);
    ~zel_DrawingAssCmd() override;

    int step() override;

    // The explorer settings dialog on the dialog parent, for the registered
    // explorer (shows nothing without one). Shared with the explorer command.
    static void showExplorerSettings();
};
