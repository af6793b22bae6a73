#pragma once
// zel_PropertyCheckDialog: the findings of the rule-based property check as
// a table. Each row is a table line the check made for one finding; beside
// the rows the dialog holds, position for position, the object the finding
// is about (its subject; the same subject may stand at several positions).
// From the dialog the user exports the table as CSV, highlights, zooms or
// pans to the current row's subject in the drawing, opens the subject's
// information dialog by a double click and calls its popup menu with the
// right mouse button. The caller keeps rows and subjects alive while the
// dialog exists. Layout "Tabelleallgemein" of "igendlga.vrf".

#include "vc_Collection.h"
#include "zel_InfoObject.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <utility>

class zel_PropertyObject;
class zel_TableView;

class zel_PropertyCheckDialog : public zel_InfoObject {
    V_CLASS(zel_PropertyCheckDialog)
public:
    using Objects = vc_Collection<zel_PropertyObject>;

    // Without owner: for the class table.
    zel_PropertyCheckDialog();
    explicit zel_PropertyCheckDialog(VWindow* owner);
    ~zel_PropertyCheckDialog() noexcept override;

    // The subject of each row, in row order (not owned).
    void setSubjects(Objects* subjects) { m_subjects = subjects; }
    // Fills and runs the dialog; the rows selected at OK (else the current
    // row), nothing after cancel. A null title keeps the layout's caption;
    // mode 0 selects one row, 1 several.
    Objects runSelection(const wchar_t* title, Objects* rows, const zel_UcTokenString& titles,
                         const zel_TokenString& properties, int mode);
    // The subject of the current row, or null.
    zel_PropertyObject* subjectOfCurrentRow();
    // The size right after the layout was loaded; 100 x 100 before.
    std::pair<int, int> minimumSize() const;

    void onExport();
    void onHighlightObjects();
    void onZoomObject();
    void onPanObject();
    // The right mouse button on a row: 1 when a menu was shown.
    int onRowMenu(int x, int y);
    void onRowDoubleClick();

    zel_TableView* tableView() const { return m_tableView; }
    VWindow* exportButton() const { return m_exportButton; }

    // After the CAD host opened another drawing: closes the outermost
    // dialog around from, walking its parents up to the main view.
    static void closeDialogsUpToMainView(VWindow* from);

private:
    void setUpControls();
    void zoomOrPan(bool pan);

    VWindow* m_exportButton = nullptr;
    zel_TableView* m_tableView = nullptr;
    Objects* m_subjects = nullptr;
    Objects* m_rows = nullptr;
    int m_minWidth = -1;
    int m_minHeight = -1;
};
