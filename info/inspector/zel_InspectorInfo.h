#pragma once
// zel_InspectorInfo: the object inspector. A modeless dialog beside a tree
// dialog that shows the properties of one object in a two-column table
// (label and value), divided into sheets by property groups, and lets the
// user edit the values in place. It has three view modes kept per user:
// all-in-one (one favourites sheet with the columns of the type's
// "INSPECTOR" table label), all-in-sheet (a sheet shows every member of its
// group, not only the label's columns) and all-sheets (the favourites sheet
// and every group of the object). The table view tells it when a cell edit
// begins and ends, and asks it for the table menu: the column configuration,
// the catalogue-article operations and the three modes.
//
// The sources: zel_InspectorInfo.cpp (life cycle, placement, keys, modes,
// notices), zel_InspectorInfo_lines.cpp (sheets, lines, write-back) and
// zel_InspectorInfo_menu.cpp (table menu, column configuration).
// Everything runs on the user-interface thread.

#include "kit_Menu.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_PropertySheet.h"
#include "zel_TableView.h"

#include <memory>
#include <vector>

class gi_SheetLine;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_LabelDialog;
class zel_PropertyObject;
class zel_TableLabel;
class zel_TableLine;

class zel_InspectorInfo : public zel_InfoObject, public zel_TableView::Inspector {
    V_CLASS(zel_InspectorInfo)
public:
    using Group = zel_PropertySheet;
    // The window message a CAD host asks whether a cell is being edited.
    static constexpr int kCellEditingMessage = 28929;

    // Without owner: for the class table's creator.
    zel_InspectorInfo();
    // Owned by a tree dialog.
    explicit zel_InspectorInfo(VWindow* owner);
    ~zel_InspectorInfo() override;

    // ===== life cycle, placement, keys, modes and notices (zel_InspectorInfo) =====
    // Loads the layout, sets the controls up for the object, titles the
    // dialog and places it at the stored placement (centred at its size when
    // that lies off the desktop). The caller shows it. The object.
    zel_PropertyObject* open(zel_PropertyObject* object);
    // open found where the user left the inspector last; false leaves the
    // placing to the owner.
    bool placedFromStore() const { return m_placedFromStore; }
    // For callers outside the tree dialogs: opens on first use, otherwise
    // shows the object; the inspector is then shown.
    void showObject(zel_PropertyObject* object);
    void setUpControls(zel_PropertyObject* object);

    // F5 (116) shows the object again (1); every other key is not handled (0).
    int keyPress(int key) override;
    // With a CAD host and embedded: tells the host on every other call and
    // puts the focus into the table. Always 1.
    int focusGained() override;
    int sizeChanged(int width, int height) override;
    // Stores the placement, commits an open cell edit and lets a tree dialog
    // owner hide the inspector (1); 0 lets the kit destroy it.
    int close() override;
    // The cell-editing message is answered with the editing mark; others 0.
    int userMessage(int message, std::intptr_t wParam, std::intptr_t lParam);

    // The mode switches of the table menu: each stores the changed values
    // and shows the object again.
    void onAllInOne();
    void onAllInSheet();
    void onAllSheets();
    bool allInOne() const { return m_allInOne; }
    bool allInSheet() const { return m_allInSheet; }
    bool allSheets() const { return m_allSheets; }

    // The update manager's callback (context: the inspector).
    static bool notifyObjectsChanged(void* context, const vc_Collection<vc_LinkAction>& links,
                                     const vc_Collection<vc_ChangeAction>& changes,
                                     const vc_Collection<vc_Action>& created,
                                     const vc_Collection<vc_DeleteAction>& deletes);
    // Follows a deletion of the shown object and re-reads changed values. True.
    bool objectsChanged(const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_DeleteAction>& deletes);
    // The shown object was deleted: stores the placement and has the tree
    // dialog owner delete the inspector. 0. The inspector may be gone after it.
    int closeForDeletedObject();

    // The editing hooks of the table view.
    void editFirstValue(VWindow* window);
    void returnFocus();
    void setCellEditing(bool on) { m_cellEditing = on; }
    bool isEditing() const;
    bool cellEditing() const { return m_cellEditing; }

    // ===== sheets, lines and write-back (zel_InspectorInfo_lines) =====
    void setUpTable();
    // Shows the object; see docs/inspector.md for the sheets of each mode.
    void refresh(zel_PropertyObject* object, bool reloadSheets, bool restoreSheet, bool force);
    void onSheetLineChoice(int index);
    // Stores the edited lines into the shown object.
    void writeBackTable();
    // The inspector's table label of the shown object: "INSPECTORCAD" + type
    // (with a CAD host), "INSPECTOR" + type, the type alone; null when none.
    zel_TableLabel* inspectorLabel();

    zel_PropertyObject* shownObject() const { return m_object; }
    zel_TableView* table() const { return m_table; }
    gi_SheetLine* sheetLine() const { return m_sheetLine; }
    const vc_Collection<zel_PropertyObject>& lines() const { return m_lineList; }
    const std::vector<Group*>& groups() const { return m_groups; }
    const Group* currentGroup() const { return m_currentGroup; }
    const Group* favouritesGroup() const { return m_favouritesGroup.get(); }
    int firstEditableLine() const { return m_firstEditableLine; }

    // ===== table menu and column configuration (zel_InspectorInfo_menu) =====
    // The table menu, made anew (owned by the inspector).
    VPopupMenu* buildTableMenu();
    // buildTableMenu, shown at the mouse.
    void showTableMenu();
    void onAttachArticle();
    void onRemoveArticle();
    void onAddSpecSheet();
    // Edits the columns of the inspector's table label in the label dialog.
    void editTableLabel();
    zel_LabelDialog* labelDialog() const { return m_labelDialog.get(); }
    // Whether the user may give every inspector label the same columns:
    // an administrator, or a user who may change the definitions' formats.
    static bool mayChangeAllLabels();

private:
    // zel_TableView::Inspector
    void editingBegan() override { m_cellEditing = true; }
    void editingEnded() override { m_cellEditing = false; }
    void updateValues() override { writeBackTable(); }
    void takeFocusBack() override { returnFocus(); }
    void restoreOnTop() override;

    void init();
    void storePlacement();
    bool placeFromStoredValue();
    void setTitle(zel_PropertyObject* object);
    void storeMode(const wchar_t* key, bool on);
    void switchAllInOne(bool refreshAfter);
    void switchAllInSheet(bool refreshAfter);
    void switchAllSheets(bool refreshAfter);
    void deleteLines();
    void releaseGroups();
    zel_TableLine* makeLine(zel_Property* property, zel_Property* value);
    void applyLabelColumns(const vc_String& prefix, const zel_TokenString& columns);

    std::vector<std::unique_ptr<zel_TableLine>> m_lines;
    vc_Collection<zel_PropertyObject> m_lineList;
    std::vector<Group*> m_groups;
    std::vector<std::unique_ptr<Group>> m_ownedGroups;
    Group* m_currentGroup = nullptr;
    std::unique_ptr<Group> m_favouritesGroup;
    zel_PropertyObject* m_object = nullptr;
    zel_TableView* m_table = nullptr;
    VWindow* m_returnWindow = nullptr;
    int m_firstEditableLine = -1;
    gi_SheetLine* m_sheetLine = nullptr;
    bool m_allInOne = true;
    bool m_allInSheet = true;
    bool m_allSheets = false;
    bool m_cellEditing = false;
    bool m_loaded = false;
    bool m_placedFromStore = false;
    std::unique_ptr<VPopupMenu> m_tableMenu;
    std::unique_ptr<zel_LabelDialog> m_labelDialog;
    static int s_focusCounter;
};
