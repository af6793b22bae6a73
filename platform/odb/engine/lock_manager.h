#pragma once
// Every lock request of the session goes through a LockManager. The one here
// keeps locks within the process: there is one session per process, so
// requests never conflict and only the modes are recorded. A manager that
// shares locks between processes (a lock table in each database file)
// replaces it behind the same interface.

#include "engine/cod.h"

namespace odb {

class LockManager {
public:
    virtual ~LockManager() = default;
    // Raises the lock of the object to at least mode (LockConflict or
    // LockTimeout when another session holds it).
    virtual void acquire(Cod& cod, int mode) = 0;
    // Lowers the lock of the object to mode when it holds more.
    virtual void downgrade(Cod& cod, int mode) = 0;
    // The object leaves the cache: its lock goes.
    virtual void forget(Cod& cod) noexcept = 0;
};

class InProcessLockManager final : public LockManager {
public:
    void acquire(Cod& cod, int mode) override
    {
        if (mode > cod.lock)
            cod.lock = uint8_t(mode);
    }
    void downgrade(Cod& cod, int mode) override
    {
        if (mode < cod.lock)
            cod.lock = uint8_t(mode < 0 ? 0 : mode);
    }
    void forget(Cod& cod) noexcept override { cod.lock = 0; }
};

}  // namespace odb
