#include "win_path.h"

#include "win_codepage.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <dirent.h>
#include <filesystem>
#include <locale.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace win {

namespace {
bool isDriveLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool hasDrive(std::wstring_view path)
{
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':';
}

bool existsOs(const std::string& osPath)
{
    struct stat st {};
    return ::lstat(osPath.c_str(), &st) == 0;
}

std::vector<std::string> listDirectory(const std::string& osDir)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(osDir.empty() ? "." : osDir.c_str());
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// A C.UTF-8 character-type locale, so that case mapping does not depend on
// whatever locale the program has set.
locale_t caseLocale()
{
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}
}  // namespace

namespace {
std::mutex& driveMutex()
{
    static std::mutex m;
    return m;
}
// Letters set by SetDriveFolder; letters not in it are read from the process
// environment on each call (tests and start-up may set them at any time).
std::map<wchar_t, std::wstring>& driveFolders()
{
    static std::map<wchar_t, std::wstring> folders;
    return folders;
}

std::wstring withoutTrailingSlashes(std::wstring folder)
{
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    return folder;
}
}  // namespace

void SetDriveFolder(wchar_t letter, std::wstring_view folder)
{
    if (!isDriveLetter(letter))
        return;
    const wchar_t key = UpperCaseChar(letter);
    std::lock_guard<std::mutex> lock(driveMutex());
    driveFolders()[key] = withoutTrailingSlashes(std::wstring(folder));
}

std::wstring DriveFolder(wchar_t letter)
{
    if (!isDriveLetter(letter))
        return {};
    const wchar_t key = UpperCaseChar(letter);
    {
        std::lock_guard<std::mutex> lock(driveMutex());
        const auto found = driveFolders().find(key);
        if (found != driveFolders().end())
            return found->second;
    }
    const std::string name = std::string("VOSKARE_DRIVE_") + char(key);
    const char* value = std::getenv(name.c_str());
    if (!value || !*value)
        return {};
    std::wstring folder = withoutTrailingSlashes(utf8ToWide(value));
    // Only an absolute folder stands for a drive: a relative one would move
    // with the working folder.
    return !folder.empty() && folder.front() == L'/' ? folder : std::wstring();
}

std::wstring ToNativePath(std::wstring_view path)
{
    std::wstring out;
    if (hasDrive(path) && (path.size() == 2 || IsPathSeparator(path[2]))) {
        const std::wstring folder = DriveFolder(path[0]);
        path.remove_prefix(2);
        if (!folder.empty() && folder != L"/")
            out = folder;
        if (path.empty())
            return out.empty() ? L"/" : out;
    }
    out.append(path);
    std::replace(out.begin(), out.end(), L'\\', L'/');
    return out;
}

std::wstring ConfinePath(std::wstring_view root, std::wstring_view path)
{
    namespace fs = std::filesystem;
    const std::wstring nativeRoot = ToNativePath(root);
    if (nativeRoot.empty() || nativeRoot.front() != L'/')
        return {};
    const fs::path base = fs::path(wideToOsBytes(nativeRoot)).lexically_normal();
    const std::wstring nativePath = ToNativePath(path);
    fs::path candidate(wideToOsBytes(nativePath));
    if (candidate.is_relative())
        candidate = base / candidate;
    candidate = candidate.lexically_normal();

    const auto inside = [](const fs::path& folder, const fs::path& p) {
        const fs::path rel = p.lexically_relative(folder);
        return !rel.empty() && *rel.begin() != "..";
    };
    if (!inside(base, candidate))
        return {};
    // Links: both ends resolved as far as they exist.
    std::error_code ec;
    const fs::path realBase = fs::weakly_canonical(base, ec);
    if (ec)
        return {};
    const fs::path realCandidate = fs::weakly_canonical(candidate, ec);
    if (ec || !inside(realBase, realCandidate))
        return {};
    std::string result = candidate.string();
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return osBytesToWide(result);
}

std::string ToOsPath(std::wstring_view path)
{
    return wideToOsBytes(ToNativePath(path));
}

std::wstring FromOsPath(std::string_view bytes)
{
    return osBytesToWide(bytes);
}

std::wstring JoinPath(std::wstring_view dir, std::wstring_view name)
{
    std::wstring out(dir);
    while (!name.empty() && IsPathSeparator(name.front()))
        name.remove_prefix(1);
    if (!out.empty() && !IsPathSeparator(out.back()))
        out += L'\\';
    out += name;
    return out;
}

PathParts SplitPath(std::wstring_view path)
{
    PathParts parts;
    if (hasDrive(path)) {
        parts.drive.assign(path.substr(0, 2));
        path.remove_prefix(2);
    }
    size_t lastSep = std::wstring_view::npos;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsPathSeparator(path[i]))
            lastSep = i;
    std::wstring_view file = path;
    if (lastSep != std::wstring_view::npos) {
        parts.dir.assign(path.substr(0, lastSep + 1));
        file = path.substr(lastSep + 1);
    }
    size_t dot = file.rfind(L'.');
    if (dot == std::wstring_view::npos) {
        parts.name.assign(file);
    } else {
        parts.name.assign(file.substr(0, dot));
        parts.ext.assign(file.substr(dot));
    }
    return parts;
}

wchar_t UpperCaseChar(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    locale_t loc = caseLocale();
    return loc ? static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperCaseChar(a[i]) != UpperCaseChar(b[i]))
            return false;
    return true;
}

std::wstring FindPathNoCase(std::wstring_view path)
{
    const std::wstring native = ToNativePath(path);
    if (native.empty())
        return {};
    if (existsOs(wideToOsBytes(native)))
        return native;

    // Walk the components from the root (or the working folder), taking the
    // exact name where it exists and otherwise the first that matches but for case.
    std::string found = native.front() == L'/' ? "/" : "";
    size_t pos = 0;
    while (pos < native.size()) {
        size_t next = native.find(L'/', pos);
        if (next == std::wstring::npos)
            next = native.size();
        std::wstring_view component(native.data() + pos, next - pos);
        pos = next + 1;
        if (component.empty() || component == L".")
            continue;
        std::string prefix = found;
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        if (component == L"..") {
            found = prefix + "..";
            continue;
        }
        std::string exact = prefix + wideToOsBytes(component);
        if (existsOs(exact)) {
            found = std::move(exact);
            continue;
        }
        std::string match;
        for (const std::string& name : listDirectory(found)) {
            if (EqualsNoCase(osBytesToWide(name), component)) {
                match = name;
                break;
            }
        }
        if (match.empty())
            return {};
        found = prefix + match;
    }
    return found.empty() ? std::wstring() : osBytesToWide(found);
}

std::wstring PathOnDiskNoCase(std::wstring_view path)
{
    std::wstring found = FindPathNoCase(path);
    return found.empty() ? std::wstring(path) : found;
}

std::wstring UpperCase(std::wstring text)
{
    for (wchar_t& c : text)
        c = UpperCaseChar(c);
    return text;
}

std::wstring LowerExtension(std::wstring_view path)
{
    std::wstring ext = SplitPath(path).ext;
    for (wchar_t& c : ext)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return ext;
}

std::wstring LowerCase(std::wstring text)
{
    const locale_t loc = caseLocale();
    for (wchar_t& c : text) {
        if (c < 0x80)
            c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
        else if (loc)
            c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), loc));
    }
    return text;
}

}  // namespace win
