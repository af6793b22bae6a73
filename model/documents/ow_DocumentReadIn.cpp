#include "ow_DocumentReadIn.h"

#include "ow_Document.h"

namespace ow_DocumentReadIn_cpp {

ow_DocumentReadIn* g_installed = nullptr;

}  // namespace ow_DocumentReadIn_cpp

void ow_DocumentReadIn::install(ow_DocumentReadIn* readIn)
{
    ow_DocumentReadIn_cpp::g_installed = readIn;
}

ow_DocumentReadIn* ow_DocumentReadIn::installed()
{
    return ow_DocumentReadIn_cpp::g_installed;
}

bool ow_DocumentReadIn::readIn(ow_Document* document, bool keepDiskFile)
{
    if (!document)
        return false;
    if (ow_DocumentReadIn* installed = ow_DocumentReadIn_cpp::g_installed)
        return installed->readInDocument(document, keepDiskFile);
    return document->storeFileInDatabase();
}
