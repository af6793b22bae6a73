#pragma once
// zel_NewDefaultsCmd: fills the definition database with the definitions
// of the installation's module files (units, table labels, definition
// objects, link, connection and connection-point definitions, object
// tables, view types) and with the default objects, in its one step; or,
// through a reader-list file, from the files that list names (articles
// too).
//
// Within one command the first file of a kind replaces the old definitions
// of that kind and every later file of the kind adds to them. A run is one
// transaction: the definition database is committed once when the run has
// gone through, and a run that fails midway (an error, or a file whose
// reading was refused with a report) is undone, so that the database stays
// as it was before the run.
//
// Only an administrator may run it, and only while no other client has the
// definition database open: the command registers this client single-user
// for its life.

#include "zel_Command.h"

#include "vc_String.h"

#include <functional>
#include <string>

class zel_NewDefaultsCmd : public zel_Command {
public:
    // Registers this client single-user in the definition database.
    zel_NewDefaultsCmd();
    // Gives the single-user registration back.
    ~zel_NewDefaultsCmd() override;

    // The guards, the initialisation dialog, the module files and the
    // updates the user chose; always 1.
    int step() override;

    void initialiseFromModuleFiles();
    // The lines of a reader-list file ("keyword;file", "#" comments).
    void initialiseFromReaderList(const vc_String& path);
    void readUnitsFromReaderList(const vc_String& path);
    void runReader(const vc_String& keyword, const vc_String& fileName);
    // One line of a reader list: false for a line that is skipped (no words,
    // or "#" first); else word 0 upper-cased and word 1 (further words are
    // not used).
    static bool readerListLine(const std::wstring& line, std::wstring& keyword, std::wstring& file);
    // Whether runReader knows the keyword (upper case).
    static bool isKnownReader(const std::wstring& keyword);

    // One file each (full path).
    void readUnits(const vc_String& path);
    void readTableLabels(const vc_String& path);
    void readDefinitionObjects(const vc_String& path);
    void readLinkTypes(const vc_String& path);
    void readConnectionTypes(const vc_String& path);
    void readObjectTables(const vc_String& path);
    void readViewTypes(const vc_String& path);
    void readConnectionPointDefinitions(const vc_String& path);
    void readArticles(const vc_String& path);
    void readDefaultObjects();
    // Language-string files are not read into the database.
    void readLanguageStrings(const vc_String&) {}

    void offerDefaultObjectFileWrite();
    // The text on the console unless a CAD host is attached.
    static void consoleProgress(const char* text);
    // True when the file is there; otherwise "INFO_NOFILE" is shown.
    bool checkFileExists(const vc_String& path);

    bool singleUserGranted() const { return m_singleUserGranted; }
    // Set by the options of the dialog (step).
    bool readModuleFiles() const { return m_optReadModuleFiles; }
    void setReadModuleFiles(bool on) { m_optReadModuleFiles = on; }
    void setReadDefaultObjects(bool on) { m_optReadDefaultObjects = on; }
    void setDefaultDirectory(bool on) { m_optDefaultDirectory = on; }

private:
    // Runs the work as one transaction of the session: committed when it
    // went through, undone when it threw or a read was refused; errors
    // reach the caller.
    void runAsOneTransaction(const std::function<void()>& work);
    void commitUnlessInRun();
    void updateDatabase(const vc_String& name, bool alwaysDisconnect);
    // Runs the command system's "zel_UpdateProjectDBs"; tells the user
    // when the program has none that runs it.
    void updateProjectDatabases();
    void deleteViewTypes();
    void deleteArticles();
    void readerListPass(const vc_String& path, bool unitsOnly);
    // "  ( list / line )" while a line of a reader list runs, else empty.
    std::wstring listPlace() const;
    // "INFO_NOFILE" with the path.
    void reportMissing(const vc_String& path);

    bool m_pendingDeleteObjectTables = true;
    bool m_pendingDeleteViewTypes = true;
    bool m_pendingDeleteTableLabels = true;
    bool m_pendingDeleteDefinitionObjects = true;
    bool m_pendingDeleteArticles = true;
    bool m_pendingDeleteUnits = true;
    bool m_pendingDeleteLinkTypes = true;
    bool m_pendingDeleteConnectionTypes = true;
    bool m_pendingDeleteConnectionPointDefinitions = true;
    bool m_optUpdateProjectDatabases = false;
    bool m_optUpdateSystemDatabase = false;
    bool m_optReadModuleFiles = false;
    bool m_optReadDefaultObjects = false;
    bool m_optDefaultDirectory = false;
    bool m_singleUserGranted = false;
    bool m_optUpdateArticleDatabase = false;

    // Inside runAsOneTransaction: the per-file operations do not commit.
    int m_runDepth = 0;
    // A read in the run was refused with a report: the run is undone.
    bool m_runFailed = false;
    // The reader list and line being run, for the messages.
    vc_String m_listPath;
    int m_listLine = 0;
};
