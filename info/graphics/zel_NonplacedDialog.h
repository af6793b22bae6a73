#pragma once
// zel_NonplacedDialog: the dialog "Zeichnungsabgleich" (drawing
// reconciliation) of layout file "iobjmgr.vrf". Below a root object it lists
// the plant objects that, for one of the current graphic keys, have a
// graphic entry but no object graphic in a drawing: the objects still to be
// placed. The objects are browsed in a tree (zel_TreeView) chosen by a tree
// definition, the not-placed ones stand in a table and, twelve at a time, in
// a strip of slide views; sheet 3 lists the objects without a graphic entry
// instead. The dialog's result is the selection of the table, or the objects
// of a chosen connection path.
//
// Tree definitions are ";"-separated token strings: 0 the name (a language
// key), 1 "SUB" or "MAJOR", 2 the link kinds (PROJECT, DOCUMENT, COMPOSITE,
// STRUCTURE, GRAPHIC, CONNECTED), 3 the root types it is the default for,
// 4 and 5 the two type lists.
//
// zel_NonplacedDialog.cpp: construction, loading and binding, keys, sheets,
// OK and the update notices; zel_Nonplaced_list.cpp: the definitions, the
// object list and the placed test, the table and the slides;
// zel_Nonplaced_tools.cpp: root choice in the drawing, connection paths,
// merge and the slide menu. User-interface thread only.

#include "kit.h"
#include "vc_Collection.h"
#include "zel_InfoObject.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VPopupMenu;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_PropertyValueBox;
class zel_SldView;
class zel_TableView;
class zel_TreeView;

class zel_NonplacedDialog : public zel_InfoObject {
    V_CLASS(zel_NonplacedDialog)
public:
    // The number of slide views of the strip.
    static constexpr int kSlideCount = 12;

    zel_NonplacedDialog();
    explicit zel_NonplacedDialog(VObject* owner);
    // A dialog in the frame with the caption, before any layout is loaded.
    zel_NonplacedDialog(const VFrame& frame, VWindow* owner, const std::wstring& title);
    ~zel_NonplacedDialog() noexcept override;

    // ===== running =====
    // Loads the layout, binds the controls for root and runs modally; root.
    // The caller asks wasAccepted afterwards.
    zel_PropertyObject* open(zel_PropertyObject* root);
    // The same with the end and quit buttons in place of OK and cancel; the
    // caller asks endChosen afterwards.
    zel_PropertyObject* openWithEndQuit(zel_PropertyObject* root);
    // The first half of open: placement name, layout, binding, minimum size
    // and resize rules, without the modal run (tests and the presenter).
    bool prepare(zel_PropertyObject* root);
    int endChosen() const { return m_endChosen; }
    // The result: a copy of the chosen path objects once a path was chosen;
    // else the table's selected rows (else its current row) appended.
    void selectedObjects(vc_Collection<zel_PropertyObject>& out);
    zel_PropertyObject* currentTreeObject();

    // ===== what other windows call =====
    // Builds the object list anew (the tree view after it gave an object a
    // graphic entry).
    virtual void refreshList();
    // After the tree definitions changed (the tree dialogs' editors).
    void reloadDefinitions(const zel_UcString& name) { reloadTreeDefinitions(name); }

    // ===== definitions and the object list (zel_Nonplaced_list.cpp) =====
    void loadTreeDefinitions();
    void fillTreeTypeList();
    void onTreeTypeChosen();
    void applyTreeDefinition(zel_UcTokenString* definition);
    void reloadTreeDefinitions(const zel_UcString& name);
    void rebuildObjectList();
    // The placed test: appends each candidate that has, for a key in
    // priority order, an entry without a graphic in a drawing to notPlaced;
    // one that lacks an entry for a key (and is placed for the others) to
    // withoutEntry. Reads only: nothing of the objects is changed.
    void classifyObjects(const vc_Collection<zel_PropertyObject>& candidates,
                         vc_Collection<zel_PropertyObject>& notPlaced, vc_Collection<zel_PropertyObject>& withoutEntry);
    void refreshTable();
    void refreshSlides();
    void onTreeSelection();
    void onTableRow();
    void selectSlide(int index);
    // The scroll bar of the strip moved to position.
    void scrollSlides(int position);
    void onSubView();
    void onMajorView();
    void onSortDown();
    void onOnlySub();
    void onAllSub();
    void editTreeDefinitions();
    void collectObjectsOfDefinition(zel_PropertyObject* object);
    void markSlideOfRow(int row);

    // ===== tools (zel_Nonplaced_tools.cpp) =====
    void selectRootInDrawing();
    void showObjectPaths();
    void mergeWithDrawingObject();
    void showGraphicMenu();
    void showObjectGraphics();
    void chooseDefaultGraphic();
    void openOnTreeObject();
    void zoomToTreeObject(bool flag);
    void previewTreeObject();
    void highlightTreeObject();
    void exportTable();
    void importCsv();
    void searchTree();

    // ===== the kit's and the information object's operations =====
    int keyPress(int key) override;
    std::pair<int, int> minimumSize() const;
    void selectSheet0() override;
    void selectSheet1() override;
    void selectSheet2() override;
    void okPressed() override;
    bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                  const vc_Collection<vc_Action>& actions, const vc_Collection<vc_DeleteAction>& deletes);

    // ===== state =====
    const vc_Collection<zel_UcTokenString>& treeDefinitions() const { return m_treeDefinitions; }
    int treeDefinitionIndex() const { return m_treeDefinitionIndex; }
    const vc_Collection<zel_PropertyObject>& notPlacedObjects() const { return m_notPlacedObjects; }
    const vc_Collection<zel_PropertyObject>& objectsWithoutEntry() const { return m_objectsWithoutEntry; }
    int firstSlide() const { return m_firstSlide; }
    // The highest position of the strip's scroll bar (not below 0).
    int slideScrollMaximum() const { return m_slideScrollMaximum; }
    int slideScrollPosition() const { return m_slideScrollPosition; }
    zel_SldView* slideView(int index) const
    {
        return index >= 0 && index < kSlideCount ? m_slideViews[static_cast<std::size_t>(index)] : nullptr;
    }
    int shownSheet() const { return m_currentSheet; }
    bool subTree() const { return m_subTree; }
    int subObjectMode() const { return m_subObjectMode; }
    zel_TreeView* treeView() const { return m_treeView; }
    zel_TableView* objectTable() const { return m_objectTable; }
    zel_PropertyValueBox* treeTypeList() const { return m_treeTypeList; }
    zel_PropertyObject* rootObject() const { return m_rootObject; }
    VPopupMenu* graphicMenu() const { return m_popupMenu.get(); }
    bool pathSelectionChosen() const { return m_pathSelectionChosen; }
    // The index last chosen in any such dialog during this run; -1 before.
    static int& lastTreeDefinitionIndex();
    // The open dialogs, for the tree-definition editors to reload.
    static std::vector<zel_NonplacedDialog*> openDialogs();

private:
    void initMembers();
    void bindControls(zel_PropertyObject* root);
    void bindSlideViews();
    void onSlideClick(zel_SldView* view);
    void onSlideMenu(zel_SldView* view);
    void acceptSlide(zel_SldView* view);
    void buildTreeView(const VFrame& frame, VWindow* parent);
    void setDirectionButtons(bool sub);
    void setModeButtons();
    void sheetShown(int sheet);
    void arrangeEndButtons();
    int slideIndexOf(const zel_SldView* view) const;
    void endRun();
    void runModally();
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                               const vc_Collection<vc_DeleteAction>& deletes);

    vc_Collection<zel_UcTokenString> m_treeDefinitions;  // owned
    VWindow* m_slideScrollBar = nullptr;
    int m_firstSlide = 0;
    std::array<zel_SldView*, kSlideCount> m_slideViews{};
    vc_Collection<zel_PropertyObject> m_notPlacedObjects;     // not owned
    vc_Collection<zel_PropertyObject> m_objectsWithoutEntry;  // not owned
    VButton* m_closeTreeButton = nullptr;
    VButton* m_openTreeButton = nullptr;
    VButton* m_openAllTreeButton = nullptr;
    VButton* m_endButton = nullptr;
    VButton* m_quitButton = nullptr;
    VButton* m_pathButton = nullptr;
    int m_endChosen = 0;
    VButton* m_subViewButton = nullptr;
    VButton* m_majorViewButton = nullptr;
    VButton* m_treeSortButton = nullptr;
    VButton* m_onlySubButton = nullptr;
    VButton* m_allSubButton = nullptr;
    VButton* m_selectRootButton = nullptr;
    VButton* m_mergeButton = nullptr;
    int m_treeDefinitionIndex = 0;
    int m_currentSheet = 1;
    bool m_subTree = true;
    int m_subObjectMode = 1;
    zel_TreeView* m_treeView = nullptr;
    VFrame m_treeFrame{};
    VWindow* m_treeParent = nullptr;
    zel_PropertyObject* m_rootObject = nullptr;
    zel_PropertyValueBox* m_treeTypeList = nullptr;
    zel_TableView* m_objectTable = nullptr;
    std::unique_ptr<VPopupMenu> m_popupMenu;
    vc_Collection<zel_PropertyObject> m_pathSelection;  // not owned
    bool m_pathSelectionChosen = false;
    int m_minimumWidth = -1;
    int m_minimumHeight = -1;
    int m_slideScrollMaximum = 0;
    int m_slideScrollPosition = 0;
    bool m_rerun = false;
    bool m_endQuitRun = false;
};
