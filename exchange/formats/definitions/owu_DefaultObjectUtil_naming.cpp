// The paths of default-object files: where an object's file lies and the
// names made for objects that have none.

#include "owu_DefaultObjectUtil.h"

#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_GraphicEntry.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace owu_DefaultObjectUtil_naming_cpp {

bool isSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// The path without its last word ("/" or "\" separated).
std::wstring parentOf(const std::wstring& path)
{
    size_t end = path.size();
    while (end > 0 && !isSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return std::wstring();
    return path.substr(0, end - 1);
}

std::wstring library()
{
    return vc_Environment::bibPath().wstr();
}

std::wstring numbered(int n)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return vc_String(digits).wstr();
}

// The first free name in the folder; empty when every candidate is taken
// (the old rule then handed back a taken name, which the writer overwrote).
std::wstring generatedName(zel_PropertyObject* object, const std::wstring& folder)
{
    const std::wstring pattern = owu_DefaultObjectUtil::fileNamePattern(object);
    const std::wstring base = folder + L"/";
    for (int n = 1; n <= owu_DefaultObjectUtil::kMaxGeneratedNames; ++n) {
        std::wstring candidate;
        if (pattern.empty())
            candidate = base + L"USER" + numbered(n) + L".def";
        else if (n == 1)
            candidate = base + pattern + L".def";
        else
            candidate = base + pattern + numbered(n) + L".def";
        if (!owu_DefaultObjectUtil::pathTaken(candidate))
            return candidate;
    }
    return std::wstring();
}

// A stored file name as one word of a path: separators and the other
// characters a file name may not hold become "_", and "." or ".." alone
// cannot name a folder.
std::wstring safeFileName(const std::wstring& name)
{
    vc_String text(name);
    ow_FileUtil::replaceInvalidChars(text);
    std::wstring result = text.wstr();
    if (result == L"." || result == L"..")
        result = L"_";
    return result;
}

std::wstring defaultFileNameOf(zel_PropertyObject* object)
{
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    return world ? world->getDefaultFileName().wstr() : std::wstring();
}

}  // namespace owu_DefaultObjectUtil_naming_cpp

bool owu_DefaultObjectUtil::isUserFileName(const std::wstring& name)
{
    return name.size() >= 4 && name.compare(0, 4, L"USER") == 0;
}

bool owu_DefaultObjectUtil::pathTaken(const std::wstring& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(std::filesystem::path(vc_String(path).copyAsUTF8()), error);
    if (error)
        return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
    return std::filesystem::exists(status);
}

std::wstring owu_DefaultObjectUtil::fileNamePattern(zel_PropertyObject* object)
{
    const std::wstring setting = settings::DefFileName.text().wstr();
    const std::vector<std::wstring> words = vc_split(setting, L'$');
    std::wstring text;
    size_t k = 1;
    for (; k < words.size(); k += 2) {
        text += words[k - 1];
        zel_OwnedProperty value(object, zel_UcString(words[k].c_str()));
        if (value) {
            text += value->formattedValue().asWChar();
            value.reset();
        } else {
            text += words[k];
        }
    }
    // The word after the last pair; with an odd count of words that is the
    // last one, with an even count the last word once more (A$B gives "A",
    // B's value, then "B").
    text += words.back();
    if (text.empty())
        return text;
    vc_String valid(text);
    ow_FileUtil::replaceInvalidChars(valid);
    return valid.wstr();
}

zel_UcString owu_DefaultObjectUtil::defaultDefFilePath(zel_PropertyObject* object)
{
    using namespace owu_DefaultObjectUtil_naming_cpp;
    std::wstring folder = zel_ObjectManager::graphicEntryFolder(object, false);
    if (folder.empty())
        folder = library();
    const std::wstring name = defaultFileNameOf(object);
    if (name.empty() || isUserFileName(name))
        folder = zel_ObjectManager::inUserLibrary(folder);
    if (!name.empty())
        return zel_UcString((folder + L"/" + safeFileName(name)).c_str());
    return zel_UcString(generatedName(object, folder).c_str());
}

zel_UcString owu_DefaultObjectUtil::uniqueDefFileName(zel_PropertyObject* object, const zel_UcString& path)
{
    using namespace owu_DefaultObjectUtil_naming_cpp;
    const std::wstring wanted = path.asWChar();
    if (!pathTaken(wanted))
        return path;
    return zel_UcString(generatedName(object, parentOf(wanted)).c_str());
}

zel_UcString owu_DefaultObjectUtil::existingDefFilePath(zel_PropertyObject* object)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    if (!manager || !world)
        return zel_UcString(L"");
    return zel_UcString(manager->defaultObjectFilePath(world, true).asWChar());
}
