#pragma once
// zel_PropertyObjectInfo: the information object of property objects. Its
// popup offers, in the work-copy mode of the configuration (QUINTAR on), the
// work-copy commands of the object shown in a tree; its change observer
// keeps an open information dialog in step with the database.

#include "kit_Graphics.h"
#include "vc_Collection.h"
#include "zel_PersistentObjectInfo.h"
#include "zel_PropertySheet.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_TableLine;
class zel_TableView;
class ow_TypeManager;
class zel_SldView;
class zel_TreeView;
class gi_SheetLine;
class zel_LabelDialog;
class VPopupMenu;
class zel_String;

// A property group: the sheet of the object dialog's property table, named
// by a language key, with its ";"-separated property names and its order.
using zel_PropertyGroup = zel_PropertySheet;

class zel_PropertyObjectInfo : public zel_PersistentObjectInfo {
    V_CLASS(zel_PropertyObjectInfo)
public:
    zel_PropertyObjectInfo();
    explicit zel_PropertyObjectInfo(VWindow* owner);
    ~zel_PropertyObjectInfo() noexcept override;

    // The work-copy submenu (QUINTAR on, an object, no CAD host, not the
    // project manager, the owner a tree view), then the base's popup.
    VMenu* showPopupMenu(int x, int y, VMenu* menu, int show) override;

    // The change observer of an open information dialog: the controls are
    // filled again from the object. True: the notices were taken.
    virtual bool objectsChanged(const vc_Collection<vc_LinkAction>& links,
                                const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                                const vc_Collection<vc_DeleteAction>& deletes);
    // The update manager's callback; the context is the information object.
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                               const vc_Collection<vc_DeleteAction>& deletes);

    // ===== the property-object dialog =====
public:
    // The dialog of one property object: loads "ZElObject", sets up its
    // controls, observes the update manager while it runs modally; the
    // current object at the end (tree navigation may change it), null
    // without an object.
    zel_PropertyObject* open(zel_PropertyObject* object);
    // The control set-up of a loaded "ZElObject"-like layout.
    void setUpControls(zel_PropertyObject* object);
    // The binding of a menu builder: the current object, no control.
    void bindObject(zel_PropertyObject* object);
    // Switches to another object: the old one's check boxes, table rows and
    // quick id are written back first (when it is still valid).
    void setObject(zel_PersistentObject* object) override;
    // Writes everything back into the current object and shows it again,
    // then takes the name field as the object's name.
    void storeValues() override;
    void showValues() override;
    // Save the sort state; OK stores once, cancel stores nothing.
    void okPressed() override;
    void cancelPressed() override;
    // F5 stores, recalculates and refills: 1; other keys 0.
    int keyPress(int key) override;
    // Enter: OK, unless OK is refused (then nothing).
    int defaultAction() override;
    // Below the set-up's size the window is enlarged again; the first
    // resize fills the table once more.
    int sizeChanged(int width, int height) override;
    // The size the set-up found; 100 by 100 before the set-up.
    std::pair<int, int> minimumSize() const;
    // OK is refused for a default object (state 0) when the user lacks the
    // right to create objects: nothing is stored then.
    bool isStoreRefused() const { return m_storeRefused; }
    bool isTableFilled() const { return m_tableFilled; }
    void showFlags();
    void updateArticleButtons();
    static bool notifyObjectsChanged(void* context, const vc_Collection<vc_LinkAction>& links,
                                     const vc_Collection<vc_ChangeAction>& changes,
                                     const vc_Collection<vc_Action>& created,
                                     const vc_Collection<vc_DeleteAction>& deletes);

    // The property table and its groups.
    void setUpTable();
    void fillTable(bool force);
    void writeBackTable();
    void saveSortState(bool store);
    void restoreSortState(bool read);
    void buildSheetLine();
    void onSheetLineChoice(int index);
    void onSheet4();
    void onSheet5();
    // The groups of the current object's properties, in the order of their
    // texts; the caller owns them.
    void groupProperties(std::vector<std::unique_ptr<zel_PropertyGroup>>& into);

    zel_PropertyObject* currentObject() const { return m_currentObject; }
    zel_PropertyObject* rootObject() const { return m_rootObject; }
    bool isReadOnlyDialog() const { return m_readOnly; }
    const vc_Collection<zel_PropertyObject>& tableLines() const { return m_tableLines; }
    const std::vector<std::unique_ptr<zel_PropertyGroup>>& groupEntries() const { return m_groups; }
    const zel_PropertyGroup* currentGroup() const { return m_currentGroup; }
    int tableState() const { return m_tableState; }
    int sortState(int column) const { return column == 0 ? m_sortState0 : m_sortState1; }
    zel_TableView* tableView() const { return m_tableView; }

private:
    void deleteTableLines();
    // Check box of name, property name.
    struct FlagBox {
        const wchar_t* control;
        const char* property;
    };
    static const FlagBox kFlagBoxes[3];

    VWindow* m_nameField = nullptr;
    vc_Collection<zel_PropertyObject> m_tableLines;
    std::vector<std::unique_ptr<zel_TableLine>> m_ownedLines;
    int m_requestedTableState = 0;
    int m_tableState = 0;
    int m_treeKind = 0;
    zel_TableView* m_tableView = nullptr;
    VWindow* m_quickId = nullptr;
    VWindow* m_highlightButton = nullptr;
    zel_PropertyObject* m_currentObject = nullptr;
    zel_PropertyObject* m_rootObject = nullptr;
    std::unique_ptr<VBitMap> m_treeButtonPicture;  // the tree button's picture, when found
    std::vector<std::unique_ptr<zel_PropertyGroup>> m_groups;
    zel_PropertyGroup* m_currentGroup = nullptr;
    int m_sortState0 = 0;
    int m_sortState1 = 0;
    bool m_readOnly = false;
    bool m_closedByDeletion = false;
    int m_minimumWidth = -1;
    int m_minimumHeight = -1;
    bool m_tableFilled = false;
    bool m_storeRefused = false;
    static bool mayCreateObjects();

    // ===== trees and sheets =====
public:
    // The tree sheets: each gives the tree its definition for the sheet
    // and the direction, rebuilds it one level deep, sets the tree kind and
    // the buttons, takes over the tree's selection when the root is not
    // the current object, and selects the sheet.
    void onSheet0();
    void onSheet1();
    void onSheet2();
    void onSheet3();
    void onSheet6();
    void onSheet20();
    void selectSheet0() override { onSheet0(); }
    void selectSheet1() override { onSheet1(); }
    void selectSheet2() override { onSheet2(); }
    void selectSheet3() override { onSheet3(); }
    void selectSheet4() override { onSheet4(); }
    void selectSheet5() override { onSheet5(); }
    void selectSheet6() override { onSheet6(); }
    void selectSheet20() override { onSheet20(); }
    // The direction buttons: sub objects (down) or major objects (up).
    void onTreeDown();
    void onTreeUp();
    // The pressed states of the two direction buttons from the direction.
    void showTreeDirection();
    // The tree's selected object becomes the current object (written back
    // first); the sheet line, table, flags, quick id and slide follow. The
    // same object twice in a row changes nothing the second time.
    void onTreeSelection();

    // The tree definition of a tree sheet (0, 1, 2, 3, 6, 20) and direction;
    // the type lists of sheets 2 and 20 are every code of the type manager
    // but the excluded ones (none without a manager). Empty for other sheets.
    static std::wstring treeDefinitionOf(int sheet, bool down, ow_TypeManager* types);
    // The tree kind a tree sheet sets (0 for other sheets).
    static int treeKindOf(int sheet);
    // The slide of an object type: "PICTURES/<type>.sld" in the library
    // folder, else "Slides/nopic.sld" in the installation root.
    static std::wstring slideFileOf(const zel_String& typeCode);

    zel_TreeView* treeView() const { return m_treeView; }
    zel_SldView* slideView() const { return m_slideView; }
    int treeKind() const { return m_treeKind; }
    bool isCompositeSheet() const { return m_compositeSheet; }
    bool isTreeDown() const { return m_treeDown; }
    // The object this dialog took over last from its tree; null at first.
    const zel_PropertyObject* lastTakenObject() const { return m_lastTaken; }

    // The table's row menu at the mouse cursor: the main view's entries for
    // the row's table line (no menu when it adds none).
    void onTableRowMenu(int row);
    VPopupMenu* rowMenu() const { return m_rowMenu.get(); }
    // The table label named after the current object's type, edited in the
    // label dialog; the accepted columns become the label's. Nothing without
    // such a label or in a read-only session.
    void editTableLabel();
    gi_SheetLine* sheetLine() const { return m_sheetLine; }
    zel_LabelDialog* labelDialog() const { return m_labelDialog.get(); }

private:
    // The set-up's parts of the tree: the view in the place of "treeview"
    // rooted at the object; the tree, direction, object-manager and slide
    // controls; the first tree sheet by the object's kind.
    void setUpTree(zel_PropertyObject* object);
    void setUpTreeControls(zel_PropertyObject* object);
    void chooseFirstTreeSheet(zel_PropertyObject* object);
    // The common course of the tree sheets.
    void showTreeSheet(int sheet, bool directionButtons, bool managerButtons);
    // The definition given to the view and the tree built one level deep;
    // the view's own selection notice is not taken during the build.
    void rebuildTree(const std::wstring& definition);
    void rebuildTree();
    // The slide and the drawing buttons of the current object.
    void showSlideOfCurrent();
    void enableDrawingButtons(bool on);
    // Enables or disables a control of the layout; nothing for none.
    static void enableControl(VWindow* control, bool on);
    // Forgets a deleted object that this dialog took over last.
    void forgetTakenObject(const void* address);
    // After the current object was deleted: the tree shows the root, which
    // counts as taken over.
    void selectRootInTree();
    // The sheet line with its paging buttons; its tabs from the groups; the
    // button of the last tree sheet pressed again after a sheet change.
    void setUpSheetLine();
    void showSheetLineEntries();
    void pressTreeSheetButton();

    zel_TreeView* m_treeView = nullptr;  // a child of the loaded dialog, deleted with it
    zel_SldView* m_slideView = nullptr;
    VWindow* m_treeDownButton = nullptr;
    VWindow* m_treeUpButton = nullptr;
    VWindow* m_singleManagerButton = nullptr;
    VWindow* m_multiManagerButton = nullptr;
    VWindow* m_previewButton = nullptr;
    VWindow* m_panButton = nullptr;
    VWindow* m_viewInDrawingButton = nullptr;
    bool m_compositeSheet = true;
    bool m_treeDown = true;
    bool m_rebuildingTree = false;
    // Kept per dialog: one shared value would make a second dialog ignore
    // the object and could outlive it.
    zel_PropertyObject* m_lastTaken = nullptr;
    gi_SheetLine* m_sheetLine = nullptr;
    std::unique_ptr<zel_LabelDialog> m_labelDialog;
    std::unique_ptr<VPopupMenu> m_rowMenu;
    // ===== work copies and object buttons =====
public:
    // The work-copy entries: each runs its operation of a fresh popup
    // utility on the current object and answers 1 whatever it did.
    int onCheckOut();
    int onCheckIn();
    int onCheckSync();
    int onCheckInDrawing();
    int onCheckCopy();
    int onDeleteLocks();
    int onSetLocks();
    int onDeleteActiveCheckOut();
    // The object command buttons.
    // Zooms (pans) the drawing to the current object or CAD-side graphic.
    void onViewInDrawing();
    void onPanObject();
    void onPreview();
    // Highlights the tree's selected object.
    void onHighlightObjects();
    // The slide manager of a plant object's graphics.
    void onAllGraphics();
    // The tree dialog for the root object (not in the project manager).
    void onTreeButton();
    // Binds the buttons above in a loaded layout.
    void bindObjectCommandButtons();
    // After a drawing command: its result 4 (the drawing was opened) closes
    // the chain of information dialogs, any other brings the other windows
    // back.
    void finishObjectCommand(int result);
    // Walks from this dialog up its parent windows, stopping below the main
    // view, and closes the last window reached.
    void closeDialogChain();

private:
    void runDrawingCommand(bool pan);

    // ===== property groups =====
public:
    // The property groups of an object's visible properties, ordered by
    // their language texts: the object dialog's sheets (the inspector shows
    // the object's own, zel_PropertyObject::collectPropertySheets).
    // With gatherUngrouped, once one property names a sheet, the properties
    // that name none join the general sheet (the dialog's table shows a
    // sheet's properties only).
    static void collectPropertyGroups(zel_PropertyObject* shown, std::vector<std::unique_ptr<zel_PropertyGroup>>& into,
                                      bool gatherUngrouped = false);
};
