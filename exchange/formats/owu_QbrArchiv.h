#pragma once
// The archiving of project databases. Inside the system a user marks a
// database for archiving by moving its network entry below the archive group,
// and moves entries to the recycle-bin group the same way. The archive
// folders and the request files are written by a program outside the system;
// the system only reads them: on a restore it takes the database file out of
// the archive's ZIP file (the database import of the network re-creates the
// database from it), copies the project's files from the archive into the
// restored documents and stores them in the database, and removes the request.
//
// owu_QbrArchiv is the standard form, with the settings of the section
// "QBR_ARCHIVE" and the request file "RestoreFromArchiv.txt" (one archived
// database per line) in the temporary folder. owu_YokArchiv is one customer's
// form, with the settings of the section "ARCHIVIERUNG", the request file
// "reak.txt" (one request with its archive version and the post-processing
// to run), archive folders named with the version, and a post-processing of
// the restored database.
//
// One object serves one command, on the user-interface thread. Request names
// come from outside the system: a name that would lead out of the archive
// path (with a separator, "." or "..") is refused by prepareRestore.

#include "vc_String.h"
#include "vc_TokenString.h"

#include <vector>

class zel_PropertyObject;

class owu_QbrArchiv {
public:
    // Reads the settings.
    owu_QbrArchiv();

    const vc_String& archiveFolderName() const { return m_archiveFolderName; }
    const vc_String& recycleBinFolderName() const { return m_recycleBinFolderName; }
    bool hasArchivePath() const { return !m_archivePath.isEmpty(); }
    const vc_String& zipFilePath() const { return m_zipFile; }
    const vc_String& errorText() const { return m_errorText; }
    const vc_String& archiveFolder() const { return m_archiveFolder; }
    const vc_String& baseName() const { return m_baseName; }

    // Whether another database entry of the system database has the name
    // (letter case ignored); `except` is passed over.
    bool isDatabaseNameUsed(const vc_String& name, zel_PropertyObject* except);
    // Puts the database entry below the first database group of the name and
    // empties its "P_archiveDbName". False without an entry, for a group
    // that is not found (errorText then says so) and on a database error.
    bool assignArchiveGroup(zel_PropertyObject* entry, const vc_String& groupName);

    // Whether "RestoreFromArchiv.txt" holds a line that is not empty.
    static bool hasRestoreRequests();
    // The request names, one per line that is not empty, trimmed; false when
    // there is none.
    bool readRestoreRequests(std::vector<vc_String>& names);
    // Archive folder and base name of the request (the name up to its "@").
    bool prepareRestore(const vc_String& name);
    // Extracts the archive's ZIP file into the temporary folder; the path of
    // the database file (the first file of the archive). False, the
    // temporary folder unchanged and the reason in the error file, for an
    // archive that CZip refuses, also one holding two files of one name.
    bool extractDatabaseFile(vc_String& databaseFile);
    // Copies the project's files from the archive's project-files folder over
    // the documents of the restored database and stores them in it.
    bool adjustProjectFiles(const vc_String& databaseName);
    // Takes the request's lines out of the request file; the other lines stay
    // in order. Nothing before readRestoreRequests, or when it cannot be read.
    void removeRestoreRequest(const vc_String& name);
    // Whether the restored project should be brought up to the current model:
    // false only when the ZIP file was written after the day of the last
    // model change.
    bool needsProjectUpdate() const;
    // The first line of a text file, trimmed; false when it cannot be read.
    static bool readFirstLine(const vc_String& path, vc_String& line);
    // The first folder inside the archive folder; empty when there is none.
    void findProjectFilesFolder(vc_String& folder) const;

private:
    void readConfiguration();

    vc_String m_archiveFolderName;
    vc_String m_recycleBinFolderName;
    vc_String m_archivePath;
    vc_TokenString m_lastModelChange;
    vc_String m_errorText;
    vc_String m_archiveFolder;
    vc_String m_requestFile;
    vc_String m_zipFile;
    vc_String m_baseName;
    bool m_customerNaming = false;
};

class owu_YokArchiv {
public:
    // Reads the settings.
    owu_YokArchiv();
    virtual ~owu_YokArchiv();

    const vc_String& archiveFolderName() const { return m_archiveFolderName; }
    const vc_String& recycleBinFolderName() const { return m_recycleBinFolderName; }
    const vc_String& zipFilePath() const { return m_zipFile; }
    const vc_String& errorText() const { return m_errorText; }
    const vc_String& archiveFolder() const { return m_archiveFolder; }
    const vc_String& requestedName() const { return m_requestedName; }
    const vc_String& requestedVersion() const { return m_requestedVersion; }
    bool resetsDocumentRevision() const { return m_resetRevision; }
    bool resetsCreator() const { return m_resetCreator; }
    bool clearsSapData() const { return m_clearSap; }
    const vc_String& creatorName() const { return m_creatorName; }

    // Whether the batch request entry and the archive path are both set.
    bool isRestoreConfigured() const;

    bool isDatabaseNameUsed(const vc_String& name, zel_PropertyObject* except);
    bool assignArchiveGroup(zel_PropertyObject* entry, const vc_String& groupName);

    // Reads "reak.txt" from the temporary folder: false when it is missing or
    // its first line is empty. The argument is not used.
    bool readRestoreRequest(int unused = 0);
    // readRestoreRequest and, on true, the requested name.
    bool nextRestoreRequest(vc_String& name);
    // A request without a file; the three switches read "1" after trimming.
    void setRestoreRequest(const vc_String& name, const vc_String& version, const vc_String& archiveDbName,
                           const vc_String& resetRevision, const vc_String& resetCreator, const vc_String& creatorName,
                           const vc_String& clearSap);
    // Archive folder and base name of the request, then the check of the
    // archive's "version.txt" against the requested version.
    bool prepareRestore();
    bool extractDatabaseFile(vc_String& databaseFile);
    bool adjustProjectFiles(const vc_String& databaseName);
    // Deletes the request file read last; nothing when there is none.
    void deleteRestoreRequest();
    bool needsProjectUpdate() const;
    static bool readFirstLine(const vc_String& path, vc_String& line);
    void findProjectFilesFolder(vc_String& folder) const;
    // Resets document revisions and creators and clears the SAP order data
    // of the restored database, as the request's switches say.
    bool postProcess();

private:
    void readConfiguration();
    void setPostProcessOptions(const vc_String& resetRevision, const vc_String& resetCreator, const vc_String& clearSap,
                               const vc_String& creatorName);
    bool resetPass(double& factor, int& step);
    bool sapPass(double& factor, int& step, bool& connectedHere);

    vc_String m_archiveFolderName;
    vc_String m_recycleBinFolderName;
    vc_String m_batchRequest;
    vc_String m_archivePath;
    vc_TokenString m_lastChange;
    vc_String m_errorText;
    vc_String m_archiveDbName;
    vc_String m_requestedName;
    vc_String m_archiveFolder;
    vc_String m_requestFile;
    vc_String m_zipFile;
    vc_String m_requestedVersion;
    vc_String m_baseName;
    vc_String m_restoredDatabase;
    bool m_resetRevision = false;
    bool m_resetCreator = false;
    bool m_clearSap = false;
    vc_String m_creatorName;
    bool m_customerNaming = false;
};
