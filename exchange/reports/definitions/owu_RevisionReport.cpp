// The report of a revised report document, made by the report run before
// the revision freezes the report's file: from the definition file the
// report remembers, into its own file, in its language; handed to the
// report generator when the revision runs in the background or on the
// server, with the revision's sign and record.

#include "owu_RevisionReport.h"

#include "owu_ObjectExport.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

bool owu_RevisionReport::run(const zel_RevisionReportJob& job)
{
    if (!job.owner || !job.report)
        return false;
    owu_ObjectExport report;
    report.prepareLanguages(job.languageMode, job.outputLanguage.asWChar());
    report.readStartTemplate(vc_String(), job.templatePath, job.outputFile);
    if (job.ownedByProject)
        report.takeReportObjects(job.report);
    report.reportJob = job.background;
    report.clientMode = job.onServer;
    report.revisionNumber = job.revisionText;
    report.revisionLoid = job.revisionLoid;
    // One question about recalculating for all reports of the revision.
    report.askRecalc = job.severalReports;
    report.exportDoc = job.exportDocument;
    return report.runReport(job.owner, job.report, -1);
}
