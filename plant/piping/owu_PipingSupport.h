#pragma once
// Small helpers every unit of the piping connection manager uses: language
// texts, the CAD host, and the configuration files of the global
// configuration folder (their names are written with a leading "\" as the
// suite names its configuration files). Objects taken from collections and
// links are tested with the database manager's isValid.

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace owu_piping {

// The unit name the manager's failures are reported under.
inline constexpr const char* kUnit = "owu_ConnectionManager";

// Guarded accesses report a failure and carry on.
inline constexpr int32_t kReportMode = 2;

// The language text of the key.
inline zel_UcString language(const wchar_t* key)
{
    return zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// The attached CAD host, or null.
inline zel_XCadEvent* host()
{
    return ow_UtilityContext::instance().cadApplication();
}

// Whether the text is one of the words.
inline bool isOneOf(const vc_String& text, std::initializer_list<const wchar_t*> words)
{
    for (const wchar_t* word : words)
        if (text == word)
            return true;
    return false;
}

// An error message of the key about the object, shown by the attached CAD host.
inline void showMessage(const wchar_t* key, zel_PropertyObject* object)
{
    if (zel_XCadEvent* cad = host())
        cad->showError(language(key), object);
}

// The path of the file on disk (found whatever its letter case); empty when no folder is configured.
inline std::wstring globalCfgFile(const wchar_t* name)
{
    const std::wstring folder = vc_Environment::globalCfgPath().wstr();
    if (folder.empty())
        return {};
    std::wstring file(name);
    while (!file.empty() && (file.front() == L'\\' || file.front() == L'/'))
        file.erase(0, 1);
    return win::PathOnDiskNoCase(folder + L"/" + file);
}

}  // namespace owu_piping
