#pragma once
// zel_DbNetworkInfo: the information object behind an entry of the database
// network tree (domains, hosts, database groups, databases, sessions, and
// the projects, tasks, document groups, documents and drawings below a
// database). It has no dialog of its own: it builds the entry's popup menu,
// and its members are the handlers of that menu. Handlers that need the
// object an entry stands for open it through the entry and close it again
// on every way out. Source unit idbnet; everything runs on the
// user-interface thread.

#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoObject.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class NameValueList;
class PLink;
class ow_Document;
class owu_QbrArchiv;
class zel_Project;
class giu_ReportUtil;
class gi_CheckObjects;
class ow_DbNetwork;
class VMenu;
class VMenuItem;
class zel_PersistentObject;
class zel_String;

class zel_DbNetworkInfo : public zel_InfoObject {
    V_CLASS(zel_DbNetworkInfo)
public:
    zel_DbNetworkInfo();
    explicit zel_DbNetworkInfo(VWindow* owner);
    ~zel_DbNetworkInfo() noexcept override;

    // The entry a popup was opened on; clears the several-entries mark.
    void setPopupEntry(ow_DbNetwork* entry);
    // The same, for the tree view before a drop.
    void setTreeEntry(ow_DbNetwork* entry);
    ow_DbNetwork* entry() const { return m_entry; }
    bool isSeveral() const { return m_several; }
    const vc_Collection<ow_DbNetwork>& selectedEntries() const { return m_selected; }

    // Appends the entry's rows to the menu; the position and show flag are
    // the popup utility's, which shows the menu itself.
    virtual void showPopupMenu(int x, int y, VMenu* menu, int show);
    // The same for several selected entries; the clicked one is the entry.
    virtual void showPopupMenuForSeveral(int x, int y, VMenu* menu, int show, vc_Collection<ow_DbNetwork> selection);

    // Connects the entry's database and gives the object the entry stands
    // for (null when there is none or its host does not answer).
    zel_PersistentObject* openEntryObject();
    void closeEntryObject();

    // ===== database creation =====
    // Asks for the name of a new database through the main view, creates it
    // with the administrator account, enters it below the shown host or
    // group, loads the schema and initialises the object model as asked.
    // The full name ("name.prj@host"), or empty after cancel or failure.
    vc_String createDatabase(bool initModel, bool createSchema, const char* defaultName, NameValueList* profile,
                             int sizeMiB);
    // The rules of database names. Refuses (false, after its message) an
    // empty name, one beginning with a blank, one of more than one
    // "@"-separated word, and one with other characters than letters,
    // digits, "-", ".", "@" and "_" or longer than 30 characters; false
    // without a message when no host lies above the entry. Else completes
    // the name in place: ".prj" unless it ends so, then "@" and the host.
    bool checkDatabaseName(vc_String& name);

    // ===== the handlers of the popup =====
    void onCreateDatabase(VMenuItem& item);
    void startKovel(VMenuItem& item);
    void addHost(VMenuItem& item);
    void searchObjects(VMenuItem& item);
    void deleteEntry(VMenuItem& item);
    void addDatabaseGroup(VMenuItem& item);
    void importDatabase(VMenuItem& item);
    void importDatabaseFromXml(VMenuItem& item);
    void restoreFromArchive(VMenuItem& item);
    void restoreYokArchive(VMenuItem& item);
    void newProject(VMenuItem& item);
    void exportDatabase(VMenuItem& item);
    void copyDatabase(VMenuItem& item);
    void changeDatabaseFolder(VMenuItem& item);
    void moveToRecycleBin(VMenuItem& item);
    void archiveDatabase(VMenuItem& item);
    void toggleNoAutoArchive(VMenuItem& item);
    void changeStandards(VMenuItem& item);
    void selectCatalogs(VMenuItem& item);
    void checkCatalogRevision(VMenuItem& item);
    void addDocumentGroup(VMenuItem& item);
    void openDocument(VMenuItem& item);
    void viewDocument(VMenuItem& item);
    void recreateReport(VMenuItem& item);
    void printReport(VMenuItem& item);
    void assignDrawingFile(VMenuItem& item);
    void unlinkFromParent(VMenuItem& item);
    // The work-copy submenu: 1 when the dialog ran, 0 when the entry's
    // object could not be opened.
    int checkOutProject();
    int checkInProject();
    int synchronizeProject();
    int checkInDrawings();
    int checkCopyProject();
    void cutObject(VMenuItem& item);
    void copyObject(VMenuItem& item);
    void pasteObjects(VMenuItem& item);
    void reloadEntry(VMenuItem& item);

    // 0: the standard archiving's entry was offered; 1: the customer variant's.
    int archivingVariant() const { return m_archivingVariant; }

private:
    using Right = ow_UserManager::Right;
    // The entry's host answers and it is no session.
    bool isAvailable();
    // The entry may be changed (no read-only session, no check-out mark, not
    // read-only) and, when rights are named, the user holds one of them.
    bool isChangeable(std::initializer_list<Right> rights);
    // Whether a database entry lies in the group named like the archive folder.
    bool isInArchiveGroup(const vc_String& folder);
    // The entries of the popup, section by section (showPopupMenu).
    struct PopupTerms;
    VMenuItem* addPopupItem(VMenu* menu, const wchar_t* key, void (zel_DbNetworkInfo::*handler)(VMenuItem&),
                            bool enabled);
    void addArchiveItem(VMenu* menu, const wchar_t* key, int variant, bool enabled);
    void addDeleteEntry(VMenu* menu, const PopupTerms& terms);
    void addCreationEntries(VMenu* menu, const PopupTerms& terms);
    void addDatabaseEntries(VMenu* menu, const PopupTerms& terms);
    void addProjectEntries(VMenu* menu, const PopupTerms& terms);
    void addDocumentEntries(VMenu* menu, const PopupTerms& terms);
    void addWorkCopyEntries(VMenu* menu, const PopupTerms& terms);

    ow_DbNetwork* m_entry = nullptr;
    bool m_several = false;
    vc_Collection<ow_DbNetwork> m_selected;
    ow_DbNetwork* m_copyTarget = nullptr;
    int m_archivingVariant = 0;
    // Fills the submenu of new documents and keeps the entry a document is
    // made for, as long as the menu may be used.
    std::unique_ptr<giu_ReportUtil> m_reports;

    // ===== database transfer =====
public:
    // Creates a database below the shown host or group and streams the file
    // into it with the stream tool (the user chooses the file when none is
    // given), then fits the copy to its new name unless skipPostProcessing.
    // newName: the created database's full name. A failed run removes the
    // database it made and answers false.
    bool importDatabase(const char* defaultName, const char* streamFile, vc_String& newName, bool skipPostProcessing,
                        NameValueList* profile);
    // Streams the database into the file (an empty one becomes a temporary
    // file) and fills the profile with the database's backend profile. True
    // when the tool reported its success and no error.
    bool streamOutDatabase(const vc_String& database, zel_String& streamFile, NameValueList* profile);
    // Copies the shown database entry's database into a new one below the
    // copy target (the drop's), else below the host or group above it.
    void copyDatabase();
    // The tree view's drop of a database entry on a host or group.
    void copyDroppedDatabase(ow_DbNetwork* entry, ow_DbNetwork* target);
    ow_DbNetwork* copyTarget() const { return m_copyTarget; }
    // The size a database needs for a stream file of that many MiB (whole
    // MiB plus one): a tenth more, at most 100 MiB more.
    static int importSizeMiB(int fileMiB);

private:
    // Runs a database tool with the arguments, each a word of its own, and
    // shows its output lines on the console. errorLine: the first or last
    // line that reports an error (as firstError says); succeeded: whether a
    // line says "class instance streamed". False when it could not start.
    bool runDatabaseTool(const wchar_t* tool, const std::vector<vc_String>& arguments, bool firstError,
                         vc_String& errorLine, bool& succeeded);
    // The failure dialog after a tool run: the failure text, two line ends
    // and the tool's line.
    void showToolFailure(const wchar_t* failureKey, const vc_String& line);
    // Whether a document of a project keeps its file outside the database.
    bool hasDocumentOutsideDatabase(const vc_String& database);
    // The document a database link of a document selection leads to; a
    // link that leads nowhere raises PError::LinkTargetMissing.
    static ow_Document* documentFromLink(const PLink& link);
    // The database entry of that name among the shown entry's sub-entries.
    ow_DbNetwork* databaseEntryBelow(ow_DbNetwork* parent, const vc_String& name);
    // Fits a streamed or copied database to its name: its root project's
    // name, path and database values, documents' contents in their own objects.
    void adjustImportedDatabase(const vc_String& name, ow_DbNetwork* entry);
    // Takes a database this object made back again, with its entry below parent.
    void removeMadeDatabase(ow_DbNetwork* parent, const vc_String& name);
    // The resets and the ERP clearing after a copy, as the check dialog asks.
    void resetCopiedObjects(const vc_String& name, gi_CheckObjects& check);
    // Connects a database for a transfer (multi-user, as the current
    // project database) after remembering the project database and the
    // multi-user mode; false, with both set back and failureKey on the
    // console, when it cannot be connected.
    bool connectForTransfer(const vc_String& database, const wchar_t* failureKey);
    // Disconnects it and sets both back.
    void endTransferConnection(const vc_String& database);
    vc_String m_transferProject;
    int m_transferMode = 0;
    void copyWithTool(const vc_String& source, ow_DbNetwork* target);
    void copyThroughStream(const vc_String& source, ow_DbNetwork* target);
    void finishCopy(const vc_String& name, ow_DbNetwork* target);
    // Host and group entries: the same question with their own texts.
    void addNetworkEntry(const char* type, const wchar_t* caption, const wchar_t* prompt);
    // The nearest window above that is the start dialog, closed with OK:
    // the module or the CAD host takes the entry as its start object.
    bool acceptStartDialog();
    // Copy or cut the entry's object into the system database's clipboard.
    void copyEntryObject(bool cut);

    // ===== network entries =====
public:
    // Moves the workstation to the domain whose server the entry is: writes
    // the machine-wide database identification, INI file and node (all
    // empty for this computer's own host), closes the session, starts the
    // project manager and ends the program. Nothing after a no, and nothing
    // for a host name that is no plain network name.
    void changeDomain();
    // How the domain change ends the program (tests replace it).
    static void (*endProgram)(int code);
    // The reload with its mode (2 from the menu): rebuilds the entries below
    // the shown entry from the databases.
    void reloadEntry(VMenuItem* item, int mode);
    // Restores one request of the standard archiving; true when the database
    // came back.
    bool restoreArchivedDatabase(owu_QbrArchiv& archive, const vc_String& request);
    // Imports the project-defaults files that exist for the object manager's
    // "P_objm" names and the current language into the project.
    static void loadProjectDefaults(zel_InfoObject* caller, zel_Project* project);
    static void importProjectDefaultsFile(zel_InfoObject* caller, zel_Project* project, const vc_String& file);
    // The project XML import that importProjectDefaultsFile runs (tests
    // install their own).
    using ProjectDefaultsImporter = void (*)(zel_InfoObject* caller, zel_Project* project, const vc_String& file);
    static ProjectDefaultsImporter projectDefaultsImporter;
    // The batch after an XML import as an argument vector: the words of
    // PRJ_XML_BATCH_AFTER_IMPORT (blanks separate, double quotes group), each
    // with its placeholders %FULLXML%, %XMLPATH%, %XMLNAME% and %DBNAME%
    // (letter case ignored) replaced; empty when no batch is set.
    static std::vector<std::wstring> batchAfterImport(const vc_String& xmlFile, const vc_String& database);

private:
    // The common course of the work-copy handlers; the dialog run is given
    // the entry's object and answers the work-copy database's name (check-out).
    int runWorkCopy(int which);
};
