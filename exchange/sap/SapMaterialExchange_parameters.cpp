// The run modes of the material-side SAP runs, the parameter file each mode
// names (field list, exchange files, table files) and the bridge's
// connection file.

#include "SapMaterialExchange.h"

#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

namespace SapMaterialExchange_parameters_cpp {

// The setting that names the parameter file of a run mode; null for a code
// that is no run mode, whose file the user is asked for.
const wchar_t* parameterFileSetting(int runMode)
{
    switch (runMode) {
    case 0:
        return L"SAPINI_CAESAP";
    case 1:
        return L"SAPINI_SAPCAE";
    case 2:
        return L"SAPINI_RESERVE";
    case 4:
        return L"SAPINI_RESERVE_CS";
    case 8:
        return L"SAPINI_RESERVE_NCS";
    case 16:
        return L"SAPINI_EXPORT";
    case 32:
        return L"SAPINI_CHANGE";
    case 64:
        return L"SAPINI_CLEAN";
    default:
        return nullptr;
    }
}

// The parameter file the user names; false when nobody answers.
bool askParameterFile(vc_String& path)
{
    zel_ReportScope scope(false);
    if (!scope)
        return false;
    return scope->askText(zel_LangInterface::langStr(vc_String(L"ASK_INSERTSAPPARAMFILE")), path, 1);
}

}  // namespace SapMaterialExchange_parameters_cpp

bool SapMaterialExchange::readSapParameterFile(int runMode, vc_String& parameterFile, vc_String& fields,
                                               vc_String& requestFile, vc_String& resultFile, vc_String& assignFile,
                                               vc_String& defaultFile, vc_String& configFile)
{
    using namespace SapMaterialExchange_parameters_cpp;
    parameterFile.clear();
    // The folder ends with its separator: names are joined to it as they are.
    const vc_String defaultPath = settings::SapDefaultPath.text();
    if (const wchar_t* key = parameterFileSetting(runMode))
        parameterFile = sapSetting(key);

    if (parameterFile.isEmpty()) {
        // A typed answer is taken exactly as typed.
        if (!askParameterFile(parameterFile)) {
            parameterFile.clear();
            return false;
        }
    } else if (parameterFile.find(L':') < 0 && !parameterFile.wstr().starts_with(L'/')) {
        // A name with a drive, or one from the root of this system's file
        // tree, is a path of its own; any other lies in the exchange folder.
        parameterFile = defaultPath + parameterFile;
    }

    vc_FileReader reader;
    if (!reader.open(parameterFile)) {
        parameterFile.clear();
        return false;
    }
    // KEY=VALUE lines; the value ends at a second "=". Keys are exact, so
    // blank lines, comments and other keys fall through; the last one wins.
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (line.find(L'=') < 0)
            continue;
        const vc_TokenString words(line, vc_String(L"="));
        const vc_String key = words.word(0);
        const vc_String value = words.word(1);
        if (key == L"FIELDS")
            fields = value;
        else if (key == L"CAEFILE")
            requestFile = value;
        else if (key == L"SAPFILE")
            resultFile = value;
        else if (key == L"ASSIGNFILE")
            assignFile = defaultPath + value;
        else if (key == L"DEFAULTFILE")
            defaultFile = defaultPath + value;
        else if (key == L"KONFIGFILE")
            configFile = defaultPath + value;
    }
    reader.close();
    return true;
}

bool SapMaterialExchange::writeBridgeIniFile(const vc_String& file, const vc_String& fields, const vc_String& filter)
{
    // Every other value is the setting of the same name, written as read.
    static const wchar_t* const keys[] = {L"MANDANT", L"DESTINATION",   L"LANGUAGE",  L"HOSTNAME",
                                          L"GATEWAY", L"GATEWAYSERVER", L"MODE",      L"SYSTEMNUMBER",
                                          L"TRACE",   L"FIELDS",        L"caeFile",   L"sapFile",
                                          L"LOGFILE", L"ERRORFILE",     L"TRACEFILE", L"FILTER"};
    vc_FileWriter writer;
    // A failed write leaves an earlier connection file as it was.
    if (!writer.openReplacing(file, false))
        return false;
    bool written = true;
    for (const wchar_t* key : keys) {
        const std::wstring name = key;
        const vc_String value = name == L"FIELDS" ? fields : name == L"FILTER" ? filter : sapSetting(key);
        written = writer.writeLine(vc_String(name + L"=" + value.wstr())) && written;
    }
    return writer.close() && written;
}
