#pragma once
// cm_AsBuildExportToDocmentum: the as-built export. It hands the documents
// and drawings of a project over to the document-management system, which
// is nothing but its import folder here (setting "DCMTIMPDIR" of section
// "DOCUMENTUM"): office documents are converted to PDF, drawings plotted to
// PDF, other files copied unchanged, all assembled in a transfer folder,
// each with a meta file made from a report template; then copied into the
// import folder, and every exported object is marked ("HYPERLINK",
// "DMS_SYNC", "DMS_SYNC_TYPE"). The members of file groups are merged into
// one PDF per group afterwards.
//
// Files are written only below the transfer folder and the import folder,
// only over regular files and never through a link; a file whose path would
// lead out of its folder is not written. The transfer folder is emptied of
// the files the walk finds below it, links removed as links, never
// followed. A check-in PDF leaves the system only after its copy in the
// import folder has been compared with it byte for byte.

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_AsBuiltFileGroup.h"
#include "zel_Command.h"

#include <map>

class ow_Document;
class zel_Project;
class zel_PropertyObject;

class cm_AsBuildExportToDocmentum : public zel_Command {
public:
    cm_AsBuildExportToDocmentum();
    explicit cm_AsBuildExportToDocmentum(zel_Project* project);
    ~cm_AsBuildExportToDocmentum() override;
    cm_AsBuildExportToDocmentum(const cm_AsBuildExportToDocmentum&) = delete;
    cm_AsBuildExportToDocmentum& operator=(const cm_AsBuildExportToDocmentum&) = delete;

    int step() override;

    // Exports the documents and drawings of the collection without steps;
    // false for an empty collection.
    bool exportDocuments(vc_Collection<zel_PropertyObject>& objects);
    // Document groups of the selection stand for their documents.
    void exportSelection(vc_Collection<zel_PropertyObject>& selection);
    // One file group merged as after an export.
    void exportFileGroup(zel_PropertyObject* fileGroup);

    void setTransferFolder(const vc_String& folder) { transferFolder = folder; }
    const vc_String& getTransferFolder() const { return transferFolder; }
    bool wasExported() const { return exported != 0; }
    void setDatabaseNames(const vc_Collection<vc_String>& names);

    // --- export names and meta reports ------------------------------------------------------------------

    // The root project's path of the current project and its part before
    // "_prj_"; nothing changes without a current project or root project.
    void takeProjectPaths();
    // The folder with every occurrence of the root path replaced by its
    // short form.
    void mapFolder(vc_String& result, const vc_String& folder) const;
    // The folder and name of a file group's merged PDF (without ".pdf").
    vc_String fileGroupPath(zel_PropertyObject* group);
    // The meta file of a document, drawing or file group, from the report
    // template "METAREPORT": into the transfer folder, or with none straight
    // into the import folder. False (reported) when no report came back or
    // it could not be copied there.
    bool writeMetaReport(zel_PropertyObject* object);

    // --- file groups -------------------------------------------------------------------------------------

    // 0 when the document is not to be exported because its file group was
    // refused; the user is asked once per group whose codes differ.
    int fileGroupStatus(zel_PropertyObject* document);
    void exportFileGroups();

    // The names one object of the export gets; empty paths when one of them
    // would lie outside its folder.
    struct ExportNames {
        vc_String transferFile, transferMeta, targetFolder, targetFile, targetMeta;
    };
    ExportNames exportNames(zel_PropertyObject* object, bool plotted);

    const vc_Collection<zel_PropertyObject>& copies() const { return copyList; }
    const vc_Collection<zel_PropertyObject>& plots() const { return plotList; }
    const vc_Collection<zel_PropertyObject>& conversions() const { return convertList; }

private:
    void init(zel_Project* project);
    int prepareTransferFolder();
    int selectDatabases();
    int exportDatabases();
    void collectDocuments(const vc_String& database);
    void createPdfFiles();
    bool transferFiles();
    // Deletes the files below the transfer folder (links as links).
    void emptyTransferFolder();
    void clearLists();

    vc_Collection<vc_String> databaseNames;
    vc_String transferFolder;
    vc_String rootPath;
    vc_String rootPathShort;
    std::map<int, zel_AsBuiltFileGroup> fileGroupTable;
    vc_Collection<zel_PropertyObject> seenFileGroups;
    vc_Collection<zel_PropertyObject> copyList;
    vc_Collection<zel_PropertyObject> plotList;
    vc_Collection<zel_PropertyObject> convertList;
    vc_String metaExtension;
    vc_MultiUserType savedMultiUser = vc_NoMultiUser;
    unsigned char exported = 0;
    zel_Project* project = nullptr;
};
