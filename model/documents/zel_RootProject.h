#pragma once
// zel_RootProject: the root project of a database; projects hold it among their structure objects.
//
// Its root path "P_path" names the database's folder below the configuration's project path: one folder name,
// unique (without letter case) among the root paths the database network records, and changed only while no
// project of the database has a document with its file on disk.

#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <string>
#include <vector>

class zel_Project;

class zel_RootProject : public zel_WorldObject {
public:
    // Type "RootProject", kind 6, then initFromDatabase.
    zel_RootProject();
    // The same, then the given database name (the object's name stays that of its own database).
    explicit zel_RootProject(const zel_String& databaseName);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_RootProject(_V_ACT* act);
    // What a plant object copies; the database name stays empty and nothing is taken from the database.
    zel_RootProject(const zel_RootProject& other);
    // A new stored copy; null after a database error (reported).
    zel_RootProject* copyPersistent() const override;
    zel_RootProject& operator=(const zel_RootProject&) = delete;
    ~zel_RootProject() noexcept(false) override;

    // "P_path": refused (3) while a document has its file on disk, else stored unique (2).
    int setProperty(zel_Property* value, bool recalculate) override;
    // With exactly the flag 4 (built-ins only), "P_path" is listed too.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    // With PROJECT among the link kinds: the projects under it (of the listed type numbers, when any); other
    // link kinds as any world object.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;

    // The network entry of the root project (as any world object finds it), else the first entry of the
    // system database named like the root project's database; null without a connected system database.
    zel_WorldObject* getDatabaseObject() override;

    // The name of the object's database becomes pDBName and the object's name; without one the name is
    // "rootprj1".
    void initFromDatabase();
    // Takes the project under this root project as a structure sub object, out of its previous root project,
    // when both can be changed; the database object remembers this root project. The root path is made then
    // (getPath) and the project links the current user.
    void addProject(zel_Project* project);
    // The root path; made from the database's name (letters and digits kept, others "_"), unique over the
    // network, and stored on first use.
    zel_UcString getPath();
    // A new root path: false for an invalid folder name ("SYSINFO_FOLDER_NOTCHANGED") or while documents have
    // files on disk. The empty text is valid: the next getPath builds the path anew.
    bool setPath(const zel_UcString& name);
    // False (with "SYSINFO_DIRPATH_NOTCHANGED") when a project's document has its file on disk, unless
    // calculation is off.
    bool mayChangePath();
    // The path, or the path with "_1", "_2" ... appended, whichever first equals none of the root paths of the
    // network (without letter case); unchanged with UNIQUE_ROOT_PATH=OFF.
    void makeRootPathUnique(zel_UcString& path);
    zel_String getDBName() const { return pDBName; }
    void setDBName(const zel_String& name);

    // The root paths the database network records ("P_path" of its database entries). The managers install
    // the reader (the network's entries are theirs); without one no path counts as used.
    using UsedRootPaths = std::vector<std::wstring> (*)();
    static void installUsedRootPaths(UsedRootPaths reader);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pDBName;
};

template <>
PClass* PClassObject<zel_RootProject>::Pointer();
