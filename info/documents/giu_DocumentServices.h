#pragma once
// The document utility as the layers below ask for it: the read-in of the
// object deleter and of the XML import (ow_DocumentReadIn), and the XML
// import's new documents from templates (owu_DbXmlDocuments). The layer's
// start-up installs both.

#include "ow_DocumentReadIn.h"
#include "owu_DbXmlImport.h"

class giu_DocumentReadIn : public ow_DocumentReadIn {
public:
    // Silently: the whole read-in (the disk file goes once its content is
    // safe in the database), or with keepDiskFile the store alone.
    bool readInDocument(ow_Document* document, bool keepDiskFile) override;
};

class giu_DbXmlDocuments : public owu_DbXmlDocuments {
public:
    // A new document from the template under the parent, named from the
    // file name given (unique in the project, no counter added, no question).
    zel_PropertyObject* createDocument(zel_PropertyObject* parent, const char* type, const vc_String& fileName,
                                       const vc_String& extension, const vc_String& templatePath,
                                       const char* applicationId) override;
};

// Installs both; they live until the program ends.
void giu_installDocumentServices();
