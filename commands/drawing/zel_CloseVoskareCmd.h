#pragma once
// zel_CloseVoskareCmd: takes down the working state of the session before
// the process ends, in a fixed order: the call-stack symbols and the
// centre-line controller first; then, while a database session is open, the
// CAD host is told, the cached rule tables, the error manager's
// registration, the project tree window, the selection manager's entries,
// the shared graphic keys and the main view's information system go, and
// with a full close also the undo manager and the tree definitions; last
// the current project and drawing are cleared and the session is closed.
// All of it is done in the first step, whose answer is 1. Run again after
// the session was closed, it only does the first part.

#include "zel_Command.h"

class zel_CloseVoskareCmd : public zel_Command {
public:
    // The full close, for the end of the application.
    zel_CloseVoskareCmd() = default;
    explicit zel_CloseVoskareCmd(bool fullClose) : m_fullClose(fullClose) {}
    zel_CloseVoskareCmd(const zel_CloseVoskareCmd&) = delete;
    zel_CloseVoskareCmd& operator=(const zel_CloseVoskareCmd&) = delete;
    ~zel_CloseVoskareCmd() override;

    int step() override;

    bool fullClose() const { return m_fullClose; }

private:
    bool m_fullClose = true;
};
