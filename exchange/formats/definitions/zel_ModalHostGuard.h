#pragma once
// zel_ModalHostGuard: tells an attached CAD host of host kind 1 that a
// dialog of the system runs, for the life of the guard (the change-order
// choice of the check-in and check-out dialogs is wrapped in one). Hosts of
// other kinds, and no host, are left alone. The end is told to the host
// that was told at the start, while it is still attached, never to one
// attached meanwhile. The host hears it through its bulk-mode switch
// (zel_XCadEvent::setBulkMode, 1 at the start, 0 at the end).

class zel_XCadEvent;

class zel_ModalHostGuard {
public:
    zel_ModalHostGuard();
    ~zel_ModalHostGuard();
    zel_ModalHostGuard(const zel_ModalHostGuard&) = delete;
    zel_ModalHostGuard& operator=(const zel_ModalHostGuard&) = delete;

    // Whether the guard switched the host and switches it back at its end.
    bool switchedHost() const { return m_host != nullptr; }

private:
    // The host told at the start (none: nothing to tell back).
    zel_XCadEvent* m_host = nullptr;
};
