#pragma once
// zel_ProjectInfo: the information object of a project. As a menu builder it
// adds the project's entries (members, orders, document values, search, the
// user's paste containers) to the plant-object popup; as a dialog it runs the
// plant-object dialog for the project and binds the project's own controls
// (name and folder, number, status, members' notes, token) of a layout that
// has them. Source unit IPROJECT; everything runs on the user-interface
// thread.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObjectInfo.h"

#include <string>

class VMenu;
class VMenuItem;
class VWindow;
class ow_NamedContainer;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_AddOnData;
class zel_ObjectManager;
class zel_Project;
class zel_PropertyObject;
class zel_WorldObject;

class zel_ProjectInfo : public zel_WorldObjectInfo {
    V_CLASS(zel_ProjectInfo)
public:
    zel_ProjectInfo();
    explicit zel_ProjectInfo(VWindow* owner);
    ~zel_ProjectInfo() noexcept override;

    // The class table's creator: an instance without owner.
    static zel_ProjectInfo* create();
    // Deletes the object; 1.
    int release();

    // The project of a popup (no dialog).
    void setProject(zel_Project* project);
    // Runs the plant-object dialog for the project in its project form
    // ("ZElProject" of "igendlgc.vrf", with the project's own controls); the
    // project.
    zel_Project* showProject(zel_Project* project);
    zel_Project* project() const { return m_project; }

    void okPressed() override;
    // The plant-object entries, then the project's own.
    VMenu* showPopupMenu(int x, int y, VMenu* menu, int show) override;
    // Closes the dialog when its project is among the deleted objects; true.
    bool objectsChanged(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                        const vc_Collection<vc_Action>& created,
                        const vc_Collection<vc_DeleteAction>& deletes) override;
    // The update manager's callback; false without a context.
    static bool notifyObjectsChanged(void* context, const vc_Collection<vc_LinkAction>& links,
                                     const vc_Collection<vc_ChangeAction>& changes,
                                     const vc_Collection<vc_Action>& created,
                                     const vc_Collection<vc_DeleteAction>& deletes);

    // ===== the popup's commands =====
    void onAddOrder(VMenuItem& item);
    void onReadDocumentValues(VMenuItem& item);
    void onSearchObjects(VMenuItem& item);
    void onPasteContainer(VMenuItem& item);

    // The paste containers ("CTN-PASTE") named after the environment's user
    // in the current project's database, in the database's order.
    static vc_Collection<ow_NamedContainer> userPasteContainers();

    // ===== project members =====
    void onAddUser(VMenuItem& item);
    void onAddUserGroup(VMenuItem& item);
    void onAddRole(VMenuItem& item);
    // The columns of the member selection table for a link type: property
    // names and titles, ":"-separated.
    static void tableColumnsForType(const char* type, zel_UcTokenString& properties, zel_UcTokenString& titles);

    // ===== the project's dialog controls =====
    // Binds the project's own controls, then prepares the plant-object
    // dialog for the project.
    void bindControls(zel_Project* project);
    // The object dialog's steps for the project, with its own controls.
    void prepareObjectDialog(zel_ObjectWithGraphic* object) override;
    // The plant object's fields, then the project's own.
    void showValues() override;
    void storeValues() override;
    void onProjectNameChanged();
    void onSelectFolder();
    void onAutoNumber();
    void onMemberSelected();
    void onDeleteMember();
    void onAddMember();
    // The index of the last entry of the list with that text; -1 for none.
    static int findMemberEntry(VWindow* list, const std::wstring& text);
    // The folder's short name for a project name: a name of up to 8
    // characters whole, a longer one its first 6 and last 2; every character
    // that is no letter or digit becomes "_".
    static std::wstring shortFolderName(const std::wstring& projectName);
    // One more than the largest number among the projects of the session's
    // project database, the project given not counted (1 without others).
    static int nextProjectNumber(const zel_Project* own);
    // The folder chooser of the dialog (the suite's folder dialog by default): non-zero and
    // the folder when one was chosen.
    using FolderChooser = int (*)(const std::wstring& title, const std::wstring& start, std::wstring& chosen);
    static void setFolderChooser(FolderChooser chooser);

    zel_AddOnData* currentAddOn() const { return m_currentAddOn; }
    void setCurrentAddOn(zel_AddOnData* record) { m_currentAddOn = record; }

private:
    void init();
    enum class MemberKind { User, Group, Role };
    void addMembers(MemberKind kind);
    // The steps of addMembers.
    struct MemberChoice;
    static bool isMemberKind(MemberKind kind, zel_WorldObject* object);
    static std::wstring memberIdentity(MemberKind kind, zel_WorldObject* member);
    void collectLinkedMembers(MemberKind kind, MemberChoice& choice);
    void offerMembers(MemberKind kind, const zel_UcTokenString& properties, MemberChoice& choice);
    // False when no link could be made (refused, or nothing to make it of).
    bool linkMember(MemberKind kind, const char* linkType, zel_WorldObject* member, zel_ObjectManager* objects);

    zel_Project* m_project = nullptr;
    VWindow* m_name = nullptr;
    VWindow* m_projectName = nullptr;
    VWindow* m_autoNum = nullptr;
    VWindow* m_number = nullptr;
    VWindow* m_projectStatus = nullptr;
    VWindow* m_projectMember = nullptr;
    VWindow* m_delProjectMember = nullptr;
    VWindow* m_addProjectMember = nullptr;
    VWindow* m_memberData = nullptr;
    VWindow* m_wholePath = nullptr;
    VWindow* m_createProject = nullptr;
    VWindow* m_lastWork = nullptr;
    VWindow* m_fileName = nullptr;
    VWindow* m_newPath = nullptr;
    VWindow* m_projectSign = nullptr;
    zel_AddOnData* m_currentAddOn = nullptr;
    // While the dialog fills its fields: the name it shows is no change of
    // the user's, so the folder does not follow it.
    bool m_filling = false;

public:
    // ===== commands =====
    // Further commands of the project, with the handler form of the popup's
    // (the project's own popup does not enter them).
    // The project in the information manager's object editor.
    void onEditProject(VMenuItem& item);
    // The tree dialog for the project.
    void onShowProjectTree(VMenuItem& item);
    // The command system's CSV and Access imports.
    void onImportCsv(VMenuItem& item);
    void onImportAccess(VMenuItem& item);
    // Deletes the structure tree below object (not object itself) from the
    // database, deepest objects first; each object once, however often and
    // however circularly it is linked. Nothing in a read-only session.
    void deleteStructureTree(zel_PropertyObject* object);
    // The SAP runs for the project and its composite and structure objects
    // at any depth: the reservation run with the item's datum as mode
    // (1 material, 2 reservation, 0 both), the clean-up run of the
    // configured SAP system. Nothing in a read-only session.
    void onSapReservation(VMenuItem& item);
    void onSapCleanup(VMenuItem& item);

private:
    // The project, then its composite and structure objects, each once.
    vc_Collection<zel_PropertyObject> sapObjects() const;
};
