#pragma once
// zel_VoskareView: the application's main view, the frame that holds the
// project tree windows as its children. What is here is what the tree
// windows ask of it: the shared Window and Help menus, the count of open
// tree windows, opening a tree window on an object, the menu bar and tool
// bar of the active child, the tool-bar buttons, and its own commands bound
// to the windows' menus. Commands whose work lives elsewhere (opening and
// closing project databases, help, the article database, the user
// administration, the quick insert dialog) are recorded stand-ins here: each
// counts its calls in commandLog so that the menus can be checked.
//
// Everything runs on the user-interface thread.

#include "kit.h"

#include <memory>
#include <string>
#include <vector>

class zel_MdiTreeDialog;
class zel_PropertyObject;

class zel_VoskareView : public VStdMdiAppView {
    V_CLASS(zel_VoskareView)
public:
    // Most tree windows counted open at a time.
    static constexpr int kMaxTreeWindows = 30;

    zel_VoskareView();
    zel_VoskareView(const VFrame& frame, const std::wstring& title);
    ~zel_VoskareView() override;

    // The Window ("MENU_WINDOW") and Help ("MENU_HELP") menus, made on first
    // use and shared by every tree window.
    VPopupMenu* windowMenu();
    VPopupMenu* helpMenu();

    // Opens a tree window on the object; without one on the active window's
    // objectToOpen, else its selected object. The recent definitions of the
    // active window go to the GUI context's recent list first; with follow
    // the new window follows the active one. The first window opened is the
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

    // The MDI menu and tool bar installed by the active child (not owned).
    void installMdiMenu(VMenu* menuBar) { m_menuBar = menuBar; }
    void installToolBar(VToolBar* toolBar) { m_toolBar = toolBar; }
    VMenu* installedMenu() const { return m_menuBar; }
    VToolBar* installedToolBar() const { return m_toolBar; }

    // The main view's own commands.
    virtual void closeView();
    bool isClosing() const { return m_closing; }
    void openProjectDatabase();
    void closeProjectDatabase();
    void save();
    void changeArticleDatabase();
    void showHelpContents();
    void openUserAdministration();
    // The opening handler of the File menu: enables entries by position.
    void updateFileMenu(VMenu& menu);
    // Ctrl+S and Ctrl+N reach the main view: 1 when handled.
    int keyPress(int key, int character);
    // The quick insert dialog: shown or hidden; its state.
    void toggleQuickInsert();
    bool isQuickInsertShown() const { return m_quickInsertShown; }
    bool hasProjectDatabase() const { return m_projectDatabaseOpen; }
    void setProjectDatabaseOpen(bool open) { m_projectDatabaseOpen = open; }

    // The commands the stand-ins received, in order.
    const std::vector<std::string>& commandLog() const { return m_log; }

private:
    std::unique_ptr<VMenuItem> m_windowMenu;
    std::unique_ptr<VMenuItem> m_helpMenu;
    std::vector<zel_MdiTreeDialog*> m_trees;
    zel_MdiTreeDialog* m_active = nullptr;
    VMenu* m_menuBar = nullptr;
    VToolBar* m_toolBar = nullptr;
    int m_openTrees = 0;
    bool m_closing = false;
    bool m_quickInsertShown = false;
    bool m_projectDatabaseOpen = true;
    std::vector<std::string> m_log;
};

// A button of a tool bar: a bitmap button labelled label with the tooltip,
// named by its bitmap. Without the bitmaps here the label shows: the button
// is as wide as its label. A gap (empty module and bitmap) is an unseen
// button 2 pixels wide. Null without a tool bar.
VButton* addToolBarButton(zel_VoskareView* view, VToolBar* toolBar, const std::wstring& module,
                          const std::wstring& bitmap, const std::wstring& label, const std::wstring& tooltip);
