#pragma once
// zel_TreeView: the tree view of objects. What is here is its place in the
// class table, so that layouts can name it and dialogs can tell it apart.

#include "giu_ReportUtil.h"
#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"

class VMenu;
class VMenuItem;
class VPopupMenu;
class giu_UserManagement;
class zel_PropertyObject;
class zel_TableView;

class zel_TreeView : public VView {
    V_CLASS(zel_TreeView)
public:
    zel_TreeView() = default;

    // TEMPORARY until the tree view's class lands
    zel_PropertyObject* selectedObject() const { return m_selected; }
    void setSelectedObject(zel_PropertyObject* o) { m_selected = o; }
    void setMenuContext(zel_TableView* t) { menuContext = t; }
    void setEditable(int e) { editable = e; }
    zel_TreeView* buildTree(int depth);
    void deleteSelected();
    void cutSelected();
    bool copySelected(bool allowDrawings);
    void paste(bool askCount);
    bool beginDataFrom();
    bool beginDataTo();
    void editTreeLabel();
    void exportDatabaseStructure();
    void importDatabaseStructure();
    void openSearchWindow();
    void removeFromMajor(VMenuItem& item);
    vc_Collection<zel_PropertyObject> ownerObjects;
    giu_ReportUtil reportUtil;
    zel_TableView* menuContext = nullptr;
    int editable = 1;
    zel_PropertyObject* m_selected = nullptr;

    // --- extra menu and popup menu (zel_TreeView_menus.cpp) ---
    // The further commands on the current object (assigning owners and
    // objects, taking over the table's selection, graphics, splitting, the
    // database tools). Without extra the entries go into menu itself (the
    // popup menu's call); with extra into submenu, followed by the entries
    // only the project tree window's Extra menu has. table (may be null) is
    // the table view whose selection the table entries take over. Each entry
    // that depends on a right is greyed when the user lacks it and refuses
    // its command when chosen. Nothing for a null view, menu or object.
    static void fillExtraMenu(zel_TreeView* view, VMenu* menu, VMenu* submenu, zel_PropertyObject* object,
                              bool extra, zel_TableView* table);
    // The submenu "MENU_REMOVEFROMMAJOR" of the object's owners over
    // structure and composite links that the user may see (no drawings, no
    // root projects); its entries' data index the view's ownerObjects, which
    // it fills. Left out when there is no such owner.
    static void addRemoveFromMajorMenu(zel_TreeView* view, VMenu* menu, zel_PropertyObject* object,
                                       giu_UserManagement& rights);
    // The entries of the object's popup menu, in order, on menu (the
    // right-button event builds its menu with this).
    void fillPopupMenu(VPopupMenu* menu, zel_PropertyObject* object);
    // The label of the delete entry: "TEXT_DELETE" with the text of the
    // object's type in the place of its first "%s"; empty for a transient
    // object, which gets no delete entry.
    static vc_String deleteEntryLabel(zel_PropertyObject* object);
    // Whether the view lies in a project tree window.
    bool inProjectTreeWindow() const;
    // The commands of the extra menu and the popup menu; each works on the
    // selected object.
    void assignOwnerByTree();
    void addTableSelection();
    void mergeTableSelection();
    void assignObjects();
    void addGraphic();
    void checkProperties();
    void removeUnusedGraphics();
    void removeUnusedLoopDiagrams();
    void removeSapProperties();
    void editFonts();
    void editPdfConfig();
    void editContextConfig();
    void startCvc();
    void editUnits();
    void propagateConnectionPoint();
    void splitObjects();
    void translateObjects();
    void importDocuments();
    // "COPYFLAG" = "0" on the object and the objects below it over
    // structure and composite links; nothing in a read-only session.
    void resetCopyFlag();
    void reinitProjectDatabase();
    // Removes "P_automerge" from the project and the objects below it;
    // nothing in a read-only session or without the right.
    void removeAutomerge();
    void showVisibility();
    void connectWire();
    void changeWire();
    void disconnectWire();
    void connectCable();
    void changeCable();
    void disconnectCable();
    void createPdf();
    void exportNeutralDrawing();
    void calculateLight();
    void importRolls();
    // Does nothing: the rolls are updated by their import.
    void updateRolls();
};
