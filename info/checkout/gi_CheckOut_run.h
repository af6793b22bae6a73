#pragma once
// The check-out run's outside parts: whether the check-out server answers
// (in place of a ping), and the worker program started as a process of its
// own. Tests put fakes in their place.

#include <memory>
#include <string>

#include "vc_String.h"

class gi_HostProbe {
public:
    virtual ~gi_HostProbe() = default;
    // Whether a connection to the host can be had within the time.
    virtual bool reachable(const vc_String& host, int milliseconds) = 0;

    // The probe in use: a TCP connection to the database server's port
    // ("CHECKOUT_SERVER_PORT", 5019 when not set), unless a test set another.
    static gi_HostProbe& current();
    // The previous probe; null puts the TCP probe back.
    static gi_HostProbe* setCurrent(gi_HostProbe* probe);
};

// The worker program: the setting "CHECKOUT_PROGRAM", else "vskr_checkout"
// beside the running program.
vc_String checkOutWorkerProgram();
