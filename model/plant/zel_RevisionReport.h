#pragma once
// zel_RevisionReport: how the revision of a report document makes the
// report once more before its file is frozen. The report run belongs to the
// exchange layer, whose start-up installs it here; without it (a test of the
// object model alone) a revision makes no report.

#include "vc_String.h"

class zel_PropertyObject;
class zel_WorldObject;

// One report of a revision, as the revision sets it up.
struct zel_RevisionReportJob {
    // The report's object: its composite major object, else its project.
    zel_PropertyObject* owner = nullptr;
    zel_WorldObject* report = nullptr;
    // The report is the project's own: its structure major objects are its objects.
    bool ownedByProject = false;
    int languageMode = 1;
    vc_String outputLanguage;
    vc_String templatePath;
    vc_String outputFile;
    // The report generator runs without the user waiting; the revision then
    // freezes no file itself.
    bool background = false;
    // The report is made by the report generator on the server.
    bool onServer = false;
    // More reports are revised at once: the answer to the recalculation
    // question is kept for them all.
    bool severalReports = false;
    // The generator's job exports the document ("exportDoc").
    bool exportDocument = false;
    vc_String revisionText;
    vc_String revisionLoid;
};

class zel_RevisionReport {
public:
    virtual ~zel_RevisionReport() = default;
    // Makes the report; false when it could not be made (the run says why).
    virtual bool run(const zel_RevisionReportJob& job) = 0;

    // The installed run (the caller keeps ownership); null removes it.
    static void install(zel_RevisionReport* run);
    static zel_RevisionReport* installed();
};
