// ErpInterface: the parameter file of an ERP exchange (fields, exchange
// files, tables, filter, sum key, wait time, log folder), the connection
// file of the bridge program and the look-ups in key=value files.

#include "ErpInterface.h"

#include "ow_GlobalContext.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_TokenString.h"

namespace ErpInterface_parameters_cpp {

// The bridge program waits at most a minute; a negative time still gives
// it a second.
uint32_t waitTimeMs(const vc_String& seconds)
{
    const int value = seconds.asInt();
    if (value < 0)
        return 1000;
    if (value <= 6)
        return static_cast<uint32_t>(value) * 1000;
    return 60000;
}

// An empty value names no file: it is not put into the default folder.
vc_String completed(const vc_String& defaultPath, const vc_String& value)
{
    return value.isEmpty() ? value : ErpInterface::resolvePath(defaultPath, value);
}

}  // namespace ErpInterface_parameters_cpp

bool ErpInterface::openParameterFile(const vc_String& key, vc_String& parameterFile, vc_FileReader& reader)
{
    parameterFile.clear();
    if (!erpFileFromSettings(key, L"ASK_INSERTSAPPARAMFILE", parameterFile) || parameterFile.isEmpty() ||
        !reader.open(parameterFile)) {
        parameterFile.clear();
        return false;
    }
    return true;
}

bool ErpInterface::erpFileFromSettings(const vc_String& key, const wchar_t* questionKey, vc_String& path)
{
    const vc_String defaultPath = sapDefaultPath();
    const vc_String entry = sapEntry(key);
    if (!entry.isEmpty()) {
        path = resolvePath(defaultPath, entry);
        return true;
    }
    // Without a registered manager nobody can answer: as if declined.
    zel_ReportScope scope(false);
    if (!scope)
        return false;
    return scope->askText(zel_LangInterface::langStr(vc_String(questionKey)), path, 1);
}

bool ErpInterface::readParameterFile(vc_String key, vc_String& parameterFile, vc_String& fields, vc_String& requestFile,
                                     vc_String& resultFile, vc_String& assignFile, vc_String& defaultFile,
                                     vc_String& configFile, zel_TokenString& filter, vc_String& sumKey, bool& abap)
{
    using namespace ErpInterface_parameters_cpp;
    abap = false;
    const vc_String defaultPath = sapDefaultPath();
    vc_FileReader reader;
    if (!openParameterFile(key, parameterFile, reader))
        return false;
    while (!reader.eof()) {
        const vc_TokenString line(reader.getLine(), vc_String(L"="));
        if (line.wordNumber() < 2)
            continue;
        const std::wstring name = line.word(0).wstr();
        const vc_String value = line.word(1);
        if (name == L"FIELDS")
            fields = value;
        else if (name == L"SUMKEY")
            sumKey = value;
        else if (name == L"CAEFILE")
            requestFile = completed(defaultPath, value);
        else if (name == L"SAPFILE")
            resultFile = completed(defaultPath, value);
        else if (name == L"ASSIGNFILE")
            assignFile = completed(defaultPath, value);
        else if (name == L"DEFAULTFILE")
            defaultFile = completed(defaultPath, value);
        else if (name == L"KONFIGFILE")
            configFile = completed(defaultPath, value);
        else if (name == L"FILTER")
            // A condition may compare with "=": it takes the whole rest of the line.
            filter.assign(zel_String(line.withoutWord(0).asWChar()));
        else if (name == L"ABAPFUNKTION")
            abap = !value.isEmpty();
        else if (name == L"RESULT_WAIT_TIME")
            resultWaitTime = waitTimeMs(value);
        else if (name == L"LOGPATH") {
            logPath = value;
            if (!logPath.isEmpty() && logPath.charAt(logPath.length() - 1) != L'\\')
                logPath += L"\\";
        }
    }
    reader.close();
    // Result file first: one fresh GUID serves both names.
    expandPlaceholders(resultFile, requestFile);
    return true;
}

bool ErpInterface::writeBridgeIni(const vc_String& path, const vc_String& fields, const vc_String& filter)
{
    // The connection file carries no login: the bridge takes user and
    // password another way.
    static const wchar_t* const keys[] = {L"MANDANT", L"DESTINATION",   L"LANGUAGE",  L"HOSTNAME",
                                          L"GATEWAY", L"GATEWAYSERVER", L"MODE",      L"SYSTEMNUMBER",
                                          L"TRACE",   L"FIELDS",        L"CAEFILE",   L"SAPFILE",
                                          L"LOGFILE", L"ERRORFILE",     L"TRACEFILE", L"FILTER"};
    vc_FileWriter writer;
    // A failed write leaves an earlier connection file as it was.
    if (!writer.openReplacing(path, unicodeExchange))
        return false;
    for (const wchar_t* key : keys) {
        const std::wstring name = key;
        const vc_String value = name == L"FIELDS" ? fields : name == L"FILTER" ? filter : sapEntry(vc_String(key));
        writer.writeLine(vc_String(name + L"=" + value.wstr()));
    }
    return writer.close();
}

vc_String ErpInterface::sapFilePathUpperKey(const vc_String& key)
{
    vc_String upper = key;
    upper.toUpper();
    return sapFilePath(upper);
}

vc_String ErpInterface::keyFileValue(const vc_String& path, const vc_String& key, const vc_String& defaultValue)
{
    vc_FileReader reader;
    if (!reader.open(path))
        return defaultValue;
    vc_String wanted = key;
    wanted.toUpper();
    vc_String result = defaultValue;
    while (!reader.eof()) {
        const vc_TokenString line(reader.getLine(), vc_String(L"="));
        vc_String name = line.word(0);
        if (name.toUpper() == wanted) {
            result = line.word(1);
            break;
        }
    }
    reader.close();
    return result;
}
