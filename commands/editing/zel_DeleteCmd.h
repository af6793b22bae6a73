#pragma once
// zel_DeleteCmd: deletes the stored objects a user chose in a tree, table or
// information dialog. Construction sorts them (deletable, without the right,
// documents in use elsewhere) and handles the entries of the database
// network: a database entry removes its database at once when the user
// agrees (after the step's own checks could still refuse, see below), host,
// group and empty entries without children go at once, project entries are
// queued. The one step checks, asks, guards the current project and
// drawing, sorts by rights again and hands the rest to zel_ObjectDeleter.
// The destructor closes and deletes the queued entries; every refusal of the
// step empties that queue first, so that a refused deletion leaves the
// network alone.
//
// The step answers 1 when the deleter ran, 4 in every other case.

#include "vc_Collection.h"
#include "zel_Command.h"

#include <unordered_set>
#include <vector>

class ow_DbNetwork;
class ow_Document;
class zel_CadDrawing;
class zel_PropertyObject;
class zel_UcString;
class mi_DeleteQuestionDialog;

class zel_DeleteCmd : public zel_Command {
public:
    zel_DeleteCmd();
    zel_DeleteCmd(vc_Collection<zel_PropertyObject>& objects, bool silent, bool questionFlag, bool skipRightsCheck);
    zel_DeleteCmd(zel_PropertyObject* object, bool silent);
    // The automatic mode of deletions that start in the CAD host: silent
    // and quiet, with the additions of structure subs and emptied owners.
    zel_DeleteCmd(zel_PropertyObject* object, bool autoWithStructureSubs, bool autoWithEmptyParents);
    zel_DeleteCmd(const zel_DeleteCmd&) = delete;
    zel_DeleteCmd& operator=(const zel_DeleteCmd&) = delete;
    ~zel_DeleteCmd() override;

    int step() override;

    void enableAutoOptions() { m_autoOptionsEnabled = true; }
    void setDialogContext(void* context) { m_dialogContext = context; }
    void setDeleteImmediately(bool on) { m_deleteImmediately = on; }
    // Read only while a constructor collects: later it changes nothing.
    void setSkipRightsCheck(bool on) { m_skipRightsCheck = on; }
    void setDeleterOptions(bool deleteReadOnlyFiles, bool withDocumentGroups, bool deleteFiles, bool deleteChangedFiles,
                           bool deleterExtraFlag);

    // Projects (and what lies in them) to the end of the list, so that the
    // objects of a project go before the project itself.
    static void orderForDeletion(vc_Collection<zel_PropertyObject>& objects);
    // Destroys the object at once; 1 when it was a valid stored object.
    static int deleteOneObject(zel_PropertyObject* object);

    // --- databases, folders and guards ---
    // Asks, removes the database and (when chosen) its projects' folders;
    // true exactly when the database was removed.
    bool deleteDatabase(const zel_UcString& name);
    // The folders of the database's projects that lie inside the projects'
    // folder of the settings (never that folder itself, never a link).
    void collectDatabaseFolders(const zel_UcString& name, vc_Collection<zel_UcString>& folders);
    void deleteFolders(vc_Collection<zel_UcString>& folders);
    bool checkBeforeDelete(vc_Collection<zel_PropertyObject>& objects);
    bool checkProject(zel_PropertyObject* project);
    bool checkDrawing(zel_CadDrawing* drawing);

    // For callers and tests.
    vc_Collection<zel_PropertyObject>& objects() { return m_objects; }
    const vc_Collection<zel_PropertyObject>& noRightObjects() const { return m_noRightObjects; }
    const vc_Collection<ow_Document>& openDocuments() const { return m_openDocuments; }
    const vc_Collection<ow_DbNetwork>& networkEntries() const { return m_networkEntries; }
    bool isSilent() const { return m_silent; }
    bool withStructureSubs() const { return m_withStructureSubs; }
    bool deletesImmediately() const { return m_deleteImmediately; }

private:
    void setDefaults();
    void collect(vc_Collection<zel_PropertyObject>& objects);
    // False when the user (an administrator) must stay.
    bool passesAdministratorGuard(zel_PropertyObject* user);
    static bool isAdministrator(zel_PropertyObject* object);
    // Database entries whose removal the user agreed to; removed only once
    // the step has passed its checks.
    void handleNetworkEntry(ow_DbNetwork* entry);
    void removeEntryNow(ow_DbNetwork* entry);
    void collectOpenDocuments(std::unordered_set<ow_Document*>& seen, vc_Collection<ow_Document>& documents);
    int refuse();
    bool mayDeleteObject(zel_PropertyObject* object);
    void split(vc_Collection<zel_PropertyObject>& documentLike, vc_Collection<zel_PropertyObject>& plain);
    bool runDeleteDialog(vc_Collection<zel_PropertyObject>& documentLike);
    bool runQuestionDialog(vc_Collection<zel_PropertyObject>& plain);
    bool askSapQuestion();
    void automaticAdditions();
    void cadPrePass();
    void releaseSessions();
    // Removes the databases the user agreed to remove; the network entries
    // below one whose removal failed leave the deletable list again.
    void removePendingDatabases(vc_Collection<zel_PropertyObject>& deletable);
    // After the question dialog's selection mode: the graphic entry of each chosen object graphic (not a 3D
    // one) becomes its owner's default entry, added to the owner when it has no equal one.
    static void makeChosenEntriesDefault(const vc_Collection<zel_PropertyObject>& chosen);
    void keepCompositesElsewhere(zel_CadDrawing* current);
    // 0 no, 1 yes, 2 yes with the folders of its projects.
    int askDatabaseRemoval(const zel_UcString& name);
    bool removeDatabaseNow(const zel_UcString& name, bool withFolders);

    vc_Collection<zel_PropertyObject> m_objects;
    vc_Collection<zel_PropertyObject> m_noRightObjects;
    vc_Collection<ow_Document> m_openDocuments;
    vc_Collection<ow_DbNetwork> m_networkEntries;
    // Database entries the user agreed to remove, with their choice of folders.
    vc_Collection<ow_DbNetwork> m_pendingDatabases;
    std::vector<bool> m_pendingWithFolders;
    // The network entries each pending database entry added to the list.
    std::vector<std::vector<zel_PropertyObject*>> m_pendingSubEntries;
    void* m_dialogContext = nullptr;
    vc_SSPCollection<zel_PropertyObject> m_keepObjects;

    bool m_withStructureSubs;
    bool m_withDocumentGroups;
    bool m_withoutCompositeSubs;
    bool m_silent;
    bool m_deleteFiles;
    bool m_deleteReadOnlyFiles;
    bool m_deleteChangedFiles;
    bool m_cadObjectsToManipulator;
    bool m_deleterExtraFlag;
    bool m_deleteFolderFiles;
    bool m_questionFlag;
    bool m_skipRightsCheck;
    bool m_deleteImmediately;
    bool m_quiet;
    bool m_autoWithStructureSubs;
    bool m_autoWithEmptyParents;
    bool m_deleteSpdfObjects;
    bool m_autoOptionsEnabled;
    bool m_cadAutoOptions;

    // The administrators the guard let through; one that joins the list
    // later (through a dialog or an addition) meets the guard at the last
    // rights sort.
    std::unordered_set<zel_PropertyObject*> m_acceptedAdministrators;
    int m_administrators = 0;
    int m_administratorsAccepted = 0;
};
