// owu_VSKRPDVA: the parameter file of a PDV-A command (its exchange files,
// fields, tables and filter), the prefix that makes the file names of one
// run its own, and the observed fields of the "OBSERVATION" parameter file.

#include "owu_VSKRPDVA.h"

#include "vc_FileReader.h"
#include "win_guid.h"
#include "zel_String.h"
#include "zel_TokenString.h"

#include <cwchar>
#include <string>

namespace owu_VSKRPDVA_parameters_cpp {

owu_VSKRPDVA::Stamps g_defaultStamps;
owu_VSKRPDVA::Stamps* g_stamps = nullptr;

// Key and value of a parameter line: the text before the first "=" and the
// text between it and a second one. False for a line without "=".
bool splitLine(const std::wstring& line, std::wstring& key, std::wstring& value)
{
    const auto first = line.find(L'=');
    if (first == std::wstring::npos)
        return false;
    key = line.substr(0, first);
    const auto second = line.find(L'=', first + 1);
    value = line.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
    return true;
}

// The completed path with the prefix before its file name.
vc_String prefixed(const vc_String& defaultPath, const vc_String& name, const vc_String& prefix)
{
    const std::wstring path = ErpInterface::resolvePath(defaultPath, name).wstr();
    const auto cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos)
        return vc_String(prefix.wstr() + path);
    return vc_String(path.substr(0, cut) + L"\\" + prefix.wstr() + path.substr(cut + 1));
}

}  // namespace owu_VSKRPDVA_parameters_cpp

// --- the stamps of a run's file names ---------------------------------------------------------------------

owu_VSKRPDVA::Stamps::~Stamps() = default;

vc_String owu_VSKRPDVA::Stamps::guidDigits()
{
    std::wstring digits;
    for (wchar_t c : win::NewGuidString())
        if (std::iswxdigit(c))
            digits += c;
    return vc_String(digits);
}

bool owu_VSKRPDVA::Stamps::localTime(std::tm& now)
{
    const std::time_t seconds = std::time(nullptr);
    return seconds != std::time_t(-1) && localtime_r(&seconds, &now) != nullptr;
}

owu_VSKRPDVA::Stamps* owu_VSKRPDVA::setStamps(Stamps* stamps)
{
    using namespace owu_VSKRPDVA_parameters_cpp;
    Stamps* previous = g_stamps;
    g_stamps = stamps;
    return previous;
}

owu_VSKRPDVA::Stamps& owu_VSKRPDVA::stamps()
{
    using namespace owu_VSKRPDVA_parameters_cpp;
    return g_stamps ? *g_stamps : g_defaultStamps;
}

// --- the parameter file -----------------------------------------------------------------------------------

bool owu_VSKRPDVA::readPdvaParameters(vc_String key, vc_String& parameterFile, vc_String& fields,
                                      vc_Collection<vc_TokenString>& typeFields, vc_String& requestFile,
                                      vc_String& resultFile, vc_String& assignFile, vc_String& defaultFile,
                                      vc_String& configFile, zel_TokenString& filter, zel_TokenString& typeList)
{
    using namespace owu_VSKRPDVA_parameters_cpp;
    const vc_String defaultPath = sapDefaultPath();
    vc_FileReader reader;
    if (!openParameterFile(key, parameterFile, reader))
        return false;

    // Date and time of the user's clock; zeros when it cannot be read.
    std::tm now{};
    wchar_t stamp[32] = L"00000000000000";
    if (stamps().localTime(now))
        std::swprintf(stamp, 32, L"%04d%02d%02d%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                      now.tm_hour, now.tm_min, now.tm_sec);
    filePrefix = stamps().guidDigits() + vc_String(stamp) + L"_";

    while (!reader.eof()) {
        std::wstring name;
        std::wstring text;
        if (!splitLine(reader.getLine().wstr(), name, text))
            continue;
        const vc_String value(text);
        if (name == L"OBJTYPE")
            typeList.assign(zel_String(value.asWChar()));
        else if (name == L"FIELDS")
            fields = value;
        else if (name == L"CAEFILE")
            requestFile = prefixed(defaultPath, value, filePrefix);
        else if (name == L"SAPFILE")
            resultFile = prefixed(defaultPath, value, filePrefix);
        else if (name == L"ASSIGNFILE")
            assignFile = resolvePath(defaultPath, value);
        else if (name == L"DEFAULTFILE")
            defaultFile = resolvePath(defaultPath, value);
        else if (name == L"KONFIGFILE")
            configFile = resolvePath(defaultPath, value);
        else if (name == L"FIELDS_TYPE")
            typeFields.append(new vc_TokenString(value, vc_String(L";")));
        else if (name == L"FILTER")
            filter.assign(zel_String(value.asWChar()));
    }
    reader.close();
    return true;
}

// --- observed fields --------------------------------------------------------------------------------------

void owu_VSKRPDVA::observedFields(vc_Collection<vc_String>& observed)
{
    vc_String parameterFile, fields, requestFile, resultFile, assignFile, defaultFile, configFile;
    vc_Collection<vc_TokenString> typeFields;
    zel_TokenString filter("", ";");
    zel_TokenString typeList("", ",");
    if (!readPdvaParameters(vc_String(L"OBSERVATION"), parameterFile, fields, typeFields, requestFile, resultFile,
                            assignFile, defaultFile, configFile, filter, typeList)) {
        typeFields.clearAndDestroy();
        return;
    }
    readConfigTable(configFile);

    std::wstring writable = L";";
    for (uint32_t i = 0; i < configTable.count(); ++i) {
        const vc_TokenString* line = configTable.at(i);
        if (line && isWriteField(line->word(0)))
            writable += internalFieldName(line->word(0)).wstr() + L";";
    }
    // The observed internal names of the words (from `first` on), "UNIT" left out.
    auto observedOf = [&](const vc_TokenString& words, int first, std::wstring joined) {
        bool any = !joined.empty();
        for (int w = first; w < words.wordNumber(); ++w) {
            const vc_String word = words.word(w);
            if (word == L"UNIT")
                continue;
            const std::wstring internal = internalFieldName(word).wstr();
            if (writable.find(L";" + internal + L";") == std::wstring::npos)
                continue;
            if (any)
                joined += L";";
            joined += internal;
            any = true;
        }
        return joined;
    };
    observed.append(new vc_String(observedOf(vc_TokenString(fields, vc_String(L";")), 0, std::wstring())));
    for (uint32_t i = 0; i < typeFields.count(); ++i) {
        const vc_TokenString* entry = typeFields.at(i);
        if (entry)
            observed.append(new vc_String(observedOf(*entry, 1, entry->word(0).wstr())));
    }
    typeFields.clearAndDestroy();
}
