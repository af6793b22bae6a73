#pragma once
// zel_WorldObjectInfo: the information object behind plant objects (class
// zel_WorldObject and those derived from it) and the objects of the user
// structure. It owns their popup menu: which commands an object of a type
// offers, in which order, enabled or not, under which switches and rights;
// the commands are its members. Source unit iwobjinf; everything runs on the
// user-interface thread.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ObjectWithGraphicInfo.h"
#include "zel_TokenString.h"

#include <memory>

class VMenu;
class VMenuItem;
class VPopupMenu;
class giu_ReportUtil;
class zel_ObjectWithGraphic;
class zel_PersistentObject;
class zel_WorldObject;

class zel_WorldObjectInfo : public zel_ObjectWithGraphicInfo {
    V_CLASS(zel_WorldObjectInfo)
public:
    zel_WorldObjectInfo();
    explicit zel_WorldObjectInfo(VWindow* owner);
    ~zel_WorldObjectInfo() noexcept override;

    // The object of a popup, taken without a class test.
    void setPopupObject(zel_PropertyObject* object);
    // A zel_WorldObject (or a derived class) becomes the shown object; any
    // other object leaves it as it was.
    // (Hides the base's setter of property objects on purpose: every
    // object handed to a plant object's information object passes here.)
    virtual void setObject(zel_PersistentObject* object);
    zel_WorldObject* worldObject() const { return m_worldObject; }

    // Appends the object's entries to menu; a null menu is replaced by a new
    // popup menu that the information object keeps. The menu filled.
    virtual VMenu* showPopupMenu(int x, int y, VMenu* menu, int show);
    // The selection (the clicked object first) is kept for the handlers;
    // then the popup of this object's own class is built.
    VMenu* showPopupMenuForSeveral(int x, int y, VMenu* menu, int show, vc_Collection<zel_PropertyObject> selection);
    // The popup utility's call for several objects: the same as above.
    void showSelectionPopupMenu(int x, int y, VMenu* menu, int show,
                                vc_Collection<zel_PropertyObject> objects) override;
    const vc_Collection<zel_PropertyObject>& selectedObjects() const { return m_selected; }

    // The configuration's catalogue mode: 1 for ZEL_USECATALOG "SELEKTOR" or
    // "SELECTOR" (in any case), else 0.
    int catalogueMode() const { return m_catalogueMode; }

    // The property groups the last group-account submenu listed, as they
    // were kept for its handler (one list for the program).
    static const std::vector<vc_String>& keptGroupNames();

    // ===== the handlers of the user-management entries =====
    void addUser(VMenuItem& item);
    void addUserGroup(VMenuItem& item);
    void addRole(VMenuItem& item);
    void writeUserData(VMenuItem& item);
    void readUserData(VMenuItem& item);
    void addState(VMenuItem& item);
    void copyUserOrRole(VMenuItem& item);
    void changePassword(VMenuItem& item);
    void removeFromRoles(VMenuItem& item);
    void removeFromUserGroups(VMenuItem& item);
    void copyUsersToCatalog(VMenuItem& item);
    void setStandardState(VMenuItem& item);
    void addClassAccess(VMenuItem& item);
    void addPropertyGroupAccess(VMenuItem& item);

    // ===== user administration, articles and ERP commands =====
    void activateOrder(VMenuItem& item);
    void attachArticle(VMenuItem& item);
    void detachArticle(VMenuItem& item);
    void createSpecSheet(VMenuItem& item);
    void showObjectsWithSameArticle(VMenuItem& item);
    void attachPartsArticle(VMenuItem& item);
    void attachCurrentArticle(VMenuItem& item);
    void updateArticleDatabase(VMenuItem& item);
    void runErpCommand(VMenuItem& item);
    void runCustomErpCommand(VMenuItem& item);

    // ===== document, report, terminal, parent and other commands =====
    void viewDocument(VMenuItem& item);
    void openDocument(VMenuItem& item);
    void attachFileToDocument(VMenuItem& item);
    void openHyperlink(VMenuItem& item);
    void insertIntoDocumentManager(VMenuItem& item);
    void clearDocumentHandle(VMenuItem& item);
    void checkOutDocument(VMenuItem& item);
    void cancelDocumentCheckOut(VMenuItem& item);
    void checkInDocument(VMenuItem& item);
    void readDocumentValues(VMenuItem& item);
    void recreateReport(VMenuItem& item);
    void updateReport(VMenuItem& item);
    void printReport(VMenuItem& item);
    void addDocumentFiles(VMenuItem& item);
    void addDocumentGroup(VMenuItem& item);
    void addToDefaults(VMenuItem& item);
    void insertTerminals(VMenuItem& item);
    void cleanCableSet(VMenuItem& item);
    void updateCableSet(VMenuItem& item);
    void editParentAndUpdate(VMenuItem& item);
    void editSelectedObject(VMenuItem& item);
    void recalculateAll(VMenuItem& item);
    void copyParentLink(VMenuItem& item);
    void clearModifyMarks(VMenuItem& item);
    void exportMk(VMenuItem& item);
    void importMk(VMenuItem& item);
    void addTypicalLoops(VMenuItem& item);
    void selectCableSetConfiguration(VMenuItem& item);
    void explodeSumObject(VMenuItem& item);
    void isometricListEntry(VMenuItem& item);

    // ===== the general popup entries and the object dialog =====
    void removeConnectionsWithoutWire(VMenuItem& item);

    // ===== values from the CAD host's selection (no entry binds them) =====
    // The user picks an object of the shown object's class in the drawing;
    // the picked object takes over the shown object's values
    // (setInstanceFromSelection) or the shown object the picked one's
    // (takeOverFromSelection). Another type is asked about first. Without
    // a CAD host the user is told that one is needed, and nothing changes.
    void setInstanceFromSelection(VMenuItem& item);
    void takeOverFromSelection(VMenuItem& item);

protected:
    // Before the CAD host takes a drawing over, the outermost dialog below
    // the main view that holds this information object leaves the screen:
    // a frame or any other window is closed; a tree view's host window or
    // a context menu's host is sent "CLOSE_MFC_DIALOG" to close the dialog
    // around it. False when the context menu answers that it has no host:
    // the opening ends then.
    bool closeOutermostDialog();

private:
    // The entries of the user structure; false when the object is none of
    // its types or the condition of its type fails (the general entries
    // follow then). done is set when the popup is complete.
    bool addUserManagementEntries(VMenu* menu, bool& done);
    void fillGroupAccounts(VPopupMenu* submenu, bool byObjectType);
    // An entry with its label and help keys, enabled, datum -1 unless given.
    VMenuItem* addEntry(VMenu* menu, const wchar_t* label, const wchar_t* help,
                        void (zel_WorldObjectInfo::*handler)(VMenuItem&), int datum = -1);
    // The general entries of plant objects (documents and orders, the base
    // entries, files and terminals, ERP and isometric submenus).
    void addEntriesBeforeBase(VMenu* menu);
    void addBaseEntries(int x, int y, VMenu* menu, int show);
    void addEntriesAfterBase(VMenu* menu);
    void addErpEntries(VMenu* menu);

    zel_TokenString m_parentTypes;
    int m_catalogueMode = 0;
    vc_Collection<zel_PersistentObject> m_linkRows;
    vc_Collection<zel_PersistentObject> m_majorRows;
    vc_Collection<zel_PropertyObject> m_selected;
    zel_WorldObject* m_worldObject = nullptr;
    std::unique_ptr<VPopupMenu> m_ownMenu;

    // ===== user administration and ERP commands =====
public:
    // A new access record of a state, linked under the shown object; offered
    // by the class, bound to no entry.
    void addStateAccess(VMenuItem& item);
    // The world object alone to the requisition, or the deletion of
    // requisitions, of the configured ERP variant; bound to no entry.
    void sapRequisitionByVariant(VMenuItem& item);
    void sapDeleteByVariant(VMenuItem& item);

    // The objects an ERP command of a variant and datum hands on, in order;
    // empty for a combination that runs nothing.
    vc_Collection<zel_PropertyObject> erpObjects(const vc_String& variant, int datum);

private:
    // A new object of the user structure, made from its type's default
    // object in the system database; the session's default database is the
    // same again afterwards. Null when refused.
    zel_WorldObject* createInSystemDatabase(const wchar_t* typeCode);
    // Shows a new object in the object editor; when the user cancels, the
    // object is deleted again and false is the answer.
    bool keepEdited(zel_WorldObject* made);
    // Deletes an object this command made and the user did not keep.
    void discardNew(zel_WorldObject* made);
    // The first object the user picked in the host's drawing for the
    // selection commands; null (the user told why) when there is none.
    zel_PropertyObject* pickLikeShownObject();
    // The catalogue selector's entry taken for the shown object.
    void attachFromSelector();
    void requisitionByVariant(bool create, int datum);
    // ===== the plant-object dialog =====
public:
    // The information dialog of a plant object ("TarnelObject" in the Tarnel
    // variant, else "ZElHTObject", from "igendlgc.vrf"), run modally while
    // the information object observes the database; the object, or null
    // (no dialog) for none.
    zel_ObjectWithGraphic* runObjectDialog(zel_ObjectWithGraphic* object);
    // The same on a layout the caller has loaded (a derived dialog's own
    // form of the plant-object dialog).
    zel_ObjectWithGraphic* runLoadedObjectDialog(zel_ObjectWithGraphic* object);
    // The bases' OK; then the shown object goes to the CAD host when one is
    // attached.
    void okPressed() override;
    // Takes the object and binds the dialog's controls, the article buttons
    // and check boxes among them (a project's dialog binds its own too).
    virtual void prepareObjectDialog(zel_ObjectWithGraphic* object);
    // The ERP section's requisition settings are read again at the next
    // popup (they are kept for the program's run otherwise).
    static void forgetRequisitionSettings();

private:
    // The parts of the general entries, in popup order.
    void addDocumentEntries(VMenu* menu);
    void addParentEntries(VMenu* menu);
    void addParentTypes(VPopupMenu* submenu, zel_TypeNumberList& typeNumbers, int& count);
    void addCopyLinkEntries(VMenu* menu);
    void addArticleEntries(VMenu* menu);
    void addDrawingEntries(VMenu* menu);
    void addSapEntries(VMenu* menu);
    void addMovexEntries(VMenu* menu);
    void addIsometricEntries(VMenu* menu);
    // A plain item: the label's text, enabled, the datum given.
    VMenuItem* addPlain(VMenu* menu, const wchar_t* label, void (zel_WorldObjectInfo::*handler)(VMenuItem&),
                        int datum = -1);

    std::unique_ptr<giu_ReportUtil> m_reportUtil;
};
