#include "owu_PropertyObjectUtils.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_TokenString.h"
#include "zel_String.h"

ow_PropertyManager* owu_PropertyObjectUtils::showPropertiesManager()
{
    ow_Database& db = theDatabase();
    const vc_String& name = db.projectDbName().wstr().empty() ? db.definitionDbName() : db.projectDbName();
    ow_accessData* access = db.accessData(name);
    return access != nullptr ? access->propertyManager : nullptr;
}

bool owu_PropertyObjectUtils::saveShowProperties(const vc_String& path)
{
    ow_PropertyManager* manager = showPropertiesManager();
    if (manager == nullptr)
        return false;
    vc_FileWriter writer;
    if (!writer.openReplacing(path, false))
        return false;
    vc_Collection<ow_PropertyDefinition> definitions;
    manager->collectDefinitions(definitions);
    bool written = true;
    for (std::uint32_t i = 0; i < definitions.count(); ++i) {
        ow_PropertyDefinition* definition = definitions.at(i);
        if (definition->objectType().asChar()[0] == '\0' || !definition->isHidden())
            continue;
        const std::string line =
            std::string(definition->objectType().asChar()) + ";" + definition->name().asChar() + ";HIDE";
        written = writer.writeLine(vc_String(line.c_str())) && written;
    }
    return writer.close() && written;
}

bool owu_PropertyObjectUtils::loadShowProperties(const vc_String& path)
{
    ow_PropertyManager* manager = showPropertiesManager();
    if (manager == nullptr)
        return false;
    vc_FileReader reader;
    if (!reader.open(path))
        return false;
    vc_Collection<ow_PropertyDefinition> definitions;
    manager->collectDefinitions(definitions);
    for (std::uint32_t i = 0; i < definitions.count(); ++i)
        definitions.at(i)->setHidden(false);
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (vc_FileReader::isCommentLine(line))
            continue;
        const vc_TokenString words(line, vc_String(L";"));
        if (words.word(2).wstr() != L"HIDE")
            continue;
        const std::string name = words.word(1).asChar();
        if (ow_PropertyDefinition* definition = manager->definition(name.c_str(), zel_String(words.word(0).asChar())))
            definition->setHidden(true);
    }
    return true;
}
