#pragma once
// giu_GuiContext: the values the information layer shares across its
// dialogs, trees, tables and commands: the main view, the window a new
// dialog is parented on, the busy state, file selection and clipboard text,
// the tree-definition lists, the application mode, the window icon's name,
// the object picked for a data transfer, and two outside dialogs.
//
// The object holds nothing itself: every operation works on process-wide
// values that live until exit. Everything runs on the user-interface thread.
//
// The main view is registered by the program that shows the layer (the
// system's code never sets it); every operation of the layer that reaches
// the main view tests for none first and then skips the request.

#include <cstdint>

class VBrush;
class VWindow;
class gi_ChangeManageInfo;
class vc_String;
class zel_InfoManager;
class zel_PropertyObject;
class zel_UcTokenString;
template <class T>
class vc_Collection;

// The interface of an outside search-and-replace dialog; the system holds no
// implementation of it.
class giu_SearchDialog {
public:
    using Handler = void (*)(VWindow* window);
    virtual ~giu_SearchDialog() = default;
    virtual void setFindHandler(VWindow* window, Handler handler) = 0;
    virtual void setReplaceHandler(VWindow* window, Handler handler) = 0;
    virtual void setReplaceAllHandler(VWindow* window, Handler handler) = 0;
    virtual void run() = 0;
    virtual const wchar_t* searchText() = 0;
    virtual int matches(const wchar_t* text) = 0;
    virtual void setReplaceMode(int on) = 0;
    virtual bool replaceIn(vc_String& text) = 0;
    virtual bool searchOption() = 0;
};

class giu_GuiContext {
public:
    static giu_GuiContext& instance();

    zel_InfoManager* mainView() const;
    void setMainView(zel_InfoManager* view);

    // The window a new dialog is parented on: the newest modal window unless
    // it is a popup dialog, else the main view (null when none is registered).
    VWindow* dialogParent() const;

    // The hourglass with the mouse captured; one endBusy ends any number of
    // beginBusy.
    void beginBusy();
    void endBusy();

    // The system's file dialog: open (the file must exist) or save. The
    // filter is "|"-separated pairs of description and pattern. False when
    // cancelled, or in open mode when the path names no existing file.
    bool chooseFile(bool open, const vc_String& title, const vc_String& initialPath, const vc_String& filter,
                    vc_String& path);
    // The clipboard's text; false when it holds no text.
    bool clipboardText(vc_String& text);

    giu_SearchDialog* searchDialog() const;
    void setSearchDialog(giu_SearchDialog* dialog);
    gi_ChangeManageInfo* changeOrderInfo() const;
    void setChangeOrderInfo(gi_ChangeManageInfo* info);

    // The tree definitions read by the tree-format command (owned).
    vc_Collection<zel_UcTokenString>& treeDefinitions();
    // Empties target (deleting its entries) and appends a copy of each definition.
    void copyTreeDefinitions(vc_Collection<zel_UcTokenString>& target);
    void clearTreeDefinitions();
    // Takes ownership; a null definition is ignored.
    void addTreeDefinition(zel_UcTokenString* definition);
    vc_Collection<zel_UcTokenString>& spareTreeDefinitions();
    void addSpareTreeDefinition(zel_UcTokenString* definition);
    void clearSpareTreeDefinitions();
    vc_Collection<zel_UcTokenString>& preferredTreeDefinitions();

    // 1 while the project-manager module runs, else 0.
    int32_t appMode() const;
    void setAppMode(int32_t mode);
    // The icon dialogs and the main view put on their windows ("APPICON").
    const vc_String& iconName() const;
    void setIconName(const vc_String& name);
    // The object picked in a tree or table view for a data transfer (not owned).
    zel_PropertyObject* transferSource() const;
    void setTransferSource(zel_PropertyObject* object);

private:
    giu_GuiContext() = default;
};

// The types that may be linked under an object of the given type: each
// template object of the session's object manager whose type the link
// table pairs with that type adds its type code to result (a new string
// the collection owns). The link table is built first when the session has
// none; without an object manager nothing is added. What the tree
// definition editor asks; the program's start-up calls it once so that the
// session's link table stands before the first tree window.
void giu_collectLinkableTypes(const vc_String& type, vc_Collection<vc_String>& result);

// The layer's two brushes, made at start-up: white and the system's button face.
extern VBrush* giu_whiteBrush;
extern VBrush* giu_faceBrush;

// The window messages the layer registers by name at start-up.
extern uint32_t giu_closeMfcDialogsMessage;    // "CLOSE_MFC_DIALOGS"
extern uint32_t giu_closeMfcDialogMessage;     // "CLOSE_MFC_DIALOG"
extern uint32_t giu_searchNextReplaceMessage;  // "SEARCH_NEXT_REPLACE"
extern uint32_t giu_searchReplaceMessage;      // "SEARCH_REPLACE"
extern uint32_t giu_searchReplaceAllMessage;   // "SEARCH_REPLACE_ALL"
extern uint32_t giu_searchMessage;             // "SEARCH_MSG"
