// The report a revision of a report document makes again: the export object
// run on the document's definition file into the document's file, its job
// carrying the revision's texts and record.

#include "owu_RevisionReports.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "owu_ObjectExport.h"
#include "vc_Settings.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

bool owu_RevisionReports::run(const Request& request)
{
    if (request.owner == nullptr || request.document == nullptr)
        return false;
    owu_ObjectExport report;
    report.prepareLanguages(request.languageMode, request.outputLanguage.asWChar());
    report.readStartTemplate(vc_String(), vc_String(request.templatePath.asWChar()), request.outputFile);
    if (request.ownerIsProject)
        report.takeReportObjects(request.document);
    report.reportJob = request.background;
    report.clientMode = request.onServer;
    report.revisionNumber = request.revisionText;
    if (request.revision != nullptr)
        report.revisionLoid = vc_String(getDatabaseMgr()->getDatabase()->loidText(request.revision).asChar());
    // Several reports revised together ask once whether to recalculate.
    report.askRecalc = request.severalReports;
    // A job whose PDF copy goes to the revision export's PDF folder.
    report.exportDoc = request.background && settings::RevisionExportPath.text().isEmpty() &&
                       !settings::RevisionPdfExportPath.text().isEmpty();
    return report.runReport(request.owner, request.document, -1);
}

owu_RevisionReports& owu_RevisionReports::instance()
{
    static owu_RevisionReports reports;
    return reports;
}
