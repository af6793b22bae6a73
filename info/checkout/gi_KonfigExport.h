#pragma once
// gi_KonfigExport: the export of a revised object's state into the export
// folder of the configuration ("EXPORTPATH" of section "REVISION_EXPORT").
// A drawing goes there as its drawing file, any other object as one of its
// reports (an RTF document); beside the copy lies a meta report made from
// the meta-report template of the configuration. The revision step opens it
// as a dialog ("CheckKonfigExport" of "igendlgf.vrf"); report creation
// calls exportWithoutDialog for a report it has just made.
//
// Files are written only inside the export folder, only over regular files
// (a link in their place is replaced, never followed), and a failed copy
// leaves the old file as it was.

#include "giu_ReportUtil.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <memory>
#include <string>

class VListBox;
class VMenuItem;
class VPopupMenu;
class zel_PropertyObject;

class gi_KonfigExport : public zel_InfoObject {
    V_CLASS(gi_KonfigExport)
public:
    gi_KonfigExport();
    explicit gi_KonfigExport(VWindow* owner);
    ~gi_KonfigExport() override;

    // The dialog for the object: objects are those revised just now (their
    // reports are not revised again; not owned, may be null).
    void open(zel_PropertyObject* object, vc_SSPCollection<zel_PropertyObject>* objects, bool forceRevision,
              const zel_UcTokenString& revisionTexts, bool noReportRevision);
    // The same export without a layout: a drawing's file, or the report's
    // file, each with its meta report. True when both were written.
    bool exportWithoutDialog(zel_PropertyObject* object, zel_PropertyObject* report, const vc_String& reportFile);

    // The file copied in drawing mode; without one the drawing's own file.
    void setDrawingFile(const vc_String& path) { drawingFile = path; }
    const vc_String& getDrawingFile() const { return drawingFile; }
    // The export folder, "\" and the export name.
    vc_String exportTarget() const;
    const vc_String& getExportPath() const { return exportPath; }
    const vc_String& getExportName() const { return exportName; }
    bool isDrawingMode() const { return drawingMode; }
    bool hasProblem() const { return problem; }
    // The reports the last set-up found, in the list's order.
    const vc_Collection<zel_PropertyObject>& foundReports() const { return reports; }

    void okPressed() override;

    // Handlers of the controls (also for the tests).
    void setUpControls();
    void onCreateReport();
    void onReportChosen(VMenuItem& item);
    // The report-template menu; null before the first "createreport" click.
    VPopupMenu* getReportMenu() const { return reportMenu.get(); }
    // The text of a report's list entry: "P_name (path)".
    static vc_String entryText(zel_PropertyObject* report);

private:
    void initMembers();
    void takeObject(zel_PropertyObject* chosen);
    bool copyToExport(const vc_String& source, const wchar_t* suffix, const wchar_t* messageKey);
    bool writeMetaReport(zel_PropertyObject* metaObject);
    void appendStatus(const vc_String& text);
    void setEnabled(const wchar_t* name, bool enabled);

    giu_ReportUtil reportUtil;
    std::unique_ptr<VPopupMenu> reportMenu;
    bool firstShow = true;
    bool problem = false;
    bool forceRevision = false;
    bool drawingMode = false;
    bool noReportRevision = false;
    // The revision texts, words separated by "|".
    std::wstring revisionTexts;
    vc_SSPCollection<zel_PropertyObject>* objects = nullptr;
    vc_Collection<zel_PropertyObject> reports;  // not owned
    vc_String exportName;
    vc_String exportPath;
    vc_String drawingFile;
    VListBox* reportList = nullptr;
    VWindow* statusText = nullptr;
};
