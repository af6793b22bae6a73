#include "win_registry.h"

#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "win_profile.h"
#include "win_system.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <unistd.h>

namespace win {

namespace {
// Reads, changes and writes the per-user file under its lock.
template <typename Change>
bool update(Change change)
{
    const std::wstring dir = UserConfigDirectory();
    if (!CreateDirectories(dir))
        return false;
    // The values are the user's own business: readable by the user alone.
    return UpdatePrivateProfile(RegistryFilePath(), change, 0600);
}
}  // namespace

std::wstring UserConfigDirectory()
{
    std::wstring base;
    if (!GetEnvironmentVariable(L"XDG_CONFIG_HOME", base) || base.empty() || base.front() != L'/')
        base = GetHomeDirectory() + L"/.config";
    while (base.size() > 1 && base.back() == L'/')
        base.pop_back();
    return base + L"/voskare";
}

std::wstring RegistryFilePath()
{
    return UserConfigDirectory() + L"/registry.ini";
}

bool RegQueryString(std::wstring_view section, std::wstring_view name, std::wstring& value)
{
    const std::wstring file = RegistryFilePath();
    value.clear();
    if (!PathExists(file))
        return false;
    FileUpdateLock lock(file, false, 0600);
    Profile profile;
    profile.Load(file);
    return profile.GetString(section, name, value);
}

bool RegSetString(std::wstring_view section, std::wstring_view name, std::wstring_view value)
{
    return update([&](Profile& profile) { return profile.SetString(section, name, value); });
}

bool RegQueryInt(std::wstring_view section, std::wstring_view name, int& value)
{
    std::wstring text;
    if (!RegQueryString(section, name, text) || text.empty())
        return false;
    errno = 0;
    wchar_t* end = nullptr;
    long long parsed = std::wcstoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != L'\0' || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool RegSetInt(std::wstring_view section, std::wstring_view name, int value)
{
    return RegSetString(section, name, std::to_wstring(value));
}

bool RegDeleteValue(std::wstring_view section, std::wstring_view name)
{
    const std::wstring file = RegistryFilePath();
    if (!PathExists(file))
        return false;
    return update([&](Profile& profile) { return profile.DeleteKey(section, name); });
}

bool RegQueryLocalMachineString(std::wstring_view key, std::wstring_view name, std::wstring& value)
{
    value.clear();
    if (!EqualsNoCase(key, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"))
        return false;
    Profile profile;
    if (!profile.Load(LocalMachineEnvironmentFile()))
        return false;
    return profile.GetString(L"", name, value);
}

std::wstring LocalMachineEnvironmentFile()
{
    std::wstring file;
    if (!GetEnvironmentVariable(L"VOSKARE_SYSTEM_ENVIRONMENT", file) || file.empty())
        file = L"/etc/environment";
    return file;
}

bool RegSetLocalMachineStrings(const std::vector<std::pair<std::wstring, std::wstring>>& values)
{
    // Everybody's programs read the machine's environment.
    return UpdatePrivateProfile(
        LocalMachineEnvironmentFile(),
        [&](Profile& profile) {
            for (const auto& [name, value] : values) {
                if (value.empty())
                    profile.DeleteKey(L"", name);
                else if (!profile.SetString(L"", name, value))
                    return false;
            }
            return true;
        },
        0644);
}

}  // namespace win
