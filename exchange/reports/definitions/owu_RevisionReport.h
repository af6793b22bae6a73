#pragma once
// owu_RevisionReport: the report run that a revision of a report document
// asks for (zel_RevisionReport); the exchange layer's start-up installs it.

#include "zel_RevisionReport.h"

class owu_RevisionReport final : public zel_RevisionReport {
public:
    bool run(const zel_RevisionReportJob& job) override;
};
