#pragma once
// giu_DocumentUtil: moves documents' files between disk and database for lists of documents, with the
// questions a user answers (interactive) or decided by configuration (silent). Stateless: callers make one on
// the stack.
//
// No run loses a file: a disk file goes only once the database holds its content, a file the user chose to
// keep is not overwritten, and an existing file is replaced only by a whole new one. The answer of a run says
// whether every file was moved.

#include "vc_String.h"

#include <cstdint>

class ow_Document;
class vc_TokenString;
class zel_UcString;
class zel_PropertyObject;
template <class T>
class vc_Collection;

class giu_DocumentUtil {
public:
    // --- into the database -------------------------------------------------------------------------------

    // Reads the files of the documents (and of their red-line documents) into the database, committing after
    // each with SINGLE_READ_IN, and deletes the disk files once the whole run succeeded. False (with the
    // files not read in named) when any was not read in.
    bool readInDocuments(vc_Collection<ow_Document>& documents, bool interactive);
    bool readInDocument(ow_Document* document, bool interactive);
    // Reads the one document's file into the database when it is not kept there and commits; the disk file
    // stays. A file open in another program is skipped (named to the user with ask); true when the document
    // keeps its file in the database afterwards.
    bool readIntoDatabase(ow_Document* document, bool ask);
    // Every document below the object (STRUCTURE and COMPOSITE, any depth); false when there is none.
    bool readInSubDocuments(zel_PropertyObject* object, bool interactive);
    // Before an operation: the object's documents (with recurse those below it) have their files in the
    // database; without reportOnly a document on disk is read in silently.
    bool checkDocumentsReadIn(zel_PropertyObject* object, bool reportOnly, bool recurse);
    // Gives documents whose files are in the database back to their disk files, writing nothing. A document
    // whose disk file is gone stays in the database: its stored contents are the only copy.
    bool cancelReadIn(vc_Collection<ow_Document>& documents, bool interactive);
    // Deletes the disk file of a document whose file is in the database, after a backup, with its side files
    // (those of the base name only when no other document of the project keeps a file of that base name).
    bool deleteDocumentFile(ow_Document* document);

    // --- out of the database -----------------------------------------------------------------------------

    // Writes the stored files to disk, for editing or as read-only copies. An existing writable file is
    // overwritten only after a yes (interactive) or with OVERWRITE_RO_FILE not "OFF" (silent). True only
    // when every document in the database got its file.
    bool readOutDocuments(vc_Collection<ow_Document>& documents, bool interactive, bool readOnlyCopy);
    bool readOutDocument(ow_Document* document, bool interactive, bool readOnlyCopy);
    // Undoes a read-out for editing: the stored contents are the document's file again and the disk file,
    // with the edits made on it, goes after a backup. A document without stored contents keeps its disk
    // file, the only copy.
    bool cancelReadOut(vc_Collection<ow_Document>& documents, bool interactive);
    // Drops the stored contents of documents marked "PURGE_READOUT" = "1" whose disk file holds exactly the
    // stored bytes (a missing file is written out first). Always asks.
    bool purgeReadOutDocuments(vc_Collection<ow_Document>& documents);
    // Before a drawing opens: 1 when its file (and those of the drawings and images it shows) is on disk,
    // read out for editing where needed, or when a read-only copy of a read-only document or revision is
    // there; 0 (with "INFO_DRAWING_IN_DB") when a file could not be put on disk; 2 without a document.
    int readOutForOpening(zel_PropertyObject* object, bool interactive);
    // A drawing and the drawings below it: those in the database read out, the others get their drawing
    // data file.
    bool readOutDrawingTree(ow_Document* drawing, bool interactive);
    // Every document of the list whose file is in the database is read out for editing, silently, and
    // marked "P_transfertodb" = "1".
    bool readOutForTransfer(vc_Collection<zel_PropertyObject>& objects);

    // --- new documents from templates --------------------------------------------------------------------

    // A new document of the type under the owner (a document group: in its folder; any other object: in the
    // project folder), its file a copy of the template (none for an empty template). The file name comes
    // from the project's generator (and, with askForName, from the user), is unique in the project and gets
    // the extension. Null when nothing was made; a copied file is removed again when the object cannot be.
    zel_PropertyObject* createDocumentFromTemplate(zel_PropertyObject* owner, const char* type, const wchar_t* prefix,
                                                   const wchar_t* extension, const wchar_t* templatePath,
                                                   const char* application, vc_Collection<vc_TokenString>* properties,
                                                   bool askForName, bool noCounter, zel_UcString& fileName,
                                                   zel_UcString& folder, bool asOneCommand);
    // Copies the template to a file that does not exist yet; false (with the reason shown) otherwise.
    bool copyTemplateFile(const vc_String& target, const vc_String& templatePath);

    // The drawing data file: section "VSKR", keys "LOID" and "DB", in path + ".ddf". Reading falls back to
    // the path without its extension + ".ddf" when the first gives neither value.
    bool writeDrawingDataFile(const vc_String& path, const vc_String& database, const vc_String& loid);
    bool readDrawingDataFile(const vc_String& path, vc_String& database, vc_String& loid);
};
