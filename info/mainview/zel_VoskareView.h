#pragma once
// zel_VoskareView: the application's main view, the frame that holds the
// project tree windows as its children. What is here is what the tree
// windows ask of it: the shared Window and Help menus, the count of open
// tree windows, opening a tree window on an object, the menu bar and tool
// bar of the active child, the tool-bar buttons, the quick insert dialog, and
// its own commands bound to the windows' menus.
//
// Everything runs on the user-interface thread.

#include "zel_CmdInfoManager.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class zel_MdiTreeDialog;
class zel_PropertyObject;
class zel_QuickInsertDialog;
class vc_String;
class zel_RootProject;

class zel_VoskareView : public zel_CmdInfoManager {
    V_CLASS(zel_VoskareView)
public:
    // Most tree windows counted open at a time.
    static constexpr int kMaxTreeWindows = 30;
    // How far each cascaded window lies below and right of the one before.
    static constexpr int kCascadeStep = 24;

    // The class table's creator: the application's view, no project
    // database open.
    zel_VoskareView();
    // A view made by code around its tree windows: it counts as holding an
    // open project database until one is closed.
    zel_VoskareView(const VFrame& frame, const std::wstring& title);
    ~zel_VoskareView() override;

    // The Window ("MENU_WINDOW") and Help ("MENU_HELP") menus, made on first
    // use and shared by every tree window. The Window menu holds cascade,
    // the two tilings, arrange, close and close all; below its last
    // separator the tree windows list themselves.
    VPopupMenu* windowMenu();
    VPopupMenu* helpMenu();
    // Entries of the Window menu before the list of windows.
    static constexpr std::size_t kWindowMenuEntries = 8;

    // The arrangements of the child windows in the client area (this frame
    // is its own MDI client). Minimized windows take no part in cascading
    // and tiling; arrangeIcons lines them up along the bottom edge.
    void cascadeWindows();
    // horizontal (tile flag 1): the windows one above the other, each the
    // full width; otherwise side by side, each the full height.
    void tileWindows(bool horizontal);
    void arrangeIcons();

    // Opens a tree window on the object; without one on the active window's
    // objectToOpen, else its selected object. The recent definitions of the
    // active window go to the GUI context's recent list first; with follow,
    // or with Shift held (the UI core's keyboard state), the new window
    // follows the active one. The first window opened is the
    // last tree. Null when none was opened (no object, or the count is full:
    // "NO_MORE_CADVIEWS" is reported).
    zel_MdiTreeDialog* openTreeWindow(zel_PropertyObject* object = nullptr, bool follow = false);
    int openTreeCount() const { return m_openTrees; }
    void treeWindowClosed();
    // The kit's close of a child tree window: the window is deleted.
    void closeChild(zel_MdiTreeDialog* window);
    // The active tree window (the last activated that is still open).
    zel_MdiTreeDialog* activeTreeWindow() const;
    void activateChild(zel_MdiTreeDialog* window);
    const std::vector<zel_MdiTreeDialog*>& treeWindows() const { return m_trees; }
    // The part of the client area the tree windows share (cascading, tiling,
    // new windows): below the frame's bars, whose height the frame that
    // draws them gives with setChildAreaTop (0 at first: the whole client
    // area). A change moves the open windows along, inside the new area.
    VFrame childArea() const;
    // Where a tree window's inspector or viewer opens when the user has not
    // placed it yet: the right 40 per cent of the child area, beside the
    // tree, in screen pixels.
    VFrame sideFrameOnScreen() const;
    void setChildAreaTop(int top);

    // The MDI menu and tool bar installed by the active child (not owned).
    void installMdiMenu(VMenu* menuBar) { m_menuBar = menuBar; }
    void installToolBar(VToolBar* toolBar) { m_toolBar = toolBar; }
    VMenu* installedMenu() const { return m_menuBar; }
    VToolBar* installedToolBar() const { return m_toolBar; }

    // The main view's own commands.
    // The close request of the frame (a tree window's last close): the view
    // is marked as closing.
    virtual void closeView();
    bool isClosing() const { return m_closing; }
    void openProjectDatabase();
    // False when the user cancelled the unsaved-changes question.
    bool closeProjectDatabase();
    // False in a read-only session (nothing is saved), else commits.
    bool save();
    void changeArticleDatabase();
    void showHelpContents();
    // A tree window on the system database's user manager (told when the
    // user lacks the administrator's right); 1.
    int openUserAdministration();
    // A tree window on the project database's waste basket; 1.
    int openWasteBasket();
    // The opening handler of the File menu: enables entries by position,
    // each position only when it holds the entry it was meant for (the tree
    // windows' File menus put other entries there).
    void updateFileMenu(VMenu& menu);
    // Ctrl+S and Ctrl+N reach the main view: 1 when handled.
    int keyPress(int key, int character);
    // The kit's key of the frame (a key its own windows did not take, or
    // one pressed while the frame itself has the focus): onKey.
    int keyPress(int key) override;
    // The quick insert dialog: made on first use with insertDefaultObjects
    // as its insert handler (owned by the view, gone when the project
    // database closes), then shown at its stored place
    // when hidden and hidden when shown; 1.
    int toggleQuickInsert();
    // The dialog exists and is not hidden.
    bool isQuickInsertShown() const;
    zel_QuickInsertDialog* quickInsertDialog() const { return m_quickInsert.get(); }
    // The objects the quick insert dialog asks for: count new objects of
    // the default object named objectId (zel_ObjectManager::createObject),
    // each assigned to the active tree window's current object when that is
    // a project or an object of kind 1. 0 without an active tree window or
    // an object manager, else 1 after the repaint. The dialog's insert
    // handler.
    int insertDefaultObjects(const std::wstring& objectId, unsigned count);
    bool hasProjectDatabase() const { return m_projectDatabaseOpen; }
    void setProjectDatabaseOpen(bool open) { m_projectDatabaseOpen = open; }

    // ===== the frame: keys, save, the unsaved-changes question, quit =====
    static constexpr int kCtrlS = 0x2000 + 'S';
    static constexpr int kCtrlN = 0x2000 + 'N';
    // Ctrl+S saves, Ctrl+N opens a project database (both handled whatever
    // they did); other keys go to the active child window (0 without one).
    int onKey(int key);
    // The unsaved-changes question and, unless cancelled, the end of the
    // program: children deleted, the view marked quitting. False when the
    // user cancelled.
    bool exitApplication();
    // The kit's quit (close button, session end): stores the frame's
    // placement (not with a CAD program attached), then exitApplication.
    bool quit();
    bool isQuitting() const { return m_quitting; }
    // The last child window went: the main bars return and the project
    // database closes without a question.
    zel_VoskareView* lastChildClosed();
    // Deletes every child window, the last one first.
    void destroyChildWindows();
    // The frame's icon, title, menu bar, tool bar and status bar; 1.
    int setUpFrame();
    // The frame's status line, made and shown by setUpFrame (null before):
    // it runs along the bottom of the client area, below the tree windows'
    // area. The menu bar shows the help text of the entry under the pointer
    // in it.
    VStatusBar* statusBar() const { return m_statusBar; }
    // A text for the status line (a child's, the help text of a menu
    // entry): shown there, 1; 0 without a status line.
    int showStatus(const std::wstring& text) override;
    // Puts the status line along the client area's bottom edge again (the
    // frame's size changed), above the tree windows.
    void placeStatusBar();
    const std::wstring& frameTitle() const { return m_title; }
    // The root project of the open project database; null when none is open.
    zel_PropertyObject* storeObject() const { return m_storeObject; }
    void setStoreObject(zel_PropertyObject* object);
    // The per-user value that keeps the frame's placement for the program
    // file ("WND_" and its module word) and the text stored in it are the
    // information manager's (placementValueName, placementText): the frame
    // reads its placement under the same name at the next start.
    // The program file's full path (the running program unless a test set
    // another).
    static std::wstring programPath();
    static void setProgramPath(const std::wstring& path);

    // ===== menus and tool bars =====
    // The File and Help menus, built once.
    VMenu* mainMenuBar();
    // Makes the main menu bar the installed one.
    void showMainMenuBar();
    VToolBar* mainToolBar();
    VToolBar* projectToolBar();
    // A button of a tool bar: a bitmap button labelled text with the tool
    // tip, named by its picture. Without the bitmaps here the text shows: the
    // button is as wide as its text. A gap (empty prefix and picture) is an
    // unseen button 2 pixels wide. Null without a tool bar. The tree windows
    // make their buttons with it too.
    static VButton* addToolButton(zel_VoskareView* view, VToolBar* toolBar, const std::wstring& prefix,
                                  const std::wstring& picture, const std::wstring& text, const std::wstring& toolTip);
    // The File popup of the main menu bar (null before it is built).
    VPopupMenu* fileMenu() const { return m_fileMenu; }
    void updateProjectDatabases();
    void reinitProjectDatabase();
    void importFromSap();

    // ===== opening a project database =====
    // The application's graphic keys refilled from the definition database's
    // "viewtypes" (nine keys per type) while fewer than 6 are held.
    void fillViewTypes();
    // Opens the named project database and the windows of the object whose
    // LOID text is given.
    void openProjectDatabaseByName(const vc_String& name, const vc_String& loid);

    // ===== tree windows =====
    // Tree windows opened since the first one (closing does not lower it).
    int treeWindowCount() const { return m_treeWindowCount; }
    // Opens the windows for the object of the LOID text; 1. An unknown LOID
    // or an object without a project is reported and opens nothing.
    int openTreeWindowsFor(const vc_String& loid);
    // The active window closes; a main tree window only after the user
    // confirmed "Q1004_CLOSELASTTREE" (its mark then goes first); 1.
    int closeActiveWindow();
    // Every window closes; in application mode 1 the frame too; 1.
    int closeAllWindows();
    // Window > Close all: with the main tree window among the windows only
    // after the user confirmed "Q1004_CLOSELASTTREE"; 1.
    int closeAllWindowsAsked();

private:
    // The unsaved-changes question shared by close and exit: false when the
    // user cancelled (nothing changed).
    bool settleUnsavedChanges();
    // The user's yes to "Q1004_CLOSELASTTREE".
    bool closingTheMainTreeConfirmed();
    // Commits, disconnects and forgets the project database (when one is
    // named).
    void releaseProjectDatabase();
    VToolBar* makeToolBar(bool project);
    // A project database without a project gets one, which the user edits;
    // a cancelled edit deletes it again.
    void offerNewProject(zel_RootProject* store);
    zel_MdiTreeDialog* openFirstWindows(zel_PropertyObject* root, bool readMaximized);
    zel_MdiTreeDialog* addTreeWindow(const VFrame& frame, zel_PropertyObject* root, bool maximized);
    // The layout of the first windows on root ("QUINTAR", "MHLV", else one
    // window filling the client area); the main window.
    zel_MdiTreeDialog* openLayoutWindows(zel_PropertyObject* root, bool readMaximized);
    // "MHLV": the window's inspector in side (in screen pixels; the right 40
    // per cent of the client area beside the window), the window focused.
    void placeInspector(zel_MdiTreeDialog* window, const VFrame& side);

    zel_PropertyObject* m_storeObject = nullptr;
    std::unique_ptr<VMenu> m_mainMenuBar;
    VPopupMenu* m_fileMenu = nullptr;
    VToolBar* m_mainToolBar = nullptr;
    VToolBar* m_projectToolBar = nullptr;
    VStatusBar* m_statusBar = nullptr;
    int m_treeWindowCount = 0;
    bool m_quitting = false;
    std::wstring m_title;

    std::unique_ptr<VMenuItem> m_windowMenu;
    std::unique_ptr<VMenuItem> m_helpMenu;
    std::vector<zel_MdiTreeDialog*> m_trees;
    int m_childAreaTop = 0;
    zel_MdiTreeDialog* m_active = nullptr;
    VMenu* m_menuBar = nullptr;
    VToolBar* m_toolBar = nullptr;
    int m_openTrees = 0;
    bool m_closing = false;
    std::unique_ptr<zel_QuickInsertDialog> m_quickInsert;
    bool m_projectDatabaseOpen = true;
};

// Lays the buttons of a tool bar out again: left to right, 1 pixel apart,
// each centred in the bar's height.
void layoutToolBarButtons(VToolBar* toolBar);
