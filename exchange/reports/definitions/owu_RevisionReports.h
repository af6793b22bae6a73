#pragma once
// owu_RevisionReports: the report run the object model's revisions of
// report documents ask for (RevisionReports), installed by the exchange's
// start-up.

#include "RevisionReports.h"

class owu_RevisionReports : public RevisionReports {
public:
    bool run(const Request& request) override;
    static owu_RevisionReports& instance();
};
