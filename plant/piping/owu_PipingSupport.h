#pragma once
// Small helpers every unit of the piping connection manager uses: the
// validity test of objects taken from collections and links, language
// texts, the CAD host, and the configuration files of the global
// configuration folder (their names are written with a leading "\" as the
// suite names its configuration files).

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <string>

namespace owu_piping {

inline bool isValid(const zel_PersistentObject* object)
{
    return object && theDatabase().isValidObject(object, true);
}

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
