#pragma once
// ow_DocumentReadIn: how the layers below the information layer read a
// document's file into the database. A plain store (ow_Document::
// storeFileInDatabase) is not the whole read-in: the information layer's
// document utility also watches the database's room and page buffers,
// commits, takes the red-line documents along and, once the file is safe in
// the database, deletes the disk file after a backup. Its start-up installs
// that utility here; until then (a layer's own tests) the read-in is the
// plain store.

class ow_Document;

class ow_DocumentReadIn {
public:
    virtual ~ow_DocumentReadIn() = default;
    // Reads the document's file in, silently; true when it was read in.
    // With keepDiskFile the disk file stays whatever happens.
    virtual bool readInDocument(ow_Document* document, bool keepDiskFile) = 0;

    // The installed read-in (the caller keeps ownership); null removes it.
    static void install(ow_DocumentReadIn* readIn);
    static ow_DocumentReadIn* installed();
    // Through the installed read-in, else the plain store; false for null.
    static bool readIn(ow_Document* document, bool keepDiskFile = false);
};
