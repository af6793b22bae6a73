#include "zel_PropertyDefinitionWriter.h"

#include "PError.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_PropertyDefinition.h"
#include "ow_User.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "vc_Text.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyDefinitionFile.h"
#include "zel_PropertyFormat.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace zel_PropertyDefinitionWriter_cpp {}  // namespace zel_PropertyDefinitionWriter_cpp

using namespace zel_PropertyDefinitionWriter_cpp;

vc_String zel_PropertyDefinitionWriter::defaultPath()
{
    return vc_String(vc_Environment::tempPath().wstr() + L"\\qbr_pdef.obj");
}

std::wstring zel_PropertyDefinitionWriter::limitText(double value)
{
    char buffer[512];
    if (std::isfinite(value) && value == std::trunc(value)) {
        // A whole number outside the range of int cannot go through "%i":
        // it is printed without decimals all the same.
        if (value >= double(std::numeric_limits<int>::min()) && value <= double(std::numeric_limits<int>::max()))
            std::snprintf(buffer, sizeof buffer, "%i", int(value));
        else
            std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%f", value);
    }
    return vc_wide(buffer);
}

std::wstring zel_PropertyDefinitionWriter::classWord(zel_PropertyObject* object)
{
    if (!object)
        return L"";
    const std::type_info& type = typeid(*object);
    if (type == typeid(zel_Project))
        return L"zel_Project";
    if (type == typeid(zel_WorldObject)) {
        if (object->kindCode() == 2)
            return L"zel_Component";
        if (object->kindCode() == 1)
            return L"zel_StructureObject";
        return L"";
    }
    if (type == typeid(zel_RootProject))
        return L"zel_RootProject";
    if (type == typeid(ow_User))
        return L"zel_User";
    if (type == typeid(zel_CadDrawing))
        return L"zel_CadDrawing";
    if (type == typeid(ow_DocuGroup))
        return L"zel_DocuGroup";
    if (type == typeid(ow_Document))
        return L"zel_Document";
    return L"";
}

std::wstring zel_PropertyDefinitionWriter::typeLine(zel_ObjectManager& manager, zel_PropertyObject* templateObject,
                                                    const std::string& type)
{
    std::wstring line = L"OBJECT;";
    line += manager.isHiddenType(type.c_str()) ? L"HIDE;" : L"ADD;";
    line += classWord(templateObject) + L";";
    line += vc_wide(type.c_str()) + L";";
    line += L";";
    line += vc_wide(templateObject->name()) + L";";
    auto* world = dynamic_cast<zel_WorldObject*>(templateObject);
    line += std::wstring(zel_PropertyDefinitionFile::typeClassCode(world ? world->getGewerk() : 0)) + L";";
    line += vc_wide(manager.placeCommand(type.c_str()).asChar());
    line += L";;;;;;;;;USE;;;;";
    return line;
}

std::wstring zel_PropertyDefinitionWriter::propertyLine(ow_PropertyDefinition& definition)
{
    zel_PropertyFormat* format = definition.propertyFormat(nullptr);
    const std::wstring formatImperialUnit = format ? vc_wide(format->ucUnitImperial()) : L"";
    const std::wstring formatUnit = format ? vc_wide(format->ucUnit()) : L"";
    const std::wstring imperialUnit = formatImperialUnit.empty() ? vc_wide(definition.ucUnit()) : formatImperialUnit;
    const std::wstring unit = formatUnit.empty() ? imperialUnit : formatUnit;
    std::wstring firstSheet;
    if (format) {
        const std::wstring sheets = vc_wide(format->sheets().asChar());
        firstSheet = sheets.substr(0, sheets.find(L':'));
    }

    std::vector<std::wstring> columns(21);
    using File = zel_PropertyDefinitionFile;
    columns[File::CLASS] = L"ATTRIBUTE";
    columns[File::UPDATE] = L"ONLYDEF";
    columns[File::NAME] = vc_wide(definition.name().asChar());
    columns[File::UNITIMPERIAL] = imperialUnit.empty() ? L"0" : imperialUnit;
    columns[File::UNIT] = unit.empty() ? L"0" : unit;
    if (definition.hasMinimum())
        columns[File::MIN] = limitText(definition.minimum());
    if (definition.hasMaximum())
        columns[File::MAX] = limitText(definition.maximum());
    columns[File::STEP] = vc_wide(definition.step().asChar());
    if (format) {
        columns[File::FORMATIMPERIAL] = vc_wide(format->imperialFormat().asChar());
        columns[File::FORMAT] = vc_wide(format->metricFormat().asChar());
    }
    columns[File::PROPTYPE] = vc_wide(ow_PropertyAccessType::keyword(definition.accessType()));
    columns[File::FORMULA] = vc_wide(definition.ucFormula());
    columns[File::DATATYPE] = unit.empty() ? vc_wide(ow_PropertyDataType::keyword(definition.dataType())) : L"REAL";
    columns[File::GROUP] = firstSheet;
    columns[File::FORMATCLASS] = vc_wide(definition.objectType().asChar());
    columns[File::REVISION] = definition.isRevisionProperty() ? L"YES" : L"NO";

    std::wstring line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            line += L";";
        line += columns[i];
    }
    return line;
}

bool zel_PropertyDefinitionWriter::write(const vc_String& path, const std::vector<ow_PropertyDefinition*>& definitions,
                                         zel_ObjectManager& manager)
{
    std::vector<ow_PropertyDefinition*> sorted;
    for (ow_PropertyDefinition* definition : definitions)
        if (definition)
            sorted.push_back(definition);
    std::stable_sort(sorted.begin(), sorted.end(), [](ow_PropertyDefinition* a, ow_PropertyDefinition* b) {
        const int byType = std::strcmp(a->objectType().asChar(), b->objectType().asChar());
        return byType != 0 ? byType < 0 : std::strcmp(a->name().asChar(), b->name().asChar()) < 0;
    });

    vc_FileWriter writer;
    if (!writer.openReplacing(path, true))
        return false;
    bool written = writer.writeLine(zel_PropertyDefinitionFile::kVersionLine);
    written = writer.writeLine(zel_PropertyDefinitionFile::kHeaderLine) && written;
    std::size_t i = 0;
    while (i < sorted.size()) {
        const std::string type = sorted[i]->objectType().asChar();
        std::size_t end = i;
        while (end < sorted.size() && type == sorted[end]->objectType().asChar())
            ++end;
        zel_WorldObject* templateObject = nullptr;
        try {
            templateObject = manager.definitionObject(type.c_str());
        } catch (const PError&) {
            templateObject = nullptr;
        }
        if (templateObject) {
            written = writer.writeLine(typeLine(manager, templateObject, type).c_str()) && written;
            for (std::size_t k = i; k < end; ++k) {
                std::wstring line;
                try {
                    line = propertyLine(*sorted[k]);
                } catch (const PError&) {
                    // A definition that cannot be read now is left out.
                    continue;
                }
                written = writer.writeLine(line.c_str()) && written;
            }
        }
        i = end;
    }
    return writer.close() && written;
}
