// owu_MLController: the overlay configuration files (".mlc"). Each line is
// KEY=VALUE or KEY=VALUE:PARAMETERS; a DEFINITION line opens (or reopens) the
// record of a line type, the other keys fill the current record. The files
// are read once, when the controller first loads its configuration.

#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_FileReader.h"

#include <string>

namespace owu_mlcontroller_config {

// The parameters of an element kind: name and slot.
struct Parameter {
    const wchar_t* name;
    int slot;
};

struct ElementKey {
    const wchar_t* key;
    int kind;
    std::vector<Parameter> parameters;
};

const std::vector<ElementKey>& elementKeys()
{
    static const std::vector<ElementKey> keys = {
        {L"ARC",
         ML_ARC,
         {{L"CATALOG_ANGLE", ML_SLOT_ANGLE},
          {L"CUT_ANGLE", ML_SLOT_CUT_ANGLE},
          {L"DN", ML_SLOT_DN},
          {L"RAD_FACTOR", ML_SLOT_RAD_FACTOR}}},
        {L"CONNECTION", ML_CONNECTION, {{L"DN", ML_SLOT_DN}}},
        {L"SYM_REDUCTION",
         ML_SYM_REDUCTION,
         {{L"ANGLE", ML_SLOT_ANGLE}, {L"CUT_ANGLE", ML_SLOT_CUT_ANGLE}, {L"DN1", ML_SLOT_DN1}, {L"DN2", ML_SLOT_DN2}}},
        {L"ASYM_REDUCTION",
         ML_ASYM_REDUCTION,
         {{L"ANGLE", ML_SLOT_ANGLE}, {L"CUT_ANGLE", ML_SLOT_CUT_ANGLE}, {L"DN1", ML_SLOT_DN1}, {L"DN2", ML_SLOT_DN2}}},
        {L"T_ELEMENT", ML_T_ELEMENT, {{L"DN1", ML_SLOT_DN1}, {L"DN2", ML_SLOT_DN2}, {L"DN3", ML_SLOT_DN3}}},
        {L"OUTLET",
         ML_OUTLET,
         {{L"DN", ML_SLOT_DN},
          {L"MAIN_DIAMETER", ML_SLOT_MAIN_DIAMETER},
          {L"CONNECTION_ANGLE", ML_SLOT_CONNECTION_ANGLE}}},
        {L"X_ELEMENT",
         ML_X_ELEMENT,
         {{L"DN1", ML_SLOT_DN1}, {L"DN2", ML_SLOT_DN2}, {L"DN3", ML_SLOT_DN3}, {L"DN4", ML_SLOT_DN4}}},
        {L"DUCTARC", ML_DUCTARC, {{L"CATALOG_ANGLE", ML_SLOT_ANGLE}, {L"DN", ML_SLOT_DN}}},
    };
    return keys;
}

const ElementKey* elementKeyOfKind(int kind)
{
    for (const ElementKey& key : elementKeys())
        if (key.kind == kind)
            return &key;
    return nullptr;
}

// The five configuration files below the default path, in reading order, with the key of their announcement.
struct ConfigFile {
    const wchar_t* relative;
    const wchar_t* loadedKey;
};

constexpr ConfigFile kConfigFiles[] = {
    {L"\\ZEL-AN\\an_ovl.mlc", L"I2050_AN_OVERLAY_CFG_FILE_LOADED"},
    {L"\\ZEL-ET\\et_ovl.mlc", L"I2051_ET_OVERLAY_CFG_FILE_LOADED"},
    {L"\\ZEL-ET\\et_trenovl.mlc", L"I2052_ET_OVERLAY_TRENCH_CFG_FILE_LOADED"},
    {L"\\Vcs-duct\\rect_duct_ovl.mlc", L"I2050_AN_OVERLAY_CFG_FILE_LOADED"},
    {L"\\Vcs-duct\\round_duct_ovl.mlc", L"I2050_AN_OVERLAY_CFG_FILE_LOADED"},
};

}  // namespace owu_mlcontroller_config

bool owu_MLController::isValidConfig(const sMLConfigData* record)
{
    return record && !record->definition.isEmpty();
}

void owu_MLController::showConfigError(const char* message)
{
    if (!message || !*message)
        return;
    zel_XCadEvent* cad = owu_overlay::host();
    if (!cad)
        return;
    // The run kind's two keys are empty before the first run: they add nothing then.
    vc_String line;
    if (g_mlErrorKey.length() > 0)
        line += vc_String(text(g_mlErrorKey).asWChar());
    if (g_mlErrorInfoKey.length() > 0)
        line += vc_String(text(g_mlErrorInfoKey).asWChar());
    line += vc_String(message);
    line += L"\n";
    cad->message(zel_UcString(line.asWChar()));
}

sMLConfigData* owu_MLController::getOrCreateConfig(const vc_String& name)
{
    const vc_String definition = vc_trimmed(name);
    // A configuration serves a type code: without one no record can be made.
    if (definition.isEmpty())
        return nullptr;
    // Duct lines get a record per DEFINITION (one round, one rectangular); every other type adds to its first.
    if (!(definition == vc_String(L"QBR-3DDL")))
        if (sMLConfigData* found = findConfigByType(zel_String(definition.asChar())))
            return found;
    auto* record = new sMLConfigData();
    record->round = false;
    record->definition = definition;
    g_mlConfigs.append(record);
    return record;
}

bool owu_MLController::readElementDefinition(sMLConfigData* record, int kind, const vc_String& value,
                                             const vc_String& parameters)
{
    using namespace owu_mlcontroller_config;
    const ElementKey* element = elementKeyOfKind(kind);
    if (!isValidConfig(record) || value.isEmpty() || !element)
        return false;
    record->elementType[kind] = value;

    const auto invalid = [&] {
        showError(text(L"E2032_INVALID_PARAM_DEF"), nullptr);
        showConfigError("Invalid parameter definition!");
        return false;
    };
    const vc_TokenString words(parameters, vc_String(L";"));
    const int count = words.wordNumber();
    for (const Parameter& parameter : element->parameters) {
        vc_String right;
        bool found = false;
        for (int w = 0; w < count && !found; ++w) {
            const vc_TokenString sides(words.word(w), vc_String(L"="));
            if (sides.wordNumber() != 2)
                return invalid();
            if (vc_upper(vc_trimmed(sides.word(0))) == vc_String(parameter.name)) {
                right = sides.word(1);
                found = true;
            }
        }
        if (!found) {
            showError(text(L"E2033_PARAM_DEF_NOT_FOUND"), nullptr);
            showConfigError("Parameter definition not found!");
            return false;
        }
        const vc_TokenString names(right, vc_String(L","));
        if (names.wordNumber() == 0)
            return invalid();
        record->partProperty[kind][parameter.slot] = vc_trimmed(names.word(0));
        record->selectProperty[kind][parameter.slot] = names.wordNumber() > 1 ? vc_trimmed(names.word(1)) : vc_String();
    }
    for (int w = 0; w < count; ++w) {
        const vc_TokenString sides(words.word(w), vc_String(L"="));
        if (sides.wordNumber() != 2)
            return invalid();
        if (vc_upper(vc_trimmed(sides.word(0))) == vc_String(L"FILTER")) {
            record->filter[kind] = vc_trimmed(sides.word(1));
            break;
        }
    }
    return true;
}

bool owu_MLController::readOverlayConfig(const vc_String& path)
{
    using namespace owu_mlcontroller_config;
    // The suite names its files with "\" and in its own letter case; the folder may hold them in any.
    vc_FileReader reader;
    if (!reader.open(vc_String(win::PathOnDiskNoCase(path.wstr()))) || !reader.isOpen())
        return false;

    sMLConfigData* current = nullptr;
    int lineNumber = 0;
    const auto lineError = [&](bool commandLineFirst) {
        if (commandLineFirst)
            showConfigError("Error in configuration file!");
        showError(zel_UcString(
                      (vc_String(text(L"E2031_ERROR_IN_CFG_FILE").asWChar()) + vc_String(std::to_wstring(lineNumber)))
                          .asWChar()),
                  nullptr);
        if (!commandLineFirst)
            showConfigError("Error in configuration file!");
    };
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        ++lineNumber;
        if (zel_FileReader::isCommentLine(zel_UcString(line.asWChar())))
            continue;
        const vc_TokenString parts(line, vc_String(L":"));
        if (parts.wordNumber() == 0) {
            lineError(true);
            break;
        }
        const vc_String parameters = parts.wordNumber() == 2 ? parts.word(1) : vc_String();
        const vc_TokenString assignment(parts.word(0), vc_String(L"="));
        if (assignment.wordNumber() != 2) {
            lineError(false);
            break;
        }
        const vc_String key = vc_upper(vc_trimmed(assignment.word(0)));
        const vc_String value = vc_trimmed(assignment.word(1));

        bool ok = true;
        if (key == vc_String(L"DEFINITION")) {
            current = getOrCreateConfig(value);
            ok = current != nullptr;
        } else if (!current) {
            ok = false;
        } else if (key == vc_String(L"OVERLAY_TYPE")) {
            if (value == vc_String(L"ROUND"))
                current->round = true;
            else if (value == vc_String(L"RECTANGULAR"))
                current->round = false;
            else
                ok = false;
        } else if (key == vc_String(L"CATALOG_PROPERTY")) {
            current->catalogProperty = value;
        } else if (key == vc_String(L"MAJOR_OBJECT")) {
            current->majorObject = value;
        } else if (key == vc_String(L"DN_PROPERTY")) {
            current->dnProperty = value;
        } else if (key == vc_String(L"ARC_TYPEELEMENT")) {
            current->typeElements[ML_ARC].addWord(value);
        } else if (key == vc_String(L"T_TYPEELEMENT")) {
            current->typeElements[ML_T_ELEMENT].addWord(value);
        } else if (key == vc_String(L"X_TYPEELEMENT")) {
            current->typeElements[ML_X_ELEMENT].addWord(value);
        } else {
            const ElementKey* element = nullptr;
            for (const ElementKey& candidate : elementKeys())
                if (key == vc_String(candidate.key))
                    element = &candidate;
            ok = element && readElementDefinition(current, element->kind, value, parameters);
        }
        if (!ok) {
            lineError(false);
            break;
        }
    }
    return true;
}

bool owu_MLController::readOverlayConfigs()
{
    using namespace owu_mlcontroller_config;
    const vc_String base = vc_Environment::defaultPath();
    bool anyRead = false;
    for (const ConfigFile& file : kConfigFiles) {
        if (!readOverlayConfig(base + file.relative))
            continue;
        anyRead = true;
        showInfo(text(file.loadedKey), nullptr);
    }
    if (!anyRead) {
        const zel_UcString message = text(L"E2050_OVERLAY_CFG_FILE_NOT_FOUND");
        showError(message, nullptr);
        if (zel_XCadEvent* cad = owu_overlay::host())
            cad->message(message);
    }
    return true;
}
