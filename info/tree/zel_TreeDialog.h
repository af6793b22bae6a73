#pragma once
// zel_TreeDialog: the information dialog that shows the objects below (or
// above) one root object twice, as a tree (zel_TreeView) and as a flat list
// (zel_TableView "treelist"), kept in step with each other. A tree
// definition chooses what is shown: a ";"-separated token string whose
// words are 0 the name (a language key), 1 "MAJOR" for an upward tree
// (anything else walks down), 2 the link kinds ("COMPOSITE", "CONNECTED",
// "STRUCTURE", "DOCUMENT", "PROJECT", "GRAPHIC", ","-separated), 3 the root
// type codes for which the definition is the default (","-separated, whole
// codes), 4 and 5 the two type lists.
//
// The definition choice "selecttreetype" lists every definition of the
// session, sorted by name; up to eight recently chosen ones stand on top of
// it (">" and the name), followed by a separator line. The dialog is loaded
// as "Treedialog" from "igendlga.vrf" and runs modally; three sheets show
// the tree, the list or both.
//
// zel_TreeDialog.cpp: construction, loading, definitions, the list and the
// coupling of the views; zel_TreeDialog_views.cpp: sheets, end buttons,
// embedded layout, keys, activation, close and OK;
// zel_TreeDialog_commands.cpp: the button commands. Everything runs on the
// user-interface thread.

#include "VirtualCmdSystem.h"
#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_PropertyValueBox;
class zel_TableView;
class zel_TreeView;
class zel_XCadEvent;

class zel_TreeDialog : public zel_InfoObject {
    V_CLASS(zel_TreeDialog)
public:
    // The separator line between the recent definitions and the full list.
    static const wchar_t* separatorLine();
    // At most this many recent definitions stand on top of the choice.
    static constexpr int kRecentCount = 8;

    zel_TreeDialog();
    explicit zel_TreeDialog(VObject* owner);
    ~zel_TreeDialog() noexcept override;

    // ===== loading and running =====
    zel_PropertyObject* loadTreeDialog(zel_PropertyObject* root);
    // Also sets the caption (when title is not empty), makes the definition
    // of that name current (exact name; an unknown one leaves the default)
    // and hands back the caption as loaded.
    zel_PropertyObject* loadTreeDialogWithDefinition(zel_PropertyObject* root, const vc_String& title,
                                                     const zel_String& definitionName, vc_String& loadedTitle,
                                                     bool selectionMode);
    // The dialog used to pick an object: end and quit replace OK and cancel.
    zel_PropertyObject* loadSelectionDialog(zel_PropertyObject* root);
    // The caption the dialog takes: at once when it is loaded, else once
    // its layout is loaded (which brings the layout's own caption).
    void setTitle(const std::wstring& title);
    // Loads the layout and binds the controls without running (the load
    // operations' first half; tests and the presenter use it alone).
    bool prepare(zel_PropertyObject* root);

    // ===== queries and settings =====
    zel_PropertyObject* selectedObject();
    zel_TreeView* treeView() const { return m_treeView; }
    zel_TableView* listView() const { return m_listView; }
    zel_PropertyObject* rootObject() const { return m_rootObject; }
    bool endedWithEnd() const { return m_endedWithEnd != 0; }
    bool selectionMode() const { return m_selectionMode != 0; }
    void setSelectionMode(bool on);
    void setListHadFocus(bool on) { m_listHadFocus = on; }
    bool listHadFocus() const { return m_listHadFocus; }
    bool followDrawing() const { return m_followDrawing; }
    void setFollowDrawing(bool on) { m_followDrawing = on; }
    void refreshFromDrawing();
    bool listIsEditing() const;
    void collectTreeObjects(zel_PropertyObject* start);
    bool subTree() const { return m_subTree; }
    bool onlySub() const { return m_onlySub; }
    bool treeShown() const { return m_treeShown; }
    bool listShown() const { return m_listShown; }
    bool treeStale() const { return m_treeStale; }
    bool listStale() const { return m_listStale; }

    // ===== definitions =====
    const vc_Collection<zel_UcTokenString>& definitions() const { return m_definitions; }
    int currentDefinition() const { return m_currentDefinition; }
    // The entry in use; null when there are no definitions.
    const zel_UcTokenString* currentDefinitionText() const;
    zel_PropertyValueBox* definitionChoice() const { return m_definitionChoice; }
    // After the tree definitions changed: the list again from the session,
    // the definition of that name (empty: the tree's) current, failing that
    // the default by root type.
    void reloadDefinitions(const zel_UcString& name);
    // Takes the definition over: the view buttons, the tree (rebuilt when
    // shown) and the list (refilled when shown).
    void applyDefinition(zel_UcTokenString definition);
    // The selection callback of the choice: the recent list kept up.
    void onDefinitionChosen(int line);
    // The first definition whose root types hold the type code as a whole
    // code; -1 when none does.
    int defaultDefinitionFor(const zel_String& typeCode) const;

    // ===== the list and the coupling of the views =====
    const vc_Collection<zel_PropertyObject>& objects() const { return m_objects; }
    void fillList(bool refresh, bool relayout);
    void onTreeSelection();
    void onListSelection();
    // Alt held: the main view edits the selected object; true then.
    bool onTreeActivate();
    bool onDataSourceMarked(const void* fromView);
    bool onDataTargetMarked(const void* fromView);
    bool onDataMarksCleared(const void* fromView);
    // The update manager's notice (links and actions are not read).
    bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                  const vc_Collection<vc_Action>& actions, const vc_Collection<vc_DeleteAction>& deletes);

    // ===== commands (zel_TreeDialog_commands.cpp) =====
    void onSubView();
    void onMajorView();
    void onSortDown();
    void onOnlySub();
    void toggleInspector();
    void onTreeButton();
    void onImport();
    void onEditDefinitions();
    void onHighlight();
    void onSearch();
    void onExportCsv();
    void onOpenLevel();
    void onCloseLevel();
    void onOpenAll();
    void onMerge();
    void onZoom();
    void onPan();
    void onViewInDrawing();
    // The drawing commands on an object: zoom or pan the drawing to it,
    // preview its drawing.
    void zoomToObject(zel_PropertyObject* object);
    void panToObject(zel_PropertyObject* object);
    void previewObject(zel_PropertyObject* object);
    void refreshAll();
    // The object an object picked in the drawing merges: the picked one
    // when it has the kept object's type, else its first major object of
    // that type along composite and structure links, else the picked one.
    static zel_PropertyObject* mergeCandidate(zel_PropertyObject* kept, zel_PropertyObject* picked);
    // The tree dialogs that are open (loaded and not yet closed).
    static std::vector<zel_TreeDialog*> openTreeDialogs();
    // The inspector: shown, hidden, created on first use.
    VWindow* inspector() const { return m_inspector.get(); }
    VWindow* showInspector(zel_PropertyObject* object);
    void deleteInspector();

    // ===== views, layout and keys (zel_TreeDialog_views.cpp) =====
    void arrangeEndButtons();
    void onEnd();
    void onQuit();
    void hideForEmbedding();
    void packToolButtons();
    void stackSideButtons();
    std::pair<int, int> minimumSize() const;
    int keyPress(int key) override;
    int activated() override;
    int close() override;
    void okPressed() override;
    void selectSheet0() override;
    void selectSheet1() override;
    void selectSheet2() override;

private:
    void initMembers();
    void registerOpen(bool open);
    void loadDefinitions();
    void bindControls(zel_PropertyObject* root);
    void fillDefinitionChoice();
    void reassertViewButtons();
    void setViewButtons(bool sub);
    void refreshTreeIfShown();
    void refreshListIfShown();
    void rebuildTree();
    void setDirection(bool sub);
    void placeView(VWindow* view, const VFrame& frame, int moveY, int growHeight);
    void afterSheet();
    void showViewAlone(int sheet, bool tree);
    void updateDrawingButtons(zel_PropertyObject* selected);
    int runDrawingCommand(VirtualCmdSystem::DrawingView view, zel_PropertyObject* object);
    bool beginHostCommand();
    bool relayMark(bool& guard, const void* fromView, void (*markTree)(zel_TreeView&),
                   void (*markList)(zel_TableView&));
    // The list's column set: the label of that name, chosen as soon as the
    // list has a row (the table finds its labels through a row's elements).
    void chooseListLabel(const zel_UcString& name);
    VWindow* createInspector();
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                               const vc_Collection<vc_DeleteAction>& deletes);

    vc_Collection<zel_UcTokenString> m_definitions;  // owned
    VWindow* m_panObjectButton = nullptr;
    int m_selectionMode = 0;
    std::wstring m_title;                         // the caption set before the layout was loaded
    vc_Collection<zel_PropertyObject> m_objects;  // not owned
    VWindow* m_zoomObjectButton = nullptr;
    VWindow* m_viewInDrawingButton = nullptr;
    VWindow* m_mergeButton = nullptr;
    VWindow* m_closeTreeButton = nullptr;
    VWindow* m_openTreeButton = nullptr;
    VWindow* m_openAllTreeButton = nullptr;
    VWindow* m_searchButton = nullptr;
    VWindow* m_endButton = nullptr;
    VWindow* m_quitButton = nullptr;
    int m_endedWithEnd = 0;
    VButton* m_subViewButton = nullptr;
    VButton* m_majorViewButton = nullptr;
    VButton* m_sortDownButton = nullptr;
    VButton* m_onlySubButton = nullptr;
    VButton* m_inspectorButton = nullptr;
    std::unique_ptr<VWindow> m_inspector;
    int m_currentDefinition = 0;
    bool m_subTree = true;
    bool m_onlySub = true;
    zel_TreeView* m_treeView = nullptr;
    zel_PropertyObject* m_rootObject = nullptr;
    bool m_listHadFocus = false;
    bool m_treeShown = false;
    bool m_listShown = false;
    bool m_treeStale = false;
    bool m_listStale = false;
    bool m_followDrawing = false;
    zel_PropertyValueBox* m_definitionChoice = nullptr;
    VWindow* m_exportButton = nullptr;
    zel_TableView* m_listView = nullptr;
    zel_UcString m_listLabel;  // the column set to choose once the list has a row; empty when chosen
    int m_minWidth = -1;
    int m_minHeight = -1;
};
