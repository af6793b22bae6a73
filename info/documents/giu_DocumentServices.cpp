#include "giu_DocumentServices.h"

#include "giu_DocumentUtil.h"
#include "zel_UcString.h"

bool giu_DocumentReadIn::readInDocument(ow_Document* document, bool keepDiskFile)
{
    giu_DocumentUtil util;
    return keepDiskFile ? util.readIntoDatabase(document, false) : util.readInDocument(document, false);
}

zel_PropertyObject* giu_DbXmlDocuments::createDocument(zel_PropertyObject* parent, const char* type,
                                                       const vc_String& fileName, const vc_String& extension,
                                                       const vc_String& templatePath, const char* applicationId)
{
    zel_UcString madeName;
    zel_UcString madeFolder;
    return giu_DocumentUtil().createDocumentFromTemplate(parent, type, fileName.asWChar(), extension.asWChar(),
                                                         templatePath.asWChar(), applicationId, nullptr, false, true,
                                                         madeName, madeFolder, false);
}

void giu_installDocumentServices()
{
    static giu_DocumentReadIn readIn;
    static giu_DbXmlDocuments xmlDocuments;
    ow_DocumentReadIn::install(&readIn);
    owu_DbXmlDocuments::install(&xmlDocuments);
}
