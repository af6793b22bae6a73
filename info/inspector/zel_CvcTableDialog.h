#pragma once
// zel_CvcTableDialog: the catalogue check table. It lists plant objects
// (the caller's; they stay alive while the dialog runs) with the columns of
// the table label "CCC" and works through their catalogue check state, kept
// in the objects' properties OBJECT_STATUS, OBJECT_CHK_NAME, OBJECT_CHK_DATE
// and OBJECT_CATALOG_UPDATE (property group "PGR_CVC"):
// - "cvcstart" compares "ASSIGNED" and "ACTUAL" objects (and objects with
//   no status but a catalogue property) against the catalogue's current
//   time stamps and writes "ACTUAL", "NOT_ACTUAL" or "NOT_AVAILABLE";
// - "cvcapprove" marks selected "NOT_ACTUAL" objects "MANUAL_OK";
// - "cvcreset" clears the check state of the selected objects;
// - "selector" takes the current catalogue entry over into selected
//   "NOT_ACTUAL" and "CATALOGENTRY_REMOVED" objects without a selector
//   dialog and writes the outcome into OBJECT_CATALOG_UPDATE.
// Approve, reset and update change only objects whose check-state group the
// user may write, and never in a read-only session. A write the object
// refuses is not counted as done: the user is told which objects kept
// their state. The dialog listens to the update manager from construction
// to destruction, so the table shows what the buttons wrote. Layout
// "CvcTable" of "ccc.vrf".

#include "owu_CvcUtil.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoObject.h"

#include <utility>

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class vc_TokenString;
class zel_PropertyObject;
class zel_TableView;

class zel_CvcTableDialog : public zel_InfoObject {
    V_CLASS(zel_CvcTableDialog)
public:
    using Objects = vc_Collection<zel_PropertyObject>;

    // Without owner: for the class table.
    zel_CvcTableDialog();
    explicit zel_CvcTableDialog(VWindow* owner);
    ~zel_CvcTableDialog() noexcept override;

    // Fills the dialog with the objects and runs it modally.
    void runTable(Objects* objects);

    // The update manager's notice, handed to the table view (true without one).
    virtual bool databaseChanged(const vc_Collection<vc_LinkAction>& links,
                                 const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                                 const vc_Collection<vc_DeleteAction>& deletes);
    static bool notifyDatabaseChanged(void* context, const vc_Collection<vc_LinkAction>& links,
                                      const vc_Collection<vc_ChangeAction>& changes,
                                      const vc_Collection<vc_Action>& actions,
                                      const vc_Collection<vc_DeleteAction>& deletes);
    void refreshObject(zel_PropertyObject* object, int flag) override;
    // Tab and Shift+Tab move through the tab order; the rest as the kit does.
    int keyPress(int key) override;
    // The size right after the layout was loaded; 100 x 100 before.
    std::pair<int, int> minimumSize() const;

    // The buttons.
    void onExport();
    void onHighlightObjects();
    void onZoomObject();
    void onPanObject();
    void onStartCheck();
    void onApprove();
    void onReset();
    void onUpdateFromCatalog();

    zel_TableView* tableView() const { return m_tableView; }
    owu_CvcUtil& cvcUtil() { return m_cvcUtil; }

    // The values of OBJECT_CHK_DATE and OBJECT_CHK_NAME the actions write.
    static vc_String checkDateNow();
    static vc_String checkUserName();

private:
    void setUpControls(Objects* objects);
    // Writes text into the check-state property name of the object; a new
    // property gets the check state's definition when withDefinition is set.
    // True only when the object holds the text afterwards.
    bool writeCheckValue(zel_PropertyObject* object, const wchar_t* name, const vc_String& text, bool withDefinition);
    // The object's value of the property, and whether it has the property
    // at all (a value that counts as empty counts as absent).
    static bool readValue(zel_PropertyObject* object, const wchar_t* name, vc_String& value);
    // Whether the user may change the check state of the object.
    static bool mayChangeCheckState(zel_PropertyObject* object);
    // Keeps the objects whose status is one of the two (the second may be
    // null); objects whose status cannot be read stay.
    static void keepWithStatus(Objects& objects, const wchar_t* status, const wchar_t* other);
    // Drops the objects the user may not change; true when any was dropped.
    static bool keepChangeable(Objects& objects);
    // Tells the user the names of the objects whose state could not be written.
    static void reportUnwritten(const Objects& unwritten);
    // The selected rows' objects, else the current row's.
    void selectedRows(Objects& objects);
    // After a CAD command: result 4 closes the dialogs up to the main view.
    void finishCadCommand(int result);
    // The filter lines of one object for the catalogue search; false when
    // the object can be searched by nothing.
    bool filterLines(zel_PropertyObject* object, const vc_String& catalogId, vc_Collection<vc_TokenString>& lines);

    VWindow* m_exportButton = nullptr;
    zel_TableView* m_tableView = nullptr;
    owu_CvcUtil m_cvcUtil;
    int m_minWidth = -1;
    int m_minHeight = -1;
};
