#pragma once
// RevisionReports: what the revision of a report document asks of the
// report run, which stands above the object model (exchange/reports). The
// exchange's start-up installs it; until then a revision makes no report.

#include "vc_String.h"
#include "zel_UcString.h"

class zel_PropertyObject;
class zel_WorldObject;

class RevisionReports {
public:
    // One report made again for a new revision of its document.
    struct Request {
        zel_PropertyObject* owner = nullptr;     // the object the report is of
        bool ownerIsProject = false;             // the document stands on no composite owner
        zel_WorldObject* document = nullptr;     // the report document ("ZEL-REPO")
        zel_PropertyObject* revision = nullptr;  // the new revision record, or null
        zel_UcString templatePath;               // the document's definition file
        vc_String outputFile;                    // the document's "P_filename"
        int languageMode = 1;
        vc_String outputLanguage;
        vc_String revisionText;       // the revision's texts, as the dialog gave them
        bool background = false;      // a job for the report generator
        bool onServer = false;        // the generator's client mode
        bool severalReports = false;  // one question about recalculation for all
    };

    virtual ~RevisionReports() = default;
    // Runs the report; true when it was made or handed on.
    virtual bool run(const Request& request) = 0;

    // The installed report run (the caller keeps ownership); null removes it.
    static void install(RevisionReports* reports);
    static RevisionReports* installed();
};
