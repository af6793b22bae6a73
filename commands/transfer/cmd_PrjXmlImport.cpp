// The project XML import: a project-defaults file into a project.
#include "cmd_PrjXmlImport.h"

#include "owu_DbXmlImport.h"
#include "vc_XmlData.h"

#include <cmath>

int cmd_PrjXmlImport::step()
{
    if (stepCount() == 1 && project != nullptr && !fileName.isEmpty())
        importFile();
    return 1;
}

bool cmd_PrjXmlImport::importFile()
{
    vc_XmlData xml;
    if (!xml.read(fileName))
        return false;
    const vc_XmlElement* header = xml.getHeader(vc_String(L"VOSKARE-application"));
    if (header == nullptr)
        return false;
    const vc_XmlAttribute* progid = header->getAttribute(vc_String(L"progid"));
    const vc_XmlAttribute* version = header->getAttribute(vc_String(L"version"));
    if (progid == nullptr || progid->getAttribValue().wstr() != L"VOSKARE.ObjectData" || version == nullptr)
        return false;
    // "0.1" and "0.10" are the same version.
    if (std::fabs(version->getAttribValue().asDouble() - 0.1) > 1e-9)
        return false;
    const vc_XmlElement* content = xml.getChild(vc_String(L"CurrentProject"));
    if (content == nullptr)
        return false;
    owu_DbXmlImport import;
    import.importChildren(project, content);
    return true;
}
