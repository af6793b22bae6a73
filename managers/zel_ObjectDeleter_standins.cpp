// Stand-in: the files of documents and the folders of document groups stay
// on disk until the documents' file services exist (whether a file still
// matches the database, reading it in first, which groups share a folder).

#include "zel_ObjectDeleter.h"

bool zel_ObjectDeleter::deleteDocumentFile(ow_Document*)
{
    return true;
}

void zel_ObjectDeleter::deleteDocumentGroupFolder(zel_PropertyObject*) {}
