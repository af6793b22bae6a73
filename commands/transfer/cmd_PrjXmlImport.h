#pragma once
// cmd_PrjXmlImport: fills a project from an XML file of object data (a
// project-defaults file). The file must carry the header entry
// <?VOSKARE-application progid="VOSKARE.ObjectData" version="0.1"?> and the
// element "CurrentProject", whose children (PROPERTY, OBJECT, FILE,
// Properties) the XML database import applies to the project. A missing,
// unreadable or foreign file is passed over without a message.

#include "vc_String.h"
#include "zel_Command.h"

class zel_PropertyObject;

class cmd_PrjXmlImport : public zel_Command {
public:
    cmd_PrjXmlImport() = default;
    cmd_PrjXmlImport(zel_PropertyObject* project, const vc_String& fileName) : project(project), fileName(fileName) {}
    ~cmd_PrjXmlImport() noexcept override = default;

    // Step 1 imports when there is a project and a file name; every step ends
    // the command.
    int step() override;
    // True when the file was handed to the import.
    bool importFile();

    zel_PropertyObject* project = nullptr;
    vc_String fileName;
};
