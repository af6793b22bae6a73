#pragma once
// zel_ModalHostGuard: tells an attached CAD host of host kind 1 that a
// dialog of the system runs, for the life of the guard (the change-order
// choice of the check-in and check-out dialogs is wrapped in one). Hosts of
// other kinds, and no host, are left alone.
//
// A host that wants to know implements zel_DialogActiveHost beside
// zel_XCadEvent; a host of kind 1 without it is told nothing.

class zel_DialogActiveHost {
public:
    virtual ~zel_DialogActiveHost() = default;
    virtual void setDialogActive(bool active) = 0;
};

class zel_ModalHostGuard {
public:
    zel_ModalHostGuard();
    ~zel_ModalHostGuard();
    zel_ModalHostGuard(const zel_ModalHostGuard&) = delete;
    zel_ModalHostGuard& operator=(const zel_ModalHostGuard&) = delete;

    // Whether the guard switched the host and switches it back at its end.
    bool switchedHost() const { return m_switched; }

private:
    bool m_switched = false;
};
