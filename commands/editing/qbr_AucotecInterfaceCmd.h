#pragma once
// qbr_AucotecInterfaceCmd: the exchange with the Aucotec interface behind
// the project tree window's import and export entries: mode 0 runs an
// import session, mode 1 an export session, any other mode nothing. The
// command finishes after its one step; what the session reports is its own.

#include "zel_Command.h"

class qbr_AucotecInterfaceCmd : public zel_Command {
public:
    // No direction: the step does nothing.
    qbr_AucotecInterfaceCmd() = default;
    explicit qbr_AucotecInterfaceCmd(int mode) : exchangeMode(mode) {}
    ~qbr_AucotecInterfaceCmd() override;

    // The session of the mode; always 1.
    int step() override;

    // 0 import, 1 export; -1 (no direction) until one is given.
    int exchangeMode = -1;
};
