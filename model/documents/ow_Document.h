#pragma once
// ow_Document: a document with its file: the date, size and name of the file, and its contents. Contents
// found in the embedded pFileContents are moved into the separate object of pFileContentsPtr; both places
// stay in the stored layout.
//
// A document's file is on disk (at getFilePath), in the database (the in-database bit 0x10 of pWOptions, the
// bytes in the contents object), or there is none ("DOC_HASNOFILE"). File paths are built the Windows way and
// stay inside the document's project folder (docs/paths.md).
//
// pDate holds the file's last-write time in seconds since 1970 in 32 bits. It is read as an unsigned count, so
// times up to 2106 fit; a time before 1970 is no file time a document keeps.

#include "PLink.h"
#include "odb_types.h"
#include "zel_BinData.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <string>

class ow_DocuGroup;
class zel_Project;
class vc_TokenString;
class zel_BinData;
class zel_UcTokenString;

class ow_Document : public zel_WorldObject {
public:
    // The type code "Document" and the kind code 8.
    ow_Document();
    // A document of that type code and kind code (a drawing: "CadDrawing" and 5).
    ow_Document(const zel_String& type, int kind);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_Document(_V_ACT* act);
    // A copy with the source's values, stored contents, date, size and file name. Made while a project of
    // the same database is current (and no check runs) it is filed there and its file name is made unique
    // among the project's documents; otherwise it stays outside any type master.
    ow_Document(const ow_Document& source);
    ow_Document& operator=(const ow_Document&) = delete;
    // A new stored copy in the session's default database; null after a database error (reported).
    ow_Document* copyPersistent() const override;
    // The contents object goes with the document.
    ~ow_Document() noexcept(false) override;

    // "P_filedate", "P_filesize", "P_filename", "P_isindb" and the revision texts; else the plant object's.
    zel_Property* getProperty(const zel_UcString& name) override;
    // With bit 4, the eight built-in file and revision properties are listed too.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    // "P_filename": the new path made unique within the project and stored as the file name (2); 3 when
    // it is the current path, 1 when the document may not change.
    int setProperty(zel_Property* value, bool recalculate) override;
    // The plant object's check, then the in-database bit cleared for documents in the states 0 and 3 (repair).
    // A database error while the stored contents are read is printed; with repair the contents link goes,
    // except after the out-of-process-memory error (53), which repairs nothing.
    bool clean(bool repair, int mode) override;

    // The document's data-sheet files: "MPDOCUFILE" as stored, not mapped into the catalogue.
    vc_String getDataSheetFileName() override;
    // With no file of its own on disk, the type code with "INDB" appended.
    zel_String* typeCopy() const override;

    // The part of the stored file name after its last "\"; all of it without one.
    virtual zel_UcString getFileName() const;
    // The full path of the file: the stored name as it is for a document without project; else the folder
    // of its document group, or of its owning document (revisions and red-lines), or the project's folder,
    // then "\" and the file name. Empty without a file name, for a name that would lead out of the folder
    // ("..", "." or one with "/"), and for a path that lies outside the project's folder once resolved on
    // disk (a group folder, a folder above or the file itself that is a symbolic link to elsewhere).
    virtual void getFilePath(zel_UcString& path);
    zel_UcString filePath();
    // Stores the last "\"-part of the text as the file name, unless it equals the stored one (letter case
    // ignored) or holds < > : " / \ | * ?. The file stays where it is; the side files of the old name
    // (".SAV", ".DDF", ".BAK") are deleted, those named after the old base name only when no other document
    // of the project keeps a file of that base name in the same folder.
    virtual void setFileName(const zel_UcString& text);
    // Deletes the side files of a file path (".SAV", ".DDF", ".BAK"): the drawing data file of the whole name
    // always, those of the base name only when no other document of the project keeps a file of that base
    // name in the same folder (A.dwg beside A.xls). Failures are ignored.
    void deleteSideFiles(const std::wstring& path);
    // Moves the file on disk to the new path (inside the project folder, never over an existing file) and
    // takes its name; a read-only file stays read-only. False when nothing moved.
    virtual bool renameFile(const zel_UcString& newPath);

    // "DOC_HASNOFILE" when the document has it, else the in-database bit (0x10) of the options.
    bool hasNoFile();
    // Whether the file is open for writing by another program (the in-use bit counts while it exists and is
    // read-only); the bit is cleared once the file is seen free.
    bool isFileInUse();
    void setInUse(bool inUse) { setOption(0x80000, inUse); }
    ow_DocuGroup* getDocumentGroup();
    ow_Document* getOwnerDocument();

    // The file's last-write time, seconds since 1970, read as unsigned 32 bits.
    int64_t getDate() const { return int64_t(uint32_t(pDate)); }
    void setDate(int64_t seconds);
    // The size of the stored contents while the file is in the database, else pSize.
    int32_t getSize();
    void setSize(int32_t size);
    // Date and size from the file at getFilePath.
    void updateFileInfo();
    // True when the file named by the document's name exists with pDate and getSize.
    bool isFileUnchanged();

    // --- contents in the database ------------------------------------------------------------------

    // Reads the file at getFilePath into the contents object (in pieces, straight into the stored bytes)
    // and marks the document in the database. True at once when it is already there or has no file.
    virtual bool storeFileInDatabase();
    // Writes the stored contents to getFilePath, as a read-only copy (the document stays in the database)
    // or for good. The file is written beside the target and renamed over it only when every byte was
    // written: a failed write leaves the old file as it was. Stored contents of 0 bytes give an empty file;
    // false without a contents object.
    virtual bool restoreFileFromDatabase(bool readOnlyCopy);
    // Writes the stored file into the document's folder under a name the user confirms or chooses (with
    // uniqueName, a free name without asking) and returns it to disk; with subDocuments the documents below
    // follow. A name the user gives that is no valid file name is asked again, never used: an existing
    // file is overwritten only after a yes.
    bool readOutFile(bool subDocuments, bool uniqueName);
    // Stored files are not removed here: shows "INFO_FILE_NO_RELEASE".
    void releaseFile(bool subDocuments);
    // Gives this document a copy of the source's contents, or none; false when it may not change or the
    // contents could not be read or copied.
    bool copyFileContentsFrom(ow_Document* source);
    // Takes over the other document's stored file contents (and with them the in-database mark); when the
    // other keeps none, reads its own file into the database instead. False when this document may not
    // change or nothing could be taken; failures of the database are reported.
    bool takeFileContents(ow_Document* other);
    bool ensureContentsObject(bool force);
    bool clearFileContents();
    // Releases the contents object from memory unless it has unsaved changes; false when nothing was released.
    bool releaseFileContents();
    // Sets or clears the in-database bit, announcing "P_isindb"; nothing while hasNoFile already says so.
    void setInDatabase(bool inDatabase);
    // True when no contents are stored, also when the contents object cannot be read.
    bool hasNoStoredContents();
    // True when the file holds exactly the stored contents (compared in pieces).
    bool isStoredContentsOf(const std::wstring& path);
    // Moves older inline contents into the contents object.
    bool moveInlineContents();
    // The folders from the root project's down to the document's group, each with its visibility and
    // read-only security ids (";"-separated), as three "|"-separated lists of equal length.
    void collectFolderAccessLists(vc_TokenString& folders, vc_TokenString& visibility, vc_TokenString& readOnly);
    // Makes those folders with their rights (ow_FileUtil::createFoldersWithRights).
    bool createFoldersWithRights();

    // --- templates (REPORT_PATH is the report folder; none of these serves a "CadDrawing") ----------------

    // Stores "VIEWTYPE": the template's path (relative to the report folder, beginning with "\", when it
    // lies below it), then ":" and its "APP_GUID" when it has one.
    bool setTemplateViewType(const zel_UcString& templatePath);
    // The document's template: at its stored place, under the folder "report.tpm" maps the old folder to,
    // or, with checkGuid, the one template below the report folder with the stored identifier.
    bool resolveTemplatePath(zel_UcString& templatePath, bool checkGuid);
    // The identifier stored in "VIEWTYPE"; false without one.
    bool getTemplateGuid(zel_UcString& guid);
    // The identifier of a ".tpl" file (its first "APP_GUID" line).
    bool readTemplateGuid(const zel_UcString& templatePath, zel_UcString& guid);
    // The one "start.tpl" below the report folder with the identifier; false for none or several.
    bool findTemplateByGuid(const zel_UcString& guid, zel_UcString& templatePath);
    // Sets the properties the document has from the template's "APP_PROPERTY" lines ("$ONCREATION$" values
    // skipped, none created); changed gets each changed property's name and former value.
    void applyTemplateProperties(vc_Collection<zel_UcTokenString>& changed);

    // --- revisions ------------------------------------------------------------------------------------

    // Empties the approval, state and issue properties the document has (creating none); true.
    bool resetApprovalProperties();
    // The same for any object that carries these properties (a drawing's title block, "VCS-TITL").
    static void resetApprovalPropertiesOf(zel_PropertyObject& object);

    // Databases written before the wide texts: each empty wide text takes its
    // narrow one, which is emptied. False when the object may not change.
    bool migrateFileName();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // A new document, filed in the current project only with registerInProject (copies file themselves).
    explicit ow_Document(bool registerInProject);
    // The document part of a copy: the source's stored contents (a copy of them, or none), date, size, file
    // name and plant-object values. Nothing when it is this document or it may not change.
    void copyDocumentFrom(const ow_Document& source);
    // A copy joins the current project when that is a project of its database and no check runs: that
    // project, else null (the copy then stays outside any type master).
    zel_Project* joinCurrentProject();
    bool isDrawingDocument() const;
    // The revisions ("VCS-REVI" composite sub objects), highest "REVISION" first, or oldest first.
    void collectRevisions(vc_Collection<zel_PropertyObject>& revisions, bool byCreation);
    // "OJM_REVISIONTEXT", "OJM_LASTUPDATE_DATE"/"_USER" and the "P_lastrevision" group; null for other names.
    zel_Property* revisionProperty(const std::wstring& name);
    // The contents object, loaded; null when none is linked.
    zel_BinData* contents();
    // getFilePath's path; false when it was refused for leading out of the project folder (path then empty).
    bool buildFilePath(std::wstring& path);
    // Leaves the path as it is when it lies inside the project's folder once resolved on disk (or the
    // document has no project), else empties it; false when emptied.
    bool confineToProject(std::wstring& path);
    // The repair of a document whose stored contents cannot be read: the contents link and the in-database
    // bit are cleared.
    void forgetStoredContents();

    o_4b pDate;
    o_4b pSize;
    zel_String pFileName;
    zel_UcString pUcFileName;
    zel_BinData pFileContents;
    Link<zel_BinData> pFileContentsPtr;
};

template <>
PClass* PClassObject<ow_Document>::Pointer();
