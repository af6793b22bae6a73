#pragma once
// zel_TableDialog: the general table dialog. It shows a collection of
// persistent objects (the caller's; they must stay alive during the run) in
// a table view, one object per row and one property per column, runs
// modally and gives back the objects of the rows the user selected, in row
// order, when the dialog is closed with OK; an empty collection after
// cancel. It listens to the update manager from construction to
// destruction, so that the rows of objects deleted meanwhile vanish. The
// button "exporttocsv" writes the table as CSV (zel_TableView::exportCsv);
// the three CAD buttons work only with a CAD host and an open drawing and
// are disabled otherwise. Layout "Tabelleallgemein" of "igendlga.vrf".

#include "vc_Collection.h"
#include "zel_InfoObject.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <functional>

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_TableView;

class zel_TableDialog : public zel_InfoObject {
    V_CLASS(zel_TableDialog)
public:
    // Without owner: for the class table.
    zel_TableDialog();
    explicit zel_TableDialog(VWindow* owner);
    ~zel_TableDialog() noexcept override;

    // Set before a run: a double click on a cell does nothing; no cell can
    // be edited in place.
    void setDoubleClickDisabled(bool on) { m_doubleClickDisabled = on; }
    void setCellEditingDisabled(bool on) { m_cellEditingDisabled = on; }
    // A null list is left unchanged. Two lists whose word counts differ are
    // both emptied, unless the names are exactly one word.
    void setFixedColumns(const char* names, const char* widths);
    const zel_TokenString& fixedColumns() const { return m_fixedColumns; }
    const zel_TokenString& fixedWidths() const { return m_fixedWidths; }
    void enableNotPlacedMode();

    // The rows are property objects: the table shows their properties.
    using Objects = vc_Collection<zel_PropertyObject>;

    // The main form: a null title keeps the layout's caption; an empty
    // property list keeps the view's own columns, empty titles make the
    // property names the titles; mode 0 selects one row, else several. A
    // negative start row counts as 0.
    Objects& runSelection(Objects& result, const wchar_t* title, Objects& objects, const zel_UcTokenString& titles,
                          const zel_TokenString& properties, int mode, int startRow, bool notPlaced, bool noDelete);
    Objects& runSelection(Objects& result, Objects& objects, const zel_UcTokenString& titles,
                          const zel_TokenString& properties, int mode);
    Objects& runSelectionWithLabel(Objects& result, const wchar_t* title, Objects& objects,
                                   const zel_UcTokenString& titles, const zel_UcTokenString& properties, int mode,
                                   int startRow, bool notPlaced, bool noDelete);
    Objects& runSelectionWithLabel(Objects& result, Objects& objects, const zel_UcTokenString& titles,
                                   const zel_UcTokenString& properties, int mode);
    // The preselecting form: the first preselected object's row current,
    // the others added to the selection.
    Objects& runSelection(Objects& result, const wchar_t* title, Objects& objects, const zel_UcTokenString& titles,
                          const zel_TokenString& properties, int mode, Objects& preselected);
    Objects& runSelection(Objects& result, const wchar_t* title, Objects& objects, const zel_TokenString& properties,
                          int mode, Objects& preselected);
    Objects& runSelectionWithLabel(Objects& result, const wchar_t* title, Objects& objects,
                                   const zel_UcTokenString& titles, const zel_UcTokenString& properties, int mode,
                                   Objects& preselected);
    // Without column settings: the view's own label; row 0 current. With
    // show mode 1 the dialog is only shown at its stored placement, not run.
    Objects& runSelection(Objects& result, Objects& objects, const wchar_t* title, int mode, int showMode = 0);
    // Runs run on the main view's shared table dialog when it offers one
    // (released afterwards), else on a dialog of owner's; whether the user
    // accepted it.
    static bool runShared(VWindow* owner, const std::function<void(zel_TableDialog&)>& run);

    // Replaces the own objects and shows them.
    void setObjects(Objects& objects);
    // Makes the first object's row current and adds the others to the selection.
    void selectObjects(Objects& objects);
    bool isEditing() const;
    // The update manager's notice: rows of deleted objects go, rows of
    // changed ones are redrawn.
    virtual bool databaseChanged(const vc_Collection<vc_LinkAction>& links,
                                 const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                                 const vc_Collection<vc_DeleteAction>& deletes);
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                               const vc_Collection<vc_DeleteAction>& deletes);

    zel_TableView* tableView() const { return m_tableView; }
    // Builds the dialog: with objects the layout is loaded first.
    void buildDialog(Objects* objects);
    bool fillTable(const wchar_t* title, Objects& objects, int mode, const zel_UcTokenString* titles,
                   const zel_TokenString* properties);
    // The smallest size: the size the dialog was built with (100 x 100
    // before it was built).
    std::pair<int, int> minimumSize() const;

    // The buttons' actions.
    void exportToCsv();
    void highlightObjects();
    void zoomToObjects();
    void panToObject();
    static void ignoreDoubleClick(int row, int column);

private:
    void registerObserver();
    Objects& finishRun(Objects& result);

    bool m_doubleClickDisabled = false;
    bool m_cellEditingDisabled = false;
    VWindow* m_exportButton = nullptr;
    Objects m_ownObjects;
    VWindow* m_panButton = nullptr;
    VWindow* m_zoomButton = nullptr;
    VWindow* m_highlightButton = nullptr;
    zel_TokenString m_fixedColumns;
    zel_TokenString m_fixedWidths;
    zel_TableView* m_tableView = nullptr;
    int m_loadedWidth = -1;
    int m_loadedHeight = -1;

    // ===== the CAD host =====
public:
    // Whether the dialog works with the CAD host: a host is attached and a
    // drawing is open in it (the CAD buttons are enabled then, and an
    // Alt-click on a cell shows the cell's property in the host).
    bool cadLinkOn() const;
    // Tab and Shift+Tab move the focus among the dialog's controls; the rest
    // as the kit does.
    int keyPress(int key) override;
    // In a dialog inside the host's window: the host's activation hook on
    // every other call (the first, third, ...), then the table takes the
    // focus. Nothing in other dialogs or without a host.
    int focusGained() override;
    // Redraws the rows that show the object.
    void refreshObject(zel_PropertyObject* object, int flag) override;
    // The sticky modes of the three CAD buttons inside the host's window
    // (at most one is on), and their look on the buttons.
    bool highlightToggle() const { return m_highlightToggle; }
    bool zoomToggle() const { return m_zoomToggle; }
    bool panToggle() const { return m_panToggle; }
    void showToggleStates();
    // After the user made another cell current: the action of the toggle
    // that is on again (pan, zoom, highlight in this order), unless hidden.
    void followCurrentRow();
    // followCurrentRow of the hosted table dialog the view lies in, if any.
    static void followCurrentRowOf(zel_TableView* view);

private:
    // The hosted rearrangement of the layout after it was bound.
    void arrangeHosted();
    // The toggles of a CAD button click inside the host's window; false
    // when the click ends there.
    bool workToggles(bool& own);
    // The common frame of the three actions around action.
    void runCadAction(const std::function<void()>& action);
    // The highlight and zoom buttons: the toggles, then act on the selected
    // rows' objects with the toggle as flag.
    void actOnSelection(bool& toggle, void (*act)(const vc_Collection<zel_PropertyObject>& objects, bool flag));
    bool m_highlightToggle = false;
    bool m_zoomToggle = false;
    bool m_panToggle = false;

    // ===== tabsheets =====
protected:
    // For dialogs built without an objects collection (their own layout):
    // finds "tableview" and sets it up; the view, or null.
    zel_TableView* bindTableView();
};
