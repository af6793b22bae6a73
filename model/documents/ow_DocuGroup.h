#pragma once
// ow_DocuGroup: a document group, the folder of a project's documents. It stores nothing of its own: its folder
// name is the stored property "FOLDER", its folder path the project folder followed by the folders of the groups
// above it and its own.
//
// A new "FOLDER" moves the folder on disk; when the move fails the name stays as it was and the failure is
// reported, so documents never point into a folder that is not there.

#include "zel_WorldObject.h"

#include <string>

class vc_TokenString;
class zel_Project;

class ow_DocuGroup : public zel_WorldObject {
public:
    ow_DocuGroup();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DocuGroup(_V_ACT* act);
    ow_DocuGroup(const ow_DocuGroup&) = delete;
    ow_DocuGroup& operator=(const ow_DocuGroup&) = delete;
    ~ow_DocuGroup() noexcept(false) override;

    // A removed sub-group gets a folder path of its own again.
    int removeSubObject(zel_PropertyObject* object, int linkKind) override;
    // "FOLDER": refused (3) while a document below has its file on disk, for an empty or invalid name, or for
    // a path another group of the current project has; moves the folder on disk. Then the world object's.
    int setProperty(zel_Property* value, bool recalculate) override;
    // "P_filepath": the folder path from the project folder's name on; else the world object's.
    zel_Property* getProperty(const zel_UcString& name) override;

    // The folder path; empty without project, and when the path lies outside the project folder once
    // resolved on disk (a folder on the way that is a symbolic link to elsewhere).
    zel_UcString getFilePath();
    // The first document group among the structure objects above.
    ow_DocuGroup* parentGroup();
    // True when no document below has its file on disk.
    bool areAllDocumentsInDatabase();
    // Numbers "FOLDER" (name_1, name_2 ...) until no other group of the current project has the path, or
    // until a number is refused (a document below has its file on disk).
    bool makeFolderUnique();
    // A group just filed under another object: its folder path made unique within the current project
    // (makeFolderUnique); nothing is made on disk until createFolder. 1 when the path was looked at.
    int prepareFolder();
    // True when another group of the current project has the same folder path.
    bool isPathShared();
    // Creates the folder (and those of the groups below with recurse) with access rights.
    bool createFolder(bool recurse, bool keepName);
    // The folders from the root project's down to this group's, each with its visibility and read-only
    // security ids, as three lists of equal length.
    void collectFolderAccessLists(vc_TokenString& folders, vc_TokenString& visibility, vc_TokenString& readOnly);
    // The same for the project's folders and those of the group (may be null) and the groups above it; a
    // group without "P_aclsid" gives the security ids of aclOwner's "P_acl". The root project's folder comes
    // first when the project has one. The paths are those of the folders, letter case and all.
    static void collectFolderAccessLists(zel_Project* project, ow_DocuGroup* group, zel_PropertyObject* aclOwner,
                                         vc_TokenString& folders, vc_TokenString& visibility, vc_TokenString& readOnly);
    // The security ids of ";"-separated user ids ("P_uid"), joined with ";"; ids without one are left out.
    static std::wstring securityIdsOf(const vc_String& userIds);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    // The other document groups of the current project; false without one.
    bool projectGroups(vc_Collection<zel_PropertyObject>& groups);
};

template <>
PClass* PClassObject<ow_DocuGroup>::Pointer();
