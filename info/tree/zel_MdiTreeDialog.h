#pragma once
// zel_MdiTreeDialog: the project tree window, a child of the main view
// (zel_VoskareView) that shows for one root object a tree view above two
// table views over one table model (the second, left of the first,
// collapsed at the start). A tool bar with the box of tree definitions and a
// menu bar carry its commands (zel_MdiTreeDialog_menu.cpp builds them,
// zel_MdiTreeDialog_commands.cpp holds the commands and keys).
//
// Tree definitions are token strings with separator ";": word 0 the name (a
// language key), word 1 "MAJOR" or "SUB", word 2 the link-kind keywords,
// word 3 the type codes of roots it is the default for, words 4 and 5 two
// ","-separated type lists. The window keeps its own copy of the system's
// list, with up to eight recently chosen definitions in front of a
// separator entry (60 hyphens).
//
// The window follows the object model through the update manager, passes
// its tree's selection to the table, the inspector and its followers, and
// deletes itself when its root object is deleted (after the update
// manager's notice has been handled, never inside it).
//
// Everything runs on the user-interface thread.

#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class VTimer;
class giu_PopupUtil;
class giu_ReportUtil;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_InspectorInfo;
class zel_PropertyObject;
class zel_TableView;
class zel_TreeView;
class zel_ViewerCloseListener;
class zel_ViewerInfo;
class zel_VoskareView;

// The definition box of the tool bar: a combo box whose rows the window
// sets and whose chosen row it reads (the user's choice calls the handler).
class zel_DefinitionBox : public VComboBox {
    V_CLASS(zel_DefinitionBox)
public:
    zel_DefinitionBox() = default;
    void setRows(std::vector<std::wstring> rows);
    void insertRow(int index, const std::wstring& text);
    void removeRow(int index);
    void clearRows();
    const std::vector<std::wstring>& rows() const { return m_rows; }
    int selectedRow() const { return m_selected; }
    // Shows row index (no handler call).
    void selectRow(int index);
    void uponChoice(std::function<void(int row)> handler) { m_onChoice = std::move(handler); }
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override;

private:
    void push();
    std::vector<std::wstring> m_rows;
    int m_selected = -1;
    std::function<void(int)> m_onChoice;
};

class zel_MdiTreeDialog : public VView {
    V_CLASS(zel_MdiTreeDialog)
public:
    // The creator of the class table: the member set-up only.
    zel_MdiTreeDialog();
    // The whole window in frame, a child of the main view.
    zel_MdiTreeDialog(const VFrame& frame, zel_VoskareView* mainView, zel_PropertyObject* root, bool maximized,
                      bool quintarTree);
    ~zel_MdiTreeDialog() noexcept override;

    // ===== what the main view and the panes ask =====
    zel_PropertyObject* currentObject() const;
    zel_TableView* tableView() const { return m_tableView; }
    zel_TableView* secondTableView() const { return m_secondTableView; }
    zel_TreeView* treeView() const { return m_treeView; }
    zel_PropertyObject* objectToOpen() const { return m_objectToOpen; }
    zel_PropertyObject* rootObject() const { return m_rootObject; }
    zel_VoskareView* mainView() const { return m_mainView; }
    bool isLastTree() const { return m_lastTree; }
    void setLastTree(bool on) { m_lastTree = on; }
    void addFollower(zel_MdiTreeDialog* window);
    void setLeader(zel_MdiTreeDialog* window) { m_leader = window; }
    void clearLeader() { m_leader = nullptr; }
    void removeFollower(zel_MdiTreeDialog* window);
    zel_MdiTreeDialog* leader() const { return m_leader; }
    const vc_Collection<zel_MdiTreeDialog>& followers() const { return m_followers; }
    // The window's inspector on its current object, made on first use and
    // shown in that area of the screen (the main view's "MHLV" layout puts
    // it beside the window), unless the user left it elsewhere. Null until
    // then.
    void showInspectorAt(int x, int y, int width, int height);
    // Where the window's inspector and viewer open when the user has not
    // placed them yet, in screen pixels: the tree pane's part right of the
    // tree's rows, clear of the window's tool bar and its table.
    VFrame freeAreaOnScreen() const;
    // Places the inspector or the viewer in that area.
    // With the other dialog of the window (the inspector for the viewer, the
    // viewer for the inspector) shown over that area, the two share it: the
    // other one the upper half, this one the lower half.
    void placeBesideTheTree(VWindow& dialog, VWindow* other = nullptr);
    zel_InspectorInfo* inspector() const { return m_inspector.get(); }
    // The inspector on the tree's selection: shown when missing or hidden,
    // hidden when shown; the tool button's pressed state and the Tree menu's
    // check mark follow.
    void toggleInspector();
    // Deletes the inspector (its shown object was deleted) and forgets it;
    // the tool button and the check mark are released.
    void inspectorClosed();
    // The viewer on the tree's selection, as toggleInspector (it has no menu
    // entry); it follows the selection while shown.
    void toggleViewer();
    zel_ViewerInfo* viewer() const { return m_viewer.get(); }
    // The viewer's own close: hidden, the button released.
    void viewerClosed();
    // The viewer goes with its modules (the window closes).
    void closeViewer();
    void setTablePaneFocus(bool on) { m_tablePaneFocus = on; }
    bool tablePaneFocus() const { return m_tablePaneFocus; }

    // ===== tree definitions =====
    const vc_Collection<zel_UcTokenString>& definitions() const { return m_definitions; }
    const zel_UcTokenString& currentDefinition() const { return m_currentDefinition; }
    int currentDefinitionIndex() const { return m_currentDefinitionIndex; }
    int separatorIndex() const { return m_separatorIndex; }
    bool hasRecentSeparator() const { return m_hasRecentSeparator; }
    static const wchar_t* separatorText();
    // The user picked row i of the definition box.
    void onDefinitionChosen(int row);
    // An entry of the Tree-type submenu: 1 when it made another definition current.
    int onDefinitionMenu(VMenuItem* entry);
    // Makes the first definition of that name current; nothing when none.
    void selectDefinition(const char* name);
    // Reloads the definitions from the GUI context and applies the one of
    // that name (the tree's when empty, else the root type's default, else row 0).
    void reloadDefinitions(const zel_UcString& name);
    // Tree > "Edit tree definitions": the editor, then every open tree
    // window reloads (zel_MdiTreeDialog_treedef.cpp).
    int onEditTreeDefinitions();
    // After the definition editor, wherever it ran: every open tree window
    // but `except` reloads its definitions, each once, the project tree
    // windows first, then the tree dialogs, then the not-placed dialogs.
    static void reloadOtherTreeWindows(VWindow* except);
    // The project tree windows that exist.
    static const std::vector<zel_MdiTreeDialog*>& openWindows();

    // ===== table, title, selection =====
    void fillTable(bool resetFilters);
    const vc_Collection<zel_PropertyObject>& tableObjects() const { return m_tableObjects; }
    void updateTitle();
    std::wstring title() const { return m_title; }
    bool onTreeSelection();
    void onTableSelection(int row);
    bool onTreeDoubleClick();
    void updateFollowers();
    void updateObjectManagerButtons();
    bool onlySub() const { return m_onlySub; }
    bool allLevels() const { return m_allLevels; }
    bool userAdministration() const { return m_userAdministration; }

    // The update manager's notice (registered as the window's observer).
    bool onDatabaseChange(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                          const vc_Collection<vc_Action>& actions, const vc_Collection<vc_DeleteAction>& deletes);
    // Set when the root object was deleted: the window deletes itself once
    // the notice has been handled.
    bool isClosePending() const { return m_closePending; }
    // The status text shown last (the kit view's status line).
    const std::wstring& statusLine() const { return m_status; }

    // ===== closing =====
    // The kit's close request: 1 when the window stays open.
    int close() override;

    // ===== panes =====
    // The window itself taking the focus hands it to the pane that had it
    // last (the table when tablePaneFocus, else the tree).
    int focusGained() override;
    int sizeChanged(int width, int height) override;
    int layoutChildren(int width, int height, int flag) override;
    void onHorizontalSash();
    void onVerticalSash();
    double treeTableRatio() const { return m_treeTableRatio; }
    double tableSplitRatio() const { return m_tableSplitRatio; }
    VWindow* horizontalSash() const { return m_horizontalSash; }
    VWindow* verticalSash() const { return m_verticalSash; }
    // Moves a sash as the user's drag does, then runs its handler.
    void dragHorizontalSash(int y);
    void dragVerticalSash(int x);
    int paint() override;

    // ===== data transfer and the pending wire move =====
    zel_PropertyObject* beginDataFrom(VWindow* pane);
    zel_PropertyObject* beginDataTo(VWindow* pane);
    void endDataTransfer(VWindow* pane);
    static zel_PropertyObject* wireMoveWire();
    static zel_PropertyObject* wireMoveOldPoint();
    static zel_PropertyObject* wireMoveWirePoint();
    static bool setWireMove(zel_MdiTreeDialog* window, zel_PropertyObject* wire, zel_PropertyObject* oldPoint,
                            zel_PropertyObject* wirePoint);
    static zel_PropertyObject* lastTreeSelection();
    static void resetLastTreeSelection();
    static bool treeDrivesTable();

    // ===== menus and tool bar (zel_MdiTreeDialog_menu.cpp) =====
    void buildMenuBarAndToolBar(bool activate);
    VMenu* menuBar() const { return m_menuBar.get(); }
    VToolBar* toolBar() const { return m_toolBar; }
    VPopupMenu* definitionMenu() const { return m_definitionMenu; }
    zel_DefinitionBox* definitionBox() const { return m_definitionBox; }
    // A tool button by its bitmap name; null when it was not made.
    VButton* toolButton(const std::wstring& bitmap) const;
    VMenuItem* windowMenuItem() const { return m_windowMenuItem; }
    VMenuItem* treeSortedMenuItem() const { return m_treeSortedMenuItem; }

    // ===== commands (zel_MdiTreeDialog_commands.cpp) =====
    int keyPress(int key) override;
    int keyPressed(int key, int character);
    int refresh();
    int toggleOnlySub();
    int onTableShowOnlyLeaf(VMenuItem* entry);
    int toggleAllLevels();
    int toggleTreeSorted();
    int onUpDown(VMenuItem* entry);
    int onDelete();
    int onCut();
    int onCopy();
    int onPaste();
    int onPasteMulti();
    int onLayerNext();
    int onLayerPrevious();
    int onLayerAll();
    int onObjectManagerSingle();
    int onObjectManagerMulti();
    int onSelectorSingle();
    int onObjectEdit();
    // A new tree window on the current user's clipboard of the clipboard
    // manager; 1 when one was opened.
    int onShowDbClipboard();
    // The same on the current user's clipboard in the clipboard database
    // (connected for it when it was not, and again disconnected when no
    // window opened); its clipboard manager is made there when it has none.
    int onShowProjectClipboard();
    // Copy and paste through the clipboard shared by every client (the tree
    // view's system copy and paste).
    int onSystemCopy();
    int onSystemPaste();
    // The drawing commands of the command system on the selected object:
    // zoom, pan (the zoom with its pan switch) and the viewer's preview.
    int onZoom();
    int onPan();
    int onPreview();
    // The registered search dialog, with the tree as what it searches.
    int onSearchProject();
    static void findInTree(VWindow* window);
    int onQuickObjectInsert();
    int onCsvPrint();
    // The window's table as an Excel 2003 XML worksheet (the table view's export).
    int onExcelXmlPrint();
    int onRtfPrint();
    int onChangePassword();
    // The Access table import of the command system, then the tree again.
    int onAccessImport();
    // The CSV import of the command system, then the tree again.
    int onCsvImport();
    // The exchange with the Aucotec interface: the export, and the import,
    // after which the tree is read again.
    int onAucotecExport();
    int onAucotecImport();
    // The list import of the project of the selected object, when that
    // project stands below a root project.
    int onVormakImport();
    // The spreadsheet XML import of the command system, then the tree again.
    int onExcelXmlImport();
    // The search across databases, preset from the selected object: its
    // project's database and name, a database entry's database, a project
    // entry's database and name.
    int onSearchObjects();
    int onCloseUserAdministration();
    // Outside project-manager mode (the Extra menu's "MENU_USERADMINISTRATION"):
    // tells the user that the user administration is the project-manager
    // program's (its user manager), which this program does not open.
    int onUserAdministrationElsewhere();
    int onExtraMenu(VMenu& menu);
    int updateEditMenu(VMenu& menu);
    int updateTreeMenu(VMenu& menu);
    int updateWorkCopyMenu(VMenu& menu);
    int updateImportMenu(VMenu& menu);
    // How the program ends when its last project-manager window closes
    // without a main view (std::exit; tests put a recorder in).
    static void (*endProgram)(int code);
    const std::wstring& reportFile() const { return m_reportFile; }

private:
    friend class zel_MdiTreeDialog_menu;
    void initMembers();
    void construct(bool maximized);
    void buildPanes();
    void fillDefinitions(bool withRecent);
    void setTreeTo(const zel_UcTokenString& definition);
    void checkDefinitionMenu();
    void applyLabel();
    void updateRecentEntries();
    void syncTableTo(zel_MdiTreeDialog& window);
    void setStatus(const std::wstring& text);
    void deferClose();
    bool isTableObject(zel_PropertyObject* object) const;
    void rememberTableObjects();
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                               const vc_Collection<vc_DeleteAction>& deletes);
    // The tree view's operations the window uses; each does nothing
    // without a tree view.
    void createTreeView(const zel_UcTokenString& definition);
    zel_PropertyObject* treeSelected() const;
    void treeSetDefinition(const zel_UcTokenString& definition);
    void treeBuild();
    void treeSetRoot(zel_PropertyObject* root);
    void treeSelectObject(zel_PropertyObject* object);
    void treeHideModificationTypes(vc_Collection<zel_PropertyObject>& objects);
    zel_UcString treeName() const;
    void treeRefresh();
    bool treeIsSorted() const;
    void treeSetSorted(bool on);
    void treeKeyPress(int key, int character);
    // The tree's command behind a menu entry's key.
    int treeCommand(const char* key);
    // The report file this window made last (removed with the next one and
    // with the window).
    void removeReportFile();
    void treeFillExtraMenu(VMenu& menu);
    // Menu building steps.
    void buildMenuBar(bool wasteBasket, bool projectManager);
    // The menus of the bar, one step each (buildMenuBar).
    void buildFileMenu(bool projectManager);
    void buildEditMenu(bool projectManager, bool readOnly);
    void buildTreeMenu(bool projectManager);
    void buildToolBar(bool wasteBasket, bool projectManager);
    void buildDefinitionMenu(VPopupMenu& menu);
    void buildDefinitionBox(bool projectManager);
    // Lays the tool bar's controls out in rows for width (the bar's own
    // width when negative); the bar takes width and the rows' height.
    void layoutToolBar(int width = -1);
    // The menu's opening handler (VMenu::uponOpening), which the presenter
    // runs each time the menu is about to show.
    void setOpeningHandler(VMenu* menu, std::function<int(VMenu&)> handler);
    int runWorkCopy(int (giu_PopupUtil::*command)(zel_PropertyObject*), bool busy);
    // A new tree window of the main view on root, beside this one; 1.
    int openWindowOn(zel_PropertyObject* root);

    vc_ObjectCollection<zel_UcTokenString> m_definitions;
    std::unique_ptr<VFont> m_uiFont;
    vc_Collection<zel_MdiTreeDialog> m_followers;
    zel_MdiTreeDialog* m_leader = nullptr;
    bool m_lastTree = false;
    bool m_hasRecentSeparator = false;
    int m_separatorIndex = -1;
    VMenuItem* m_windowMenuItem = nullptr;
    zel_TreeView* m_treeView = nullptr;
    zel_TableView* m_tableView = nullptr;
    zel_TableView* m_secondTableView = nullptr;
    std::unique_ptr<VMenu> m_menuBar;
    VToolBar* m_toolBar = nullptr;
    VPopupMenu* m_definitionMenu = nullptr;
    std::unique_ptr<VMenuItem> m_unplacedDefinitionMenu;
    zel_UcTokenString m_currentDefinition;
    VWindow* m_horizontalSash = nullptr;
    VWindow* m_verticalSash = nullptr;
    double m_treeTableRatio = 7.0 / 3.0;
    double m_tableSplitRatio = 0.0;
    zel_DefinitionBox* m_definitionBox = nullptr;
    vc_Collection<zel_PropertyObject> m_tableObjects;
    // The table objects sorted by address, for membership tests (the notices
    // ask per action): a table of a million rows has them in one array, not
    // a node each.
    std::vector<const zel_PropertyObject*> m_tableObjectSet;
    zel_PropertyObject* m_rootObject = nullptr;
    zel_VoskareView* m_mainView = nullptr;
    int m_currentDefinitionIndex = 0;
    VButton* m_objectManagerSingleButton = nullptr;
    VButton* m_objectManagerMultiButton = nullptr;
    VButton* m_onlySubButton = nullptr;
    VButton* m_allLevelsButton = nullptr;
    VButton* m_inspectorButton = nullptr;
    VButton* m_viewerButton = nullptr;
    VButton* m_treeSortedButton = nullptr;
    VButton* m_searchProjectButton = nullptr;
    VMenuItem* m_treeSortedMenuItem = nullptr;
    VMenuItem* m_inspectorMenuItem = nullptr;
    bool m_tablePaneFocus = false;
    zel_PropertyObject* m_objectToOpen = nullptr;
    bool m_onlySub = true;
    bool m_allLevels = false;
    bool m_quintarTree = false;
    bool m_userAdministration = false;
    bool m_closePending = false;
    bool m_observing = false;
    bool m_inTreeKey = false;
    std::wstring m_title;
    std::wstring m_status;
    std::wstring m_reportFile;
    std::unique_ptr<zel_InspectorInfo> m_inspector;
    std::unique_ptr<zel_ViewerInfo> m_viewer;
    std::unique_ptr<zel_ViewerCloseListener> m_viewerCloser;
    std::vector<std::pair<std::wstring, VButton*>> m_buttons;
    std::unique_ptr<giu_ReportUtil> m_reportUtil;
    // ===== connect mode (zel_MdiTreeDialog_connect.cpp) =====
public:
    // The wire or cable whose target the next click into the tree picks,
    // or none. Setting one from none shows the connect cursor over the
    // window, clearing it gives the normal cursor back; true when the value
    // changed.
    bool setConnectObject(zel_PropertyObject* object);
    zel_PropertyObject* connectObject() const { return m_connectObject; }
    static const wchar_t* connectCursorName() { return L"CONNECTCURSOR"; }

private:
    zel_PropertyObject* m_connectObject = nullptr;
};
