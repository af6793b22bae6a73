#pragma once
// zel_UpdateProjectDBs: brings the project databases the user chooses up to
// date with the external model definitions, one after the other: each is
// connected, updated and disconnected again (one that does not connect is
// skipped; one the session had connected already stays connected). Step 1
// chooses, step 2 prepares, step 3 updates, step 4 ends.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Command.h"

#include <cstdint>

class zel_UpdateProjectDBs : public zel_Command {
public:
    zel_UpdateProjectDBs() = default;
    ~zel_UpdateProjectDBs() noexcept override;
    zel_UpdateProjectDBs(const zel_UpdateProjectDBs&) = delete;
    zel_UpdateProjectDBs& operator=(const zel_UpdateProjectDBs&) = delete;

    int step() override;

    const vc_Collection<vc_String>& databaseNames() const { return m_databaseNames; }

private:
    vc_Collection<vc_String> m_databaseNames;  // owned
    int32_t m_progressTexts = 0;
};
